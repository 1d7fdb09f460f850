// Writing cells and their records: Write_Cell, Add_toGridID, GetPicture, Clear_Msg, LoadPicture.
#include "platform/runtime/Shell.h"
#include "schedule/MainGridRoutines.h"
#include "schedule/Pictures.h"
#include "tests/schedule/ScheduleFixture.h"
#include <QFile>
#include <QFileInfo>

using namespace kvtest;

namespace {

TEST(GetPicture, NamesTheIconFileOfTypeDetailsAndRecurring) {
    struct Case {
        int type;
        bool recurring, details;
        const char* name;
    };
    for (const Case& c : {Case{1, false, false, "call.gif"}, Case{2, false, false, "meeting.gif"},
                          Case{3, false, false, "todo.gif"}, Case{1, true, false, "rcall.gif"},
                          Case{2, true, true, "rwdmeeting.gif"}, Case{3, false, true, "wdtodo.gif"},
                          Case{3, true, true, "rwdtodo.gif"}, Case{1, false, true, "wdcall.gif"}}) {
        EXPECT_EQ(Module1::GetPicture(c.type, c.recurring, c.details), rt::ProgramFolder() + "/" + c.name);
    }
    // Any other type names no icon file.
    for (int type : {0, 4, -1})
        EXPECT_EQ(Module1::GetPicture(type, true, true), rt::ProgramFolder() + "/");
}

// Each case first stores the opposite of the expected flag, so a pass cannot come from the
// previous case's value. Only the integer 1, the double 1.0 and the text "1" read as true; boolean
// true, "1.0" and 2 do not.
TEST_F(ScheduleTest, AddToGridIdFlagsAreTrueOnlyForTheNumberOrTextOne) {
    Shape(1, 4, 1);
    struct Case {
        QVariant value;
        bool stored;
    };
    for (const Case& c :
         {Case{1, true}, Case{1.0, true}, Case{"1", true}, Case{0, false}, Case{"0", false}, Case{-1, false},
          Case{"-1", false}, Case{true, false}, Case{"1.0", false}, Case{2, false}}) {
        const int opposite = c.stored ? 0 : 1;
        Module1::Add_toGridID(1, 1, {.Recurring = opposite, .Cleared = opposite, .HasDetails = opposite});
        Module1::Add_toGridID(1, 1, {.Recurring = c.value, .Cleared = c.value, .HasDetails = c.value});
        const clsMsgSchedCell& cell = gCells(1, 1);
        EXPECT_EQ(cell.Recurring(), c.stored) << c.value.toString().toStdString();
        EXPECT_EQ(cell.Cleared(), c.stored) << c.value.toString().toStdString();
        EXPECT_EQ(cell.HasDetails(), c.stored) << c.value.toString().toStdString();
    }
}

// The cells are redimensioned to indices 0 to 8 by 0 to 1, with four rows per slot, and row 6 is
// expected to report slot 1. Colours and the icon index arrive as text, the back colour in the
// "&H" hex form. The leading blanks of the text are not kept in the record.
TEST_F(ScheduleTest, AddToGridIdBindsTheRecordAndNeverEmptiesIt) {
    gFirstDayCol = 1;
    gRowsPerSlot = 4;
    gCells.ReDim(0, 8, 0, 1);
    Module1::Add_toGridID(6, 1,
                          {.ActivityID = QString("ACT000000001"),
                           .ContactID = QString("CON000000001"),
                           .BackColor = "&H2",
                           .ForeColor = "16761024",
                           .IconIndex = "5",
                           .SortText = "Ann||1",
                           .Text = "       Smith"});
    clsMsgSchedCell& cell = gCells(6, 1);
    EXPECT_TRUE(cell.Initialized());
    EXPECT_EQ(cell.Row(), 6);
    EXPECT_EQ(cell.Slot(), 1);
    EXPECT_EQ(cell.BackColor(), 2);
    EXPECT_EQ(cell.ForeColor(), 16761024);
    EXPECT_EQ(cell.IconIndex(), 5);

    // Absent values and empty texts leave what is stored.
    Module1::Add_toGridID(6, 1, {.SortText = "", .Text = ""});
    // Unlike an empty text, an icon index of 0 is a value and replaces the 5 stored above.
    Module1::Add_toGridID(6, 1, {.IconIndex = 0});
    EXPECT_EQ(cell.ActivityID(), "ACT000000001");
    EXPECT_EQ(cell.ContactID(), "CON000000001");
    EXPECT_EQ(cell.SortText(), "Ann||1");
    EXPECT_TRUE(cell.IsOccupied());
    EXPECT_EQ(cell.Text(), "Smith");
    EXPECT_EQ(cell.ForeColor(), 16761024);
    EXPECT_EQ(cell.IconIndex(), 0);

    // Present but empty IDs do replace.
    Module1::Add_toGridID(6, 1, {.ActivityID = QString()});
    // An ID given as an empty string counts as present, unlike the empty sort text and text above,
    // which were skipped.
    EXPECT_TRUE(cell.ActivityID().isEmpty());
}

// Row 3 and column 2 lie outside the cells of this shape. Each call raises error 9, reported in
// its own box naming the routine, and neither cell becomes occupied.
TEST_F(ScheduleTest, AddToGridIdOutsideTheCellsShowsItsBoxAndChangesNothing) {
    Shape(1, 2, 1);
    ScriptedMsgBoxes boxes;
    Module1::Add_toGridID(3, 1, {.Text = "x"});
    Module1::Add_toGridID(1, 2, {.Text = "x"});
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith("Error 9: 'Subscript out of range'"));
    EXPECT_TRUE(ErrorSiteLine(boxes.Calls()[0]).startsWith("in Module1: Sub Add_toGridID - Line # "));
    EXPECT_FALSE(gCells(1, 1).IsOccupied());
    EXPECT_FALSE(gCells(2, 1).IsOccupied());

