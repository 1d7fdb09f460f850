// The workbook files of the spreadsheet substitute: what the writer puts into an .xlsx comes back
// through the template reader; a template written by libxlsxwriter itself reads whole; files the
// reader cannot take are refused with a message naming the file and the reason.
#include "platform/sheet/TemplateReader.h"
#include "platform/sheet/XlsxWriter.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

using namespace sheet;

namespace {

// An unreadable file gives empty bytes; the picture tests catch that with their isEmpty and size
// checks.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Icon(const char* name) {
    return kvtest::BuildProgramFolder() + "/" + name;
}

// Writes a workbook with every cell kind, styles, a custom palette entry, column and row sizes, a
// merge and a picture, then checks that ReadWorkbook returns each of them; colours given by
// palette index come back as RGB.
TEST(SheetFile, WhatTheWriterWritesReadsBack) {
    kvtest::TempEnv env;
    WorkbookData book;
    // The palette array starts at 0, so entry 4 is element 3.
    book.palette[4 - 1] = 0x00C0FF; // entry 4 as BGR: orange (RGB FFC000)
    SheetData& s = book.sheets.front();
    s.name = "Week";
    Cell text;
    text.kind = Cell::Kind::Text;
    // Leading blanks and a carriage return inside the text must come back unchanged.
    text.text = "      Acme Corp\rline two";
    text.style.bold = true;
    text.style.strike = true;
    text.style.wrap = true;
    text.style.fillColorIndex = 4;
    text.style.fontColorIndex = 3; // standard palette: red
    text.style.border = {1, 1, 0, 1};
    s.cells[{2, 3}] = text;
    Cell number;
    number.kind = Cell::Kind::Number;
    number.number = 42.5;
    number.style.fillRgb = 0x336699;
    s.cells[{1, 1}] = number;
    Cell flag;
    flag.kind = Cell::Kind::Boolean;
    // A Boolean keeps its value in number, with 1 for true.
    flag.number = 1;
    s.cells[{1, 2}] = flag;
    Cell formula;
    formula.kind = Cell::Kind::Formula;
    formula.text = "A1*2";
    formula.number = 85;
    s.cells[{1, 4}] = formula;
    // A width of 0 stands for a hidden column and must read back as 0.
    s.columnWidths = {{1, 25}, {3, 12.5}, {5, 0}};
    s.rowHeights = {{2, 30}};
    s.merged.push_back({4, 1, 5, 3});
    Picture p;
    p.data = ReadAll(Icon("call.gif"));
    ASSERT_FALSE(p.data.isEmpty());
    p.name = "call.gif";
    p.row = 2;
    p.col = 3;
    p.yOffset = 1.5;
    s.pictures.push_back(p);

    const QString path = env.Path("out.xlsx");
    WriteXlsx(book, path);
    const WorkbookData back = ReadWorkbook(path);
    const SheetData& r = back.sheets.front();
    EXPECT_EQ(r.name, "Week");

    const Cell* t = r.Find(2, 3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, Cell::Kind::Text);
    EXPECT_EQ(t->text, text.text);
    EXPECT_TRUE(t->style.bold);
    EXPECT_TRUE(t->style.strike);
    EXPECT_TRUE(t->style.wrap);
    // Index 4 comes back as RGB FFC000, the BGR 0x00C0FF set above with its bytes reversed; font
    // index 3 is red in the standard palette.
    EXPECT_EQ(t->style.fillRgb, 0xFFC000u); // the palette entry the index named
    EXPECT_EQ(t->style.fontRgb, 0xFF0000u);
    EXPECT_EQ(t->style.border, (std::array<int, 4>{1, 1, 0, 1}));

    const Cell* n = r.Find(1, 1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->kind, Cell::Kind::Number);
    EXPECT_DOUBLE_EQ(n->number, 42.5);
    EXPECT_EQ(n->style.fillRgb, 0x336699u);
    EXPECT_FALSE(n->style.bold);
    EXPECT_EQ(r.Find(1, 2)->kind, Cell::Kind::Boolean);
    EXPECT_EQ(r.Find(1, 4)->kind, Cell::Kind::Formula);
    EXPECT_EQ(r.Find(1, 4)->text, "A1*2");

    EXPECT_NEAR(r.columnWidths.at(1), 25, 0.01);
    EXPECT_NEAR(r.columnWidths.at(3), 12.5, 0.1);
    EXPECT_EQ(r.columnWidths.at(5), 0); // hidden
    EXPECT_DOUBLE_EQ(r.rowHeights.at(2), 30);
    ASSERT_EQ(r.merged.size(), 1u);
    EXPECT_EQ(r.merged.front(), (MergedRange{4, 1, 5, 3}));

    ASSERT_EQ(r.pictures.size(), 1u);
    EXPECT_EQ(r.pictures[0].row, 2);
    EXPECT_EQ(r.pictures[0].col, 3);
    EXPECT_DOUBLE_EQ(r.pictures[0].yOffset, 1.5);
    EXPECT_DOUBLE_EQ(r.pictures[0].xOffset, 0);
    EXPECT_EQ(r.pictures[0].data, p.data);
    EXPECT_GT(r.pictures[0].width, 0);
}

