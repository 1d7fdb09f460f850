// The grid over pages on our PDF printer, read back with poppler.
#include "output/modPrint.h"
#include "platform/printing/Printer.h"
#include "platform/runtime/Shell.h"
#include "tests/output/PrintFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using kvtest::PdfPages;
using kvtest::PdfText;
using kvtest::PdfWord;

constexpr int kLandscape = 2;
constexpr int kRow = 1500; // twips: a handful of rows per page on Letter and A4 alike

class PrintTest : public kvtest::PrintFixture {
protected:
    // Data rows of kRow that fit a landscape page under a header row of kRow, no titles.
    int RowsPerPage() {
        printing::CurrentPrinter().SetOrientation(kLandscape);
        return (printing::CurrentPrinter().Height() - 720 - 310 - kRow) / kRow;
    }
    // Prints and returns the one new document.
    QString Print(grid::FlexGrid& g, int maxRows = -1, int maxCols = -1, int mtb = 360, int ml = 360) {
        const int before = int(Documents().size());
        EXPECT_TRUE(modPrint::FlexGridPrint(g, kLandscape, maxRows, maxCols, mtb, ml, 1));
        if (int(Documents().size()) != before + 1) return {};
        return printing::CurrentPrinter().LastDocument();
    }
    // The data-row titles ("t7") on a page, in order.
    static QStringList RowTitles(const QString& pageText) {
        QStringList rows;
        for (auto it = QRegularExpression(R"(\bt(\d+)\b)").globalMatch(pageText); it.hasNext();)
            rows << it.next().captured(0);
        return rows;
    }
};

TEST_F(PrintTest, AGridThatFitsPrintsOnePageWithItsTitlesAndCells) {
    auto g = MakeGrid(4, 4, kRow);
    const QString pdf = Print(*g);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(PdfPages(pdf), 1);
    const QString text = PdfText(pdf);
    // Each once: the rules cut from the grid's lines carry no hidden copies of cell texts.
    for (const char* word : {"Day1", "Day3", "t1", "r1c1", "r3c3"})
        EXPECT_EQ(text.count(word), 1) << word << " in\n" << text.toStdString();
}

TEST_F(PrintTest, AllPagesGoIntoOneDocumentEachWithTheHeaderRowAndItsOwnRows) {
    const int perPage = RowsPerPage();
    ASSERT_GT(perPage, 1);
    auto g = MakeGrid(1 + 2 * perPage + 1, 3, kRow); // three pages, the last with one row
    const QString pdf = Print(*g);
    ASSERT_FALSE(pdf.isEmpty());
    ASSERT_EQ(PdfPages(pdf), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString text = PdfText(pdf, page);
        EXPECT_TRUE(text.contains("Day1")) << "header row on page " << page;
        const QStringList rows = RowTitles(text);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first(), QStringLiteral("t%1").arg((page - 1) * perPage + 1));
        EXPECT_EQ(rows.size(), page < 3 ? perPage : 1);
    }
}

TEST_F(PrintTest, LinesClippedAwayInACellAreNotInThePrint) {
    auto g = MakeGrid(3, 3, 300);
    g->SetWordWrap(true);
    g->SetRow(1);
    g->SetCol(1);
    g->SetCellAlignment(grid::flexAlignLeftTop);
    g->SetText("shown\nbelow1\nbelow2\nbelow3");
    const QString text = PdfText(Print(*g));
    EXPECT_TRUE(text.contains("shown"));
    EXPECT_FALSE(text.contains("below3")) << "a line past the cell's bottom";
}

TEST_F(PrintTest, APrintNeverOverwritesAnEarlierOne) {
    auto g = MakeGrid(3, 3, kRow);
    const QString first = Print(*g);
    const QString second = Print(*g);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(PdfPages(first), 1);
    EXPECT_EQ(PdfPages(second), 1);
}

struct RangeCase {
    const char* name;
    const char* range;
    std::vector<int> printed; // pages of the three that reach the document
};

