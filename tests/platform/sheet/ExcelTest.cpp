// The members of the spreadsheet substitute that the export uses, with the application's meaning:
// a new workbook from a template, the palette, cell formatting by palette index, pictures at the
// selected cell and their shapes, and the errors the application raises.
#include "platform/sheet/Excel.h"
#include "platform/sheet/TemplateReader.h"
#include "platform/sheet/XlsxWriter.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace sheet;

namespace {

// Each test starts from a template written to a temporary folder, holding one text cell, a merged
// title and one picture of its own, and then opened through the application object.
class ExcelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A template with a value, a merged title and a picture of its own.
        WorkbookData t;
        SheetData& s = t.sheets.front();
        s.cells[{1, 1}] = Cell{Cell::Kind::Text, "Title", 0, {}};
        s.merged.push_back({1, 1, 1, 3});
        QFile logo(kvtest::BuildProgramFolder() + "/todo.gif");
        ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
        // The template's own picture becomes the sheet's first shape, which every later shape
        // count includes.
        s.pictures.push_back(Picture{logo.readAll(), "logo", 1, 5, 0, 0, 0, 0});
        templatePath = env.Path("Week.xltx");
        WriteXlsx(t, templatePath, FileKind::Template);
        app = Application::Create("Excel.Application");
        book = app->Workbooks_Open(templatePath, false);
    }
    QString Icon(const char* name) const { return kvtest::BuildProgramFolder() + "/" + name; }

    kvtest::TempEnv env;
    QString templatePath;
    std::shared_ptr<Application> app;
    std::shared_ptr<Workbook> book;
};

