#pragma once
// The font of the program's windows and grid. The twip sizes of the forms, the grid's columns
// and rows were made for a small 8-point sans-serif font; Qt's default on Linux is larger, so
// day titles would wrap and cell lines be cut.
#include <QFont>

namespace rt {

// The system's sans-serif family at 8 points, set semi-condensed.
QFont ProgramFont();

} // namespace rt
