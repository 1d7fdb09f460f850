#pragma once
// Helpers of the grid's painting that stand on their own: colour values and line breaking.
#include "platform/grid/FlexGrid.h"
#include <QColor>
#include <QFontMetrics>
#include <QPalette>
#include <QStringList>

namespace grid {

// Pixels between a cell's edge and its text, across and down.
constexpr int kTextMarginX = 2;
constexpr int kTextMarginY = 1;

// A BGR colour value (red in the low byte). Values with the high bit set name a system colour
// by its index in the low byte (5 window, 8 window text, 15 button face, ...).
QColor ColorFromBgr(Color c, const QPalette& palette);

// The lines a cell shows. Without wrapping, one line with the line ends turned into blanks.
// With wrapping, CR, CR LF and LF end a line and a line longer than width breaks at the last
// blank that fits (inside a word when none does). Leading blanks of a line are kept, so text
// can leave room for a picture at the left.
QStringList BreakLines(const QString& text, const QFontMetrics& fm, int width, bool wrap);

} // namespace grid
