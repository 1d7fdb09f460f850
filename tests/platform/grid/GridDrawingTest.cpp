/*
 * Tests two drawing helpers: BreakLines, which splits cell text into lines at line ends and, when
 * wrapping, at blanks or inside words to fit a pixel width; and ColorFromBgr, which turns a BGR
 * colour value into a QColor, with high-bit values taken from a palette.
 */
#include "platform/grid/GridDrawing.h"
#include "tests/support/TestSupport.h"
#include <QApplication>
#include <QFontDatabase>
#include <gtest/gtest.h>

using grid::BreakLines;
using grid::ColorFromBgr;

namespace {
// Every case measures with these same metrics that it passes to BreakLines, so the expected breaks
// follow the font actually used.
QFontMetrics Metrics() {
    return QFontMetrics(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}
} // namespace

TEST(BreakLines, LineEndsBlanksAndWidth) {
    const QFontMetrics fm = Metrics();
    // Wider than any test text, so only line ends can break it.
    const int wide = 10000;
    // Width of the blanks plus "Smith" only, so "Jones" must move to a second line.
    const int fits = fm.horizontalAdvance("       Smith"); // seven blanks kept for the icon
    struct Case {
        const char* name;
        QString text;
        int width;
        bool wrap;
        QStringList lines;
    };
    // With width "aa bb " the blank after "bb" fits but "cc" does not, so the break falls there
    // and that blank is dropped.
    const Case cases[] = {
        {"CR breaks", "Smith\rJones", wide, true, {"Smith", "Jones"}},
        {"CR LF is one break", "Smith\r\nJones", wide, true, {"Smith", "Jones"}},
        {"LF breaks", "Smith\nJones", wide, true, {"Smith", "Jones"}},
        {"empty line kept", "Smith\r\rJones", wide, true, {"Smith", "", "Jones"}},
        {"leading blanks kept", "       Smith Jones", fits, true, {"       Smith", "Jones"}},
        {"leading blanks of a short text", "       Smith", wide, true, {"       Smith"}},
        {"breaks at the last blank that fits",
         "aa bb cc dd",
         fm.horizontalAdvance("aa bb "),
         true,
         {"aa bb", "cc dd"}},
        {"long word broken inside", "abcdefgh", fm.horizontalAdvance("abc"), true, {"abc", "def", "gh"}},
        {"no wrap: one line, line ends as blanks",
         "Smith\r\nJones\rX",
         fm.horizontalAdvance("S"),
         false,
         {"Smith Jones X"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BreakLines(c.text, fm, c.width, c.wrap), c.lines) << c.name;
}

TEST(BreakLines, EveryWrappedLineFitsUnlessOneCharacterIsWider) {
    const QFontMetrics fm = Metrics();
    const QString text = "       Meeting with the whole sales team about the quarterly figures\rRoom 4";
    // The 3 px width is narrower than any character, forcing one character per line.
    for (int width : {fm.horizontalAdvance("Meeting"), fm.horizontalAdvance("       Meeting with"), 3}) {
        const QStringList lines = BreakLines(text, fm, width, true);
        for (const QString& line : lines) {
            // A single character cannot be split, so such lines may exceed the width.
            if (line.trimmed().size() > 1) {
                EXPECT_LE(fm.horizontalAdvance(line), width) << line.toStdString();
            }
        }
        // Nothing but the blanks at the breaks is lost.
        EXPECT_EQ(lines.join("").remove(' '), QString(text).remove(' ').remove('\r'));
        EXPECT_TRUE(lines.first().startsWith("       ")) << width;
    }
}

TEST(ColorFromBgr, RedIsInTheLowByteAndHighBitNamesSystemColours) {
    const QPalette pal = QApplication::palette();
    EXPECT_EQ(ColorFromBgr(0x0000FF, pal), QColor(255, 0, 0));
    EXPECT_EQ(ColorFromBgr(0xFF0000, pal), QColor(0, 0, 255));
    EXPECT_EQ(ColorFromBgr(0x123456, pal), QColor(0x56, 0x34, 0x12));
    // With the high bit set, the expected colours are palette roles: 0x0F gives Button, 0x05 gives
    // Base.
    EXPECT_EQ(ColorFromBgr(grid::Color(0x8000000F), pal), pal.color(QPalette::Button));
    EXPECT_EQ(ColorFromBgr(grid::Color(0x80000005), pal), pal.color(QPalette::Base));
}