    // A bad colour text fails after the record was bound: what was stored before stays.
    Module1::Add_toGridID(1, 1, {.ActivityID = QString("A"), .ForeColor = "red", .Text = "x"});
    // The ID is stored before the colour text is parsed and the text after it, so the failure
    // leaves the new ID but no text.
    ASSERT_EQ(boxes.Count(), 3);
    EXPECT_TRUE(boxes.Calls()[2].prompt.startsWith("Error 13: 'Type mismatch'"));
    EXPECT_EQ(gCells(1, 1).ActivityID(), "A");
    EXPECT_FALSE(gCells(1, 1).IsOccupied());
}

// Paints cell (3, 1) with a state no write would produce by chance, then parks the cursor on (0,
// 0). Each test can then see which attributes Write_Cell touched and that it moved the cursor onto
// the cell it wrote.
class WriteCellTest : public ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        Shape(2, 2, 1);
        grid->SetRow(3);
        grid->SetCol(1);
        grid->SetCellBackColor(0x00FF00);
        grid->SetCellForeColor(0x0000FF);
        grid->SetCellFontBold(true);
        grid->SetCellFontStrikeThrough(true);
        grid->SetCellAlignment(grid::flexAlignCenterCenter);
        grid->SetCellPicture(QPixmap(rt::ProgramFolder() + "/plus.gif"));
        grid->SetText("old");
        grid->SetRow(0);
        grid->SetCol(0);
    }
    // Always writes cell (3, 1) with no activity ID; the trailing arguments are icon type,
    // recurring, cleared and details.
    void Write(const std::optional<QString>& text, int style, std::int32_t back, std::int32_t fore, int align,
               int iconType = 0, int recurring = 0, int cleared = 0, int details = 0) {
        Module1::Write_Cell(*grid, 3, 1, "", text, style, back, fore, align, iconType, recurring, cleared,
                            details);
    }
};

TEST_F(WriteCellTest, ZeroesAndAnAbsentTextLeaveTheCellAsItWas) {
    // Style 0, back colour 0 and alignment 0 mean keep. With the text absent, even the nonzero
    // fore colour is not applied, and the icon type leaves the picture and the recorded icon index
    // alone.
    Write(std::nullopt, 0, 0, 0x123456, 0, 2, 1, 0, 1);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->CellBackColor(), 0x00FF00) << "background 0 cannot paint black";
    EXPECT_EQ(grid->CellForeColor(), 0x0000FF);
    EXPECT_TRUE(grid->CellFontBold());
    EXPECT_TRUE(grid->CellFontStrikeThrough());
    EXPECT_EQ(grid->CellAlignment(), grid::flexAlignCenterCenter);
    EXPECT_EQ(grid->Text(), "old");
    EXPECT_FALSE(grid->CellPicture().isNull());
    EXPECT_EQ(gCells(3, 1).IconIndex(), 0);
}