TEST_F(ExcelTest, ANewWorkbookFromTheTemplateKeepsItsContentAndLeavesTheTemplateAlone) {
    const QByteArray before = [&] {
        QFile f(templatePath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Worksheet& s = book->Sheets(1);
    EXPECT_EQ(s.Cells(1, 1).Value(), "Title");
    EXPECT_EQ(s.Shapes_Count(), 1);
    s.Cells(1, 1).SetValue("Other");
    book->SaveCopyAs(env.Path("copy.xlsx"));
    QFile f(templatePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // After a change and SaveCopyAs, the template's bytes must be exactly as they were before.
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(ReadWorkbook(env.Path("copy.xlsx")).sheets.front().Find(1, 1)->text, "Other");
}

TEST_F(ExcelTest, CellsAreFormattedByPaletteIndexAsThePaletteStandsWhenWritten) {
    Worksheet& s = book->Sheets(1);
    // SetColors takes BGR, so 0xFF0000 here reads back from the saved file as RGB 0x0000FF.
    book->SetColors(2, 0xFF0000); // BGR blue
    Range c = s.Cells(3, 2);
    c.SetValue("x");
    c.Interior().SetColorIndex(2);
    c.Font().SetColorIndex(2);
    c.Font().SetFontStyle("Bold");
    c.Font().SetStrikethrough(true);
    c.SetWrapText(true);
    for (int edge : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight})
        c.Borders(edge).SetLineStyle(xlContinuous);
    // Index 0 is no fill, not a refusal: the title row's records hold 0.
    s.Cells(1, 2).Interior().SetColorIndex(0);
    // Index 0 is stored as no fill at all and reads back as xlColorIndexNone.
    EXPECT_EQ(s.Cells(1, 2).Interior().ColorIndex(), xlColorIndexNone);
    EXPECT_EQ(c.Font().FontStyle(), "Bold");
    EXPECT_EQ(c.Borders(xlEdgeTop).LineStyle(), xlContinuous);
    EXPECT_EQ(c.Borders(xlEdgeLeft).LineStyle(), xlContinuous);

    book->SaveCopyAs(env.Path("out.xlsx"));
    const auto saved = ReadWorkbook(env.Path("out.xlsx")); // kept: the cell points into it
    const Cell* back = saved.sheets.front().Find(3, 2);
    ASSERT_NE(back, nullptr);
    // The fill and font take palette entry 2 as it stood when the file was saved, converted to
    // RGB.
    EXPECT_EQ(back->style.fillRgb, 0x0000FFu);
    EXPECT_EQ(back->style.fontRgb, 0x0000FFu);
    EXPECT_TRUE(back->style.bold && back->style.strike && back->style.wrap);
    // One entry per edge; all four were set to a continuous line, which is stored as 1.
    EXPECT_EQ(back->style.border, (std::array<int, 4>{1, 1, 1, 1}));
}

TEST_F(ExcelTest, PicturesGoToTheSelectedCellAndShapesCountTheTemplatesToo) {
    Worksheet& s = book->Sheets(1);
    s.Cells(4, 3).Select();
    // Each picture is anchored at the cell selected when it is inserted: first (4,3), then (6,2).
    s.Pictures_Insert(Icon("call.gif"));
    s.Cells(6, 2).Select();
    s.Pictures_Insert(Icon("call.gif"));
    // Three shapes: the template's and the two inserted, numbered from 1 in that order.
    ASSERT_EQ(s.Shapes_Count(), 3);
    EXPECT_EQ(s.Shapes(2).AnchorRow(), 4);
    EXPECT_EQ(s.Shapes(2).AnchorColumn(), 3);
    // IncrementTop moves only that shape; in the saved file the move shows as the picture's
    // yOffset.
    s.Shapes(3).IncrementTop(1.5);
    EXPECT_DOUBLE_EQ(s.Shapes(3).Top(), 1.5);
    EXPECT_DOUBLE_EQ(s.Shapes(1).Top(), 0);
    book->SaveCopyAs(env.Path("out.xlsx"));
    const auto pictures = ReadWorkbook(env.Path("out.xlsx")).sheets.front().pictures;
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[2].row, 6);
    EXPECT_DOUBLE_EQ(pictures[2].yOffset, 1.5);
}

TEST_F(ExcelTest, RequestsTheApplicationRefusesRaiseItsErrors) {
    Worksheet& s = book->Sheets(1);
    // Only the spreadsheet application's name is accepted; any other name raises 429.
    EXPECT_EQ(kvtest::ErrorOf([] { Application::Create("Word.Application"); }), 429);
    // Palette indexes run from 1 to 56, so 0 and 57 are subscript errors on the workbook; through
    // Font().SetColorIndex, the same 57 raises 1004 instead.
    EXPECT_EQ(kvtest::ErrorOf([&] { book->Colors(0); }), rt::errSubscript);
    EXPECT_EQ(kvtest::ErrorOf([&] { book->SetColors(57, 0); }), rt::errSubscript);
    EXPECT_EQ(kvtest::ErrorOf([&] { book->Sheets(2); }), rt::errSubscript);
    EXPECT_EQ(kvtest::ErrorOf([&] { s.Cells(1, 1).Borders(6); }), rt::errSubscript);
    // Row 0 names no cell and raises 1004, while border index 6 is out of range and raises a
    // subscript error.
    EXPECT_EQ(kvtest::ErrorOf([&] { s.Cells(0, 1); }), 1004);
    EXPECT_EQ(kvtest::ErrorOf([&] { s.Cells(1, 1).Font().SetColorIndex(57); }), 1004);
    EXPECT_EQ(kvtest::ErrorOf([&] { s.Shapes(2); }), rt::errSubscript);
    try {
        // A missing picture file raises 1004 with the path in its description, and no shape is
        // added.
        s.Pictures_Insert(env.Path("gone.gif"));
        FAIL();
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number(), 1004);
        EXPECT_TRUE(e.Description().contains(env.Path("gone.gif")));
    }
    EXPECT_EQ(s.Shapes_Count(), 1);

    // Quit closes its workbooks without saving; using one afterwards is an automation error.
    app->Quit();
    EXPECT_FALSE(book->IsOpen());
    // A workbook closed by Quit answers any further use with errAutomation.
    EXPECT_EQ(kvtest::ErrorOf([&] { book->Sheets(1); }), rt::errAutomation);
}

} // namespace