// A template made by another writer than ours: shared strings, a merged title, a row height, a
// number format, a picture below the title.
TEST(SheetFile, ATemplateOfLibxlsxwriterReadsWhole) {
    kvtest::TempEnv env;
    const QString path = env.Path("Week.xlsx");
    // libxlsxwriter counts rows and columns from 0 and the reader from 1. So the merge over
    // 0,0..0,3 reads as (1,1)-(1,4), row 0's height as row 1, column 0's width as column 1, and
    // the image at row 1 as row 2.
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Plan");
    lxw_format* title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_font_size(title, 16);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "0.00");
    worksheet_merge_range(ws, 0, 0, 0, 3, "Team schedule", title);
    worksheet_write_number(ws, 2, 1, 3.25, money);
    worksheet_set_row(ws, 0, 28, nullptr);
    worksheet_set_column(ws, 0, 0, 30, nullptr);
    lxw_image_options o{};
    o.y_offset = 4;
    worksheet_insert_image_opt(ws, 1, 0, QFile::encodeName(Icon("meeting.gif")).constData(), &o);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    const WorkbookData book = ReadWorkbook(path);
    const SheetData& s = book.sheets.front();
    EXPECT_EQ(s.name, "Plan");
    ASSERT_NE(s.Find(1, 1), nullptr);
    EXPECT_EQ(s.Find(1, 1)->text, "Team schedule");
    EXPECT_TRUE(s.Find(1, 1)->style.bold);
    EXPECT_EQ(s.Find(1, 1)->style.fontSize, 16);
    // 2 is the value the reader gives for centred text.
    EXPECT_EQ(s.Find(1, 1)->style.hAlign, 2);
    EXPECT_EQ(s.Find(3, 2)->number, 3.25);
    EXPECT_EQ(s.Find(3, 2)->style.numFormat, "0.00");
    ASSERT_EQ(s.merged.size(), 1u);
    EXPECT_EQ(s.merged.front(), (MergedRange{1, 1, 1, 4}));
    EXPECT_DOUBLE_EQ(s.rowHeights.at(1), 28);
    EXPECT_NEAR(s.columnWidths.at(1), 30, 0.01);
    ASSERT_EQ(s.pictures.size(), 1u);
    EXPECT_EQ(s.pictures[0].row, 2);
    // At 0.75 points per pixel, 4 pixels is 3 points.
    EXPECT_DOUBLE_EQ(s.pictures[0].yOffset, 3); // 4 pixels
    EXPECT_EQ(s.pictures[0].data, ReadAll(Icon("meeting.gif")));

    // Written again by ours and read once more, the content is the same.
    const QString again = env.Path("again.xlsx");
    WriteXlsx(book, again);
    const WorkbookData book2 = ReadWorkbook(again);
    const SheetData& s2 = book2.sheets.front();
    // After our writer rewrites the file, cells, merges and row heights must compare equal as a
    // whole; picture width may differ by up to 0.75.
    EXPECT_EQ(s2.cells, s.cells);
    EXPECT_EQ(s2.merged, s.merged);
    EXPECT_EQ(s2.rowHeights, s.rowHeights);
    ASSERT_EQ(s2.pictures.size(), 1u);
    EXPECT_EQ(s2.pictures[0].row, 2);
    EXPECT_DOUBLE_EQ(s2.pictures[0].yOffset, 3);
    EXPECT_NEAR(s2.pictures[0].width, s.pictures[0].width, 0.75);
}