// Style 0 keeps the current weight, style 1 clears bold, and styles 2 and 5 set it.
TEST_F(WriteCellTest, StyleChoosesTheWeight) {
    struct Case {
        int style;
        bool boldBefore, boldAfter;
    };
    for (const Case& c : {Case{0, true, true}, Case{0, false, false}, Case{1, true, false},
                          Case{2, false, true}, Case{5, false, true}}) {
        grid->SetRow(3);
        grid->SetCol(1);
        grid->SetCellFontBold(c.boldBefore);
        Write("x", c.style, 0, 0, 0);
        EXPECT_EQ(grid->CellFontBold(), c.boldAfter) << "style " << c.style;
    }
}

TEST_F(WriteCellTest, WritesTextColoursAlignmentAndTheGridIdEntry) {
    // A nonzero back colour is written, and fore colour 0 is written as black once a text is
    // given. Cleared 0 turns strike-through off, and the grid ID map gets the position as
    // "row|col".
    Module1::Write_Cell(*grid, 3, 1, "ACT000000001", QString("Title"), 0, 0xC0E0FF, 0,
                        grid::flexAlignLeftCenter, 0, 0, 0, 0);
    EXPECT_EQ(grid->Text(), "Title");
    EXPECT_EQ(grid->CellBackColor(), 0xC0E0FF);
    EXPECT_EQ(grid->CellForeColor(), 0) << "fore colour 0 is black";
    EXPECT_EQ(grid->CellAlignment(), grid::flexAlignLeftCenter);
    EXPECT_FALSE(grid->CellFontStrikeThrough());
    EXPECT_EQ(gGridIDs.value("ACT000000001"), "3|1");
    EXPECT_FALSE(gCells(3, 1).IsOccupied()) << "Write_Cell records nothing but the icon";
}

TEST_F(WriteCellTest, PicturesFollowTheIconSwitch) {
    // Icons shown with a type: the icon, seven blanks, the icon index, strike-through.
    gShowIcons = true;
    // Type 2 with recurring, cleared and details set picks rwdmeeting.gif, pads the text with
    // seven blanks, turns strike-through on and records icon index 5. Type 3 with no flags records
    // 3.
    Write("Smith", 0, 0, 255, 0, 2, 1, 1, 1);
    EXPECT_EQ(grid->Text(), "       Smith");
    EXPECT_EQ(grid->CellPicture().toImage(), QPixmap(rt::ProgramFolder() + "/rwdmeeting.gif").toImage());
    EXPECT_EQ(grid->CellPictureAlignment(), 0);
    EXPECT_EQ(grid->CellForeColor(), 255);
    EXPECT_TRUE(grid->CellFontStrikeThrough());
    EXPECT_EQ(gCells(3, 1).IconIndex(), 5);
    Write("Smith", 0, 0, 0, 0, 3, 0, 0, 0);
    EXPECT_EQ(gCells(3, 1).IconIndex(), 3);

    // Shown, no type: a non-empty text keeps the picture, an empty one removes it.
    Write("Jones", 0, 0, 0, 0, 0);
    EXPECT_EQ(grid->Text(), "Jones");
    EXPECT_FALSE(grid->CellPicture().isNull());
    Write("", 0, 0, 0, 0, 0);
    EXPECT_TRUE(grid->CellPicture().isNull());

    // Not shown: the picture is left as it is, whatever the text.
    grid->SetCellPicture(QPixmap(rt::ProgramFolder() + "/plus.gif"));
    gShowIcons = false;
    Write("", 0, 0, 0, 0, 1);
    EXPECT_EQ(grid->Text(), "");
    EXPECT_FALSE(grid->CellPicture().isNull());
}

