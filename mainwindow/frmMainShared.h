#pragma once
// What the files of frmMain share: the module name its error boxes give, and the screen's
// twips per pixel.
#include "platform/grid/FlexGrid.h"

namespace frmMainShared {

inline const char* const kModule = "frmMain";

inline int Tpx() {
    return grid::FlexGrid::TwipsPerPixelX();
}
inline int Tpy() {
    return grid::FlexGrid::TwipsPerPixelY();
}

} // namespace frmMainShared