// The shipped template must read as a single empty sheet named Schedule, and its content types
// must declare a template workbook and not an ordinary one.
TEST(SheetFile, TheShippedTemplateIsATemplateAndReads) {
    const QString path = kvtest::BuildProgramFolder() + "/kalvendo_template.xltx";
    const WorkbookData book = ReadWorkbook(path);
    EXPECT_EQ(book.sheets.front().name, "Schedule");
    EXPECT_TRUE(book.sheets.front().cells.empty());
    // The workbook part is declared as a template's.
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(z, nullptr);
    zip_file_t* f = zip_fopen(z, "[Content_Types].xml", 0);
    ASSERT_NE(f, nullptr);
    char buf[8192];
    const auto n = zip_fread(f, buf, sizeof buf);
    zip_fclose(f);
    zip_discard(z);
    // Only the first 8192 bytes of [Content_Types].xml are read; a negative count from zip_fread
    // becomes empty text, which then fails the check below.
    const QByteArray types(buf, n > 0 ? qsizetype(n) : 0);
    EXPECT_TRUE(types.contains("spreadsheetml.template.main+xml")) << types.toStdString();
    EXPECT_FALSE(types.contains("spreadsheetml.sheet.main+xml"));
}

// What a template keeps as its own parts and XML comes back whole when the workbook written from
// it is taken as a template in turn: charts byte for byte, at their places.
TEST(SheetFile, ChartsFiltersAndFormatsOfATemplateSurviveAnotherGeneration) {
    kvtest::TempEnv env;
    const WorkbookData first = ReadWorkbook(QStringLiteral(KV_CHART_TEMPLATE));
    ASSERT_EQ(first.sheets.size(), 1u);
    const CarriedSheetXml& kept = first.sheets[0].carried;
    std::vector<QString> names;
    for (const CarriedElement& e : kept.elements)
        names.push_back(e.name);
    // Sheet elements the reader has no model for are carried as XML and kept in file order.
    EXPECT_EQ(names, (std::vector<QString>{"autoFilter", "conditionalFormatting", "dataValidations"}));
    ASSERT_TRUE(kept.autoFilter);
    EXPECT_EQ(*kept.autoFilter, (MergedRange{1, 1, 3, 2}));
    ASSERT_EQ(first.chartSheets.size(), 1u);
    EXPECT_EQ(first.chartSheets[0].name, "Trend");
    EXPECT_EQ(first.chartSheets[0].position, 1);
    EXPECT_EQ(first.differentialFormats.size(), 1u);

    const QString path = env.Path("second.xltx");
    // Written back as a template and read once more, the carried elements, the filter range, the
    // differential formats and the chart sheet must all survive.
    WriteXlsx(first, path, FileKind::Template);
    const WorkbookData second = ReadWorkbook(path);
    ASSERT_EQ(second.sheets.size(), 1u);
    const CarriedSheetXml& again = second.sheets[0].carried;
    ASSERT_EQ(again.elements.size(), kept.elements.size());
    for (size_t i = 0; i < kept.elements.size(); ++i)
        EXPECT_EQ(again.elements[i].name, kept.elements[i].name);
    EXPECT_EQ(again.autoFilter, kept.autoFilter);
    EXPECT_EQ(second.differentialFormats.size(), first.differentialFormats.size());
    ASSERT_EQ(second.chartSheets.size(), 1u);
    EXPECT_EQ(second.chartSheets[0].name, "Trend");
    EXPECT_EQ(second.chartSheets[0].position, 1);

    // Each chart, from the sheet's drawing and from the chart sheet's, is the template's own.
    auto chartsOf = [](const WorkbookData& book) {
        std::vector<QByteArray> charts;
        for (const CarriedRelationship& r : book.sheets[0].carried.anchorRelationships)
            charts.push_back(book.carriedParts.at(size_t(r.part)).data);
        const CarriedPart& chartSheet = book.carriedParts.at(size_t(book.chartSheets[0].part));
        const CarriedPart& drawing = book.carriedParts.at(size_t(chartSheet.relationships.at(0).part));
        charts.push_back(book.carriedParts.at(size_t(drawing.relationships.at(0).part)).data);
        return charts;
    };
    const auto charts = chartsOf(first);
    ASSERT_EQ(charts.size(), 2u);
    EXPECT_TRUE(charts[0].contains("<barChart>"));
    // The same chart bytes in the same order after the second generation.
    EXPECT_EQ(chartsOf(second), charts);
}