TEST_F(WriteCellTest, AFailureShowsTheBoxAndKeepsWhatWasWritten) {
    ScriptedMsgBoxes boxes;
    Module1::Write_Cell(*grid, 9, 1, "ACT000000002", QString("x"), 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in Module1: Sub Write_Cell - Line # 10");
    EXPECT_FALSE(gGridIDs.contains("ACT000000002"));

    // A missing icon file: the colours written before it stay.
    rt::SetProgramFolderForTesting(env.Dir());
    gShowIcons = true;
    Module1::Write_Cell(*grid, 3, 1, "", QString("Smith"), 0, 0x0000C0, 0x00C000, 0, 1, 0, 0, 0);
    rt::SetProgramFolderForTesting(QString());
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Calls()[1].prompt.startsWith("Error 53: 'File not found'"));
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[1]), "in Module1: Sub Write_Cell - Line # 50");
    EXPECT_EQ(grid->CellBackColor(), 0x0000C0);
    EXPECT_EQ(grid->CellForeColor(), 0x00C000);
}

// Every non-fixed cell gets text, a picture, a back colour and bold. Clear_Msg takes rows 1 to 3
// and columns 2 to 3 and must blank only text and picture there, leaving formatting and the gCells
// record untouched.
TEST_F(ScheduleTest, ClearMsgBlanksTextAndPictureOnlyInTheRectangle) {
    Shape(2, 2, 3);
    const QPixmap icon(rt::ProgramFolder() + "/call.gif");
    for (int r = 1; r < grid->Rows(); ++r) {
        for (int c = 1; c < grid->Cols(); ++c) {
            grid->SetRow(r);
            grid->SetCol(c);
            grid->SetText("t");
            grid->SetCellPicture(icon);
            grid->SetCellBackColor(0x0000FF);
            grid->SetCellFontBold(true);
        }
    }
    Module1::Add_toGridID(2, 2, {.Text = "kept"});

    Clear_Msg(*grid, 1, 3, 2, 3);

    for (int r = 1; r < grid->Rows(); ++r) {
        for (int c = 1; c < grid->Cols(); ++c) {
            const bool inside = r <= 3 && c >= 2;
            grid->SetRow(r);
            grid->SetCol(c);
            EXPECT_EQ(grid->Text(), inside ? "" : "t") << r << "," << c;
            EXPECT_EQ(grid->CellPicture().isNull(), inside) << r << "," << c;
            EXPECT_EQ(grid->CellBackColor(), 0x0000FF);
            EXPECT_TRUE(grid->CellFontBold());
        }
    }
    EXPECT_EQ(gCells(2, 2).Text(), "kept");

    ScriptedMsgBoxes boxes;
    Clear_Msg(*grid, 4, 6, 1, 1);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in frmMain: Sub Clear_Msg - Line # 20");
    grid->SetRow(4);
    grid->SetCol(1);
    EXPECT_EQ(grid->Text(), "") << "what was written before the error stays written";
}

TEST(LoadPicture, DecodesAFileOnceAndSeesReplacementsAndRemovals) {
    TempEnv env;
    // The cache is emptied first so the first load really decodes the file; a repeated load then
    // returns the same pixmap, shown by the equal cache key.
    ClearPictureCache();
    const QString path = env.Path("icon.gif");
    ASSERT_TRUE(QFile::copy(rt::ProgramFolder() + "/call.gif", path));

    const QPixmap first = LoadPicture(path);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(LoadPicture(path).cacheKey(), first.cacheKey()) << "the second load comes from the cache";

    // Replaced by another picture of another size: read again.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(rt::ProgramFolder() + "/rwdmeeting.gif", path));
    // The replacement differs in size, so the reload must see a different file at the same path.
    ASSERT_NE(QFileInfo(path).size(), QFileInfo(rt::ProgramFolder() + "/call.gif").size());
    const QPixmap second = LoadPicture(path);
    EXPECT_NE(second.cacheKey(), first.cacheKey());
    EXPECT_EQ(second.toImage(), QPixmap(rt::ProgramFolder() + "/rwdmeeting.gif").toImage());

    QFile::remove(path);
    // Once the file is removed, the cached picture is not returned and the load raises
    // file-not-found; a file that is not a picture raises 481.
    EXPECT_EQ(ErrorOf([&] { LoadPicture(path); }), rt::errFileNotFound);

    QFile bad(path);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    EXPECT_EQ(ErrorOf([&] { LoadPicture(path); }), 481);
}

} // namespace