class PrintRangeTest : public PrintTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PrintRangeTest, OnlyTheListedPagesArePrintedFooterNumberedByTheirPlace) {
    Set("Range", GetParam().range);
    Set("TitleText1", "Page &[Page]");
    const int perPage = (RowsPerPage() * kRow - 1000) / kRow; // room for the footer
    auto g = MakeGrid(1 + 3 * perPage, 3, kRow);
    const int before = int(Documents().size());
    EXPECT_TRUE(modPrint::FlexGridPrint(*g, kLandscape, -1, -1, 360, 360, 1));
    const QStringList docs = Documents();
    if (GetParam().printed.empty()) {
        EXPECT_EQ(int(docs.size()), before) << "nothing printed, no file";
        return;
    }
    ASSERT_EQ(int(docs.size()), before + 1);
    const QString pdf = printing::CurrentPrinter().LastDocument();
    ASSERT_EQ(PdfPages(pdf), int(GetParam().printed.size()));
    for (int i = 0; i < int(GetParam().printed.size()); ++i) {
        const int page = GetParam().printed[std::size_t(i)];
        const QString text = PdfText(pdf, i + 1);
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(page))) << text.toStdString();
        const QStringList rows = RowTitles(text);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first(), QStringLiteral("t%1").arg((page - 1) * perPage + 1))
            << "laid out as when printed";
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, PrintRangeTest,
                         ::testing::Values(RangeCase{"All", "All", {1, 2, 3}},
                                           RangeCase{"Second", ",2,", {2}},
                                           RangeCase{"FirstAndThird", ",1,3,", {1, 3}},
                                           RangeCase{"TwelveIsNotOneOrTwo", ",12,", {}},
                                           RangeCase{"JoinedRun", ",2-3,", {2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintTest, HeaderKeepsThePagePlaceholderFooterNumbersEachPage) {
    Set("TitleText0", "Page &[Page]");
    Set("TitleText1", "Page &[Page]");
    auto g = MakeGrid(1 + 2 * RowsPerPage(), 3, kRow);
    const QString pdf = Print(*g);
    ASSERT_FALSE(pdf.isEmpty());
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfText(pdf, page);
        EXPECT_TRUE(text.contains("Page &[Page]")) << "header, page " << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(page))) << "footer, page " << page;
    }
}

TEST_F(PrintTest, RowLimitSplitsTwentyFiveRowsTenTenFive) {
    auto g = MakeGrid(26, 3, 300);
    const QString pdf = Print(*g, 10);
    ASSERT_FALSE(pdf.isEmpty());
    ASSERT_EQ(PdfPages(pdf), 3);
    const int expected[] = {10, 10, 5};
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(RowTitles(PdfText(pdf, page)).size(), expected[page - 1]) << "page " << page;
}

TEST_F(PrintTest, RowLimitZeroPutsOneRowOnEachPage) {
    auto g = MakeGrid(4, 3, 300);
    const QString pdf = Print(*g, 0);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(PdfPages(pdf), 3);
}

TEST_F(PrintTest, ARowTallerThanThePageStillGetsAPageAndThePrintEnds) {
    auto g = MakeGrid(4, 3, 300);
    g->SetRowHeight(2, 30000); // taller than any page
    g->SetRow(2);
    g->SetCol(0);
    g->SetCellAlignment(grid::flexAlignLeftTop); // its title on the page, not in the row's middle
    const QString pdf = Print(*g);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(PdfPages(pdf), 3); // t1, then the tall t2 alone, then t3
    EXPECT_EQ(RowTitles(PdfText(pdf, 2)), QStringList{"t2"});
}

struct ColumnCase {
    const char* name;
    int maxCols;
    int lastPrinted; // last column whose cells reach the page
};