// A write stopped at any of its checkpoints (by what the caller's check throws) leaves nothing in
// the folder: neither the file nor a part-way package of the template's own parts. The last
// checkpoint comes after the package is put together, so that a stop is heard through the long
// part of the write.
TEST(SheetFile, AWriteStoppedAtAnyCheckpointLeavesNoFile) {
    // A type of its own, so that EXPECT_THROW can tell the checkpoint stop apart from any other
    // exception.
    struct Stop {};
    const WorkbookData book = ReadWorkbook(QStringLiteral(KV_CHART_TEMPLATE));
    kvtest::TempEnv env;
    const QString path = env.Path("out/book.xlsx");
    ASSERT_TRUE(QDir().mkpath(env.Path("out")));
    int points = 0;
    qint64 sizeAtLast = -1;
    // A first write that never stops counts the checkpoints and records the file's size at the
    // last one.
    WriteXlsx(book, path, FileKind::Workbook, [&] {
        ++points;
        sizeAtLast = QFileInfo(path).size();
    });
    const QByteArray whole = ReadAll(path);
    ASSERT_FALSE(whole.isEmpty());
    ASSERT_GE(points, 2);
    EXPECT_GT(sizeAtLast, 0) << "the package was put together before the last checkpoint";
    // Removed so that each stopped write below starts from an empty folder.
    ASSERT_TRUE(QFile::remove(path));

    // Stops at each checkpoint in turn. Hidden entries are listed too, so a leftover temporary
    // file would also fail the check.
    for (int stopAt = 1; stopAt <= points; ++stopAt) {
        SCOPED_TRACE(stopAt);
        int point = 0;
        EXPECT_THROW(WriteXlsx(book, path, FileKind::Workbook,
                               [&] {
                                   if (++point == stopAt) throw Stop{};
                               }),
                     Stop);
        EXPECT_TRUE(QDir(env.Path("out"))
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
}

// One refused input: the file name, its bytes, and a phrase the error description must contain.
struct Refused {
    const char* name;
    QByteArray content; // null: no file at all
    const char* messagePart;
};

class SheetFileRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(SheetFileRefused, WithAMessageNamingFileAndFormat) {
    kvtest::TempEnv env;
    const Refused& c = GetParam();
    const QString path = env.Path(c.name);
    // A null QByteArray, unlike an empty one, means no file is created at all.
    if (!c.content.isNull()) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
    }
    try {
        ReadWorkbook(path);
        FAIL() << "read " << c.name;
    } catch (const rt::RuntimeError& e) {
        // Every refusal is error 1004, and its description holds the full path.
        EXPECT_EQ(e.Number(), 1004);
        EXPECT_TRUE(e.Description().contains(path)) << e.Description().toStdString();
        EXPECT_TRUE(e.Description().contains(c.messagePart)) << e.Description().toStdString();
    }
}

// The explicit length of 32 covers the eight escaped bytes plus the 24 characters of text after
// them.
const QByteArray kCompound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest of a compound file", 32);

// The same compound content is refused under any of these names; the .xls name gets the (.xls)
// wording, while both .xlt and .xltx get the (.xlt) wording. The name generator turns dots into
// underscores because test names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, SheetFileRefused,
    ::testing::Values(Refused{"missing.xltx", QByteArray(), "was not found"},
                      Refused{"Old.xlt", kCompound, "binary Excel 97-2003 format (.xlt)"},
                      Refused{"Renamed.xltx", kCompound, "binary Excel 97-2003 format (.xlt)"},
                      Refused{"Old.xls", kCompound, "(.xls)"},
                      Refused{"Notes.xltx", QByteArray("just some text"), "not a workbook or template"}),
    [](const auto& info) { return QString(info.param.name).replace('.', '_').toStdString(); });

} // namespace
