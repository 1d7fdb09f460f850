// The export dialog's top-left cell boxes take only the keys their handlers keep.
#include "output/frmExport.h"
#include "platform/grid/FlexGrid.h"
#include "schedule/frmMainParts.h"
#include "tests/support/TestSupport.h"
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(frmExportKeysTest, RowBoxTakesDigitsColumnBoxAtMostTwoLetters) {
    kvtest::TempEnv env;
    kvtest::ScriptedMsgBoxes boxes;
    grid::FlexGrid msgSched;
    frmMainParts parts;
    parts.msgSched = &msgSched;
    frmExport dlg(parts);
    dlg.txtTopLeftRow->clear();
    dlg.txtTopLeftCol->clear();
    QTest::keyClicks(dlg.txtTopLeftRow, "1a2");
    EXPECT_EQ(dlg.txtTopLeftRow->text(), "12");
    QTest::keyClicks(dlg.txtTopLeftCol, "A1BC");
    EXPECT_EQ(dlg.txtTopLeftCol->text(), "AB");
    QTest::keyClick(dlg.txtTopLeftCol, Qt::Key_Backspace);
    EXPECT_EQ(dlg.txtTopLeftCol->text(), "A");
    EXPECT_EQ(boxes.Beeps(), 3) << "each refused key beeps";
}

} // namespace