class PrintColumnsTest : public PrintTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(PrintColumnsTest, ColumnLimitTakesTheFirstColumnsOfTheWholeGrid) {
    auto g = MakeGrid(3, 8, 300, 900);
    g->SetLeftCol(5); // scrolled on screen: the print still starts at column 0
    const QString text = PdfText(Print(*g, -1, GetParam().maxCols));
    for (int c = 1; c < 8; ++c)
        EXPECT_EQ(text.contains(QStringLiteral("Day%1").arg(c)), c <= GetParam().lastPrinted)
            << "column " << c;
}

INSTANTIATE_TEST_SUITE_P(Limits, PrintColumnsTest,
                         ::testing::Values(ColumnCase{"Three", 3, 4}, ColumnCase{"Zero", 0, 1},
                                           ColumnCase{"NoneTakesTheWholeGridPastTheWindow", -1, 7},
                                           ColumnCase{"PastTheLastColumn", 20, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintTest, NarrowGridKeepsItsWidthWideGridIsCompressedOntoThePageHeightsUnscaled) {
    auto narrow = MakeGrid(3, 3, 600, 1200);
    const QString a = Print(*narrow);
    const kvtest::WordBox a1 = PdfWord(a, 1, "Day1"), a2 = PdfWord(a, 1, "Day2");
    const kvtest::WordBox r1 = PdfWord(a, 1, "t1"), r2 = PdfWord(a, 1, "t2");
    ASSERT_TRUE(a1.found() && a2.found() && r1.found() && r2.found());
    EXPECT_NEAR(a2.xMin - a1.xMin, 1200 / 20.0, 1.0) << "a column keeps its width";
    EXPECT_NEAR(r2.yMin - r1.yMin, 600 / 20.0, 1.0) << "a row keeps its height";

    const int paper = printing::CurrentPrinter().Width();
    auto wide = MakeGrid(3, 20, 600, 1500); // 30000 twips, far wider than the paper
    const QString b = Print(*wide);
    const kvtest::WordBox last = PdfWord(b, 1, "Day19"), w1 = PdfWord(b, 1, "t1"), w2 = PdfWord(b, 1, "t2");
    ASSERT_TRUE(last.found()) << "the last column is on the page";
    EXPECT_LT(last.xMax, paper / 20.0 - 17.0) << "inside the right edge of the printable area";
    EXPECT_NEAR(w2.yMin - w1.yMin, 600 / 20.0, 1.0) << "compressed sideways only";
}

TEST_F(PrintTest, EmptyTitlesReserveNoSpace) {
    auto g = MakeGrid(3, 3, 600);
    const kvtest::WordBox bare = PdfWord(Print(*g), 1, "Day1");
    Set("TitleText0", "Heading");
    const kvtest::WordBox titled = PdfWord(Print(*g), 1, "Day1");
    ASSERT_TRUE(bare.found() && titled.found());
    // Printable area 18 pt down, then the 310-twip gap above the grid, then the row's text.
    EXPECT_LT(bare.yMin, 18 + 310 / 20.0 + 600 / 20.0);
    EXPECT_GT(titled.yMin - bare.yMin, 10.0) << "a header takes its height";
}

TEST_F(PrintTest, MarginsMoveTheGridByTheirTwips) {
    auto g = MakeGrid(3, 3, 600);
    const kvtest::WordBox base = PdfWord(Print(*g, -1, -1, 360, 360), 1, "t1");
    const kvtest::WordBox moved = PdfWord(Print(*g, -1, -1, 720, 2160), 1, "t1");
    ASSERT_TRUE(base.found() && moved.found());
    EXPECT_NEAR(moved.xMin - base.xMin, (2160 - 360) / 20.0, 0.5);
    EXPECT_NEAR(moved.yMin - base.yMin, (720 - 360) / 20.0, 0.5);
}

TEST_F(PrintTest, HeaderAndFooterAreCentredOnThePaper) {
    Set("TitleText0", "Heading");
    Set("TitleText1", "Footing");
    auto g = MakeGrid(3, 3, 600);
    const QString pdf = Print(*g);
    const double paperMiddle = kvtest::PdfPageSize(pdf).width() / 2;
    for (const char* title : {"Heading", "Footing"}) {
        const kvtest::WordBox w = PdfWord(pdf, 1, title);
        ASSERT_TRUE(w.found()) << title;
        EXPECT_NEAR((w.xMin + w.xMax) / 2, paperMiddle, 1.0) << title;
    }
}

struct FitCase {
    const char* name;
    const char* header; // "" for none
    const char* footer;
};

class PrintFitTest : public PrintTest, public ::testing::WithParamInterface<FitCase> {};

// Rows that fill the page to within 100 twips of its bottom by the sum of their heights alone:
// the gap above the grid must push the last of them onto the next page.
TEST_P(PrintFitTest, NoRowRunsPastTheBottomOfThePrintableArea) {
    Set("TitleText0", GetParam().header);
    Set("TitleText1", GetParam().footer);
    printing::CurrentPrinter().SetOrientation(kLandscape);
    const int pageHeight = printing::CurrentPrinter().Height() - 720;
    const int row = (pageHeight - 100) / 11;
    auto g = MakeGrid(1 + 30, 3, row);
    const QString pdf = Print(*g);
    ASSERT_FALSE(pdf.isEmpty());
    const double printableBottom = kvtest::PdfPageSize(pdf).height() - 18;
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 3);
    for (int page = 1; page <= pages; ++page)
        EXPECT_EQ(kvtest::InkBelow(pdf, page, printableBottom + 0.5), 0) << "page " << page;
}

INSTANTIATE_TEST_SUITE_P(Titles, PrintFitTest,
                         ::testing::Values(FitCase{"NoTitles", "", ""}, FitCase{"HeaderOnly", "Heading", ""},
                                           FitCase{"HeaderAndFooter", "Heading", "Footing"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NoFileCase {
    const char* name;
    const char* header;
    const char* footer;
};

class PdfFileRefusedTest : public PrintTest, public ::testing::WithParamInterface<NoFileCase> {};

TEST_P(PdfFileRefusedTest, OneMessageNamingTheFileAndTheReasonAndThePrintFails) {
    Set("TitleText0", GetParam().header);
    Set("TitleText1", GetParam().footer);
    const QString folder = MakeDocumentsUnwritable();
    auto g = MakeGrid(1 + 3 * RowsPerPage(), 3, kRow);
    kvtest::ScriptedMsgBoxes boxes;
    EXPECT_FALSE(modPrint::FlexGridPrint(*g, kLandscape, -1, -1, 360, 360, 1));
    ASSERT_EQ(boxes.Count(), 1);
    const QString prompt = boxes.Calls()[0].prompt;
    EXPECT_TRUE(prompt.contains(QStringLiteral("\"%1/Kalvendo print ").arg(folder))) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains("cannot be created: ")) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains("FlexGridPrint")) << prompt.toStdString();
    EXPECT_TRUE(Documents().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Titles, PdfFileRefusedTest,
                         ::testing::Values(NoFileCase{"NoTitles", "", ""},
                                           NoFileCase{"HeaderAndFooter", "Heading", "Page &[Page]"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The documents folder is the program folder, which is only read: the print says so rather
// than put a file there.
TEST_F(PrintTest, NeverIntoTheProgramFolder) {
    rt::SetProgramFolderForTesting(docs);
    const kvtest::AtScopeEnd restore([] { rt::SetProgramFolderForTesting({}); });
    auto g = MakeGrid(4, 4, kRow);
    kvtest::ScriptedMsgBoxes boxes;
    EXPECT_FALSE(modPrint::FlexGridPrint(*g, kLandscape, -1, -1, 360, 360, 1));
    ASSERT_EQ(boxes.Count(), 1);
    const QString prompt = boxes.Calls()[0].prompt;
    EXPECT_TRUE(prompt.contains(QStringLiteral("\"%1/Kalvendo print ").arg(docs))) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains("cannot be created: it is the program folder, which is only read"))
        << prompt.toStdString();
    EXPECT_TRUE(QDir(docs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
