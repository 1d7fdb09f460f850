#pragma once
// Dialog positions given in twips, in the screen's pixels.
#include "platform/grid/FlexGrid.h"

inline int Px(int twips) {
    return twips / grid::FlexGrid::TwipsPerPixelX();
}
