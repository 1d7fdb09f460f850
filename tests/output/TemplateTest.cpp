// What the export keeps of its template and which templates it refuses before the walk. The
// templates are made, damaged and read back by Python's zipfile and openpyxl
// (template_tool.py), never by our own reader and writer.
#include "tests/output/ExportFixture.h"
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <sys/resource.h>

using namespace kvtest;

// Failures show what openpyxl read, as JSON.
void PrintTo(const QJsonArray& a, std::ostream* os) {
    *os << QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString();
}
// Prints the object as one line of compact JSON, like the array overload above, so a failed
// comparison shows what openpyxl read instead of raw bytes.
void PrintTo(const QJsonObject& o, std::ostream* os) {
    *os << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

// Runs the template tool; its standard output, or none after a failure (reported).
std::optional<QString> Tool(const QStringList& args) {
    QProcess p;
    // The tool script's path goes first, then the command and its arguments, so each call reads as
    // one command line of the tool.
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(KV_TEMPLATE_TOOL)} + args);
    // A run that takes over 120 s or exits nonzero counts as failed. ADD_FAILURE marks the test
    // failed but lets it go on, so each caller decides what an empty optional means.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "template_tool " << args.join(' ').toStdString() << ":\n"
                      << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    // Only standard output is returned, decoded as UTF-8. Standard error is read only on failure,
    // for the report.
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A sanitizer's allocator keeps freed memory in quarantine: peaks say little there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Compilers that report the address sanitizer only through __has_feature land here.
constexpr bool kPlainAllocator = false;
#else
constexpr bool kPlainAllocator = true;
#endif
#else
// A compiler that has neither the GCC macro nor __has_feature is taken to use the plain allocator.
constexpr bool kPlainAllocator = true;
#endif

// ru_maxrss is a high-water mark that never goes down, so the test compares the peak before and
// after an export rather than reading one value.
long PeakKilobytes() {
    // Zero-initialised, so if getrusage fails the peak reads as 0.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Every test starts from a grid with one user, Ann, one contact and one activity on Monday at
// 8:00, plus the rich template that the tool writes into the test folder.
class TemplateTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        WriteSetting("Slots", "SlotsCount", "2");
        const QString ann = AddUser("Ann");
        const QString acme = AddContact("Ann Smith", "Acme", {});
        AddActivity({.user = ann, .contact = acme, .start = At(kMonday, 8, 0)});
        Build(7, kMonday, {"Ann"});
        Refresh_Data(main);
        rich = env.Path("Rich.xltx");
        // A fatal failure in SetUp skips the test body, so no test runs without the rich template.
        ASSERT_TRUE(Tool({"rich", rich}));
    }
    // The produced workbook as openpyxl reads it.
    QJsonObject Read(const QString& file) {
        // If the tool fails, value_or gives an empty string, which parses to an empty object. The
        // lookups then read as missing values, and the tool's own failure is already reported.
        return QJsonDocument::fromJson(Tool({"read", file}).value_or(QString()).toUtf8()).object();
    }
    // A template made from `from` by the tool's command, under a name of its own.
    QString Made(const QString& name, const QString& command, const QString& from, const QStringList& rest) {
        // Tool reports its own failure; the path is returned either way.
        const QString out = env.Path(name);
        Tool(QStringList{command, from, out} + rest);
        return out;
    }
    // Writes raw bytes to a file of the test folder and returns its path, for the tool to put into
    // a template. A failed open is a non-fatal check here.
    QString Part(const QString& name, const QByteArray& text) {
        const QString file = env.Path(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return file;
    }
    // Exports from the template; the one box it shows, "" for none (more fail the test).
    QString ExportFrom(const QString& path) {
        // templatePath is what Export reads, so setting it first makes this template the one
        // exported from.
        templatePath = path;
        // boxes records the message boxes shown while it lives; only the first prompt is returned.
        ScriptedMsgBoxes boxes;
        Export({});
        EXPECT_LE(boxes.Count(), 1);
        // If no box was shown, the result is an empty string, which the callers treat as success.
        return boxes.Count() ? boxes.Calls()[0].prompt : QString();
    }

    // The template made in SetUp, with charts, pictures, names, filters, validations and
    // conditional formats. Other templates are made from it with one part replaced.
    QString rich;
};

// Exports from the rich template, then checks through openpyxl that page setup, names, comments,
// charts, the chart sheet, pictures, the theme and the formats all survive, and that only the
// export's own cells changed.
TEST_F(TemplateTest, EverythingTheTemplateHoldsReachesTheExportedFile) {
    const QString box = ExportFrom(rich);
    ASSERT_TRUE(box.isEmpty()) << box.toStdString();
    // opened holds the workbooks the export opened; a single export yields exactly one.
    ASSERT_EQ(opened.size(), 1);
    const QJsonObject book = Read(opened.back());
    const QJsonArray sheets = book["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 2) << "the template's other sheet";
    const QJsonObject week = sheets[0].toObject(), notes = sheets[1].toObject();
    EXPECT_EQ(week["title"].toString(), "Week");
    EXPECT_EQ(week["orientation"].toString(), "landscape");
    EXPECT_TRUE(week["fitToPage"].toBool());
    EXPECT_EQ(week["fitToWidth"].toInt(-1), 1);
    EXPECT_EQ(week["fitToHeight"].toInt(-1), 0);
    EXPECT_EQ(week["header"].toString(), "Team schedule");
    EXPECT_EQ(week["footer"].toString(), "Page &P of &N");
    // The dollar signs are dropped, so absolute and relative forms of the print-title rows compare
    // equal.
    EXPECT_EQ(week["printTitleRows"].toString().remove('$'), "1:2");
    EXPECT_EQ(week["freezePanes"].toString(), "C3");
    EXPECT_EQ(week["comments"].toObject()["K1"].toArray(), (QJsonArray{"Ask Ann before changing", "Ann"}));
    const QJsonObject values = week["values"].toObject();
    EXPECT_EQ(values["K1"].toString(), "Prepared for the team");
    // B1 and A2 lie in the range the export writes from the grid, while K1 lies outside it and
    // keeps the template's text.
    EXPECT_EQ(values["B1"].toString(), gCells(0, 1).Text()) << "the cells the export writes";
    EXPECT_TRUE(values["A2"].toString().contains(gCells(1, 0).Text()));
    EXPECT_EQ(notes["title"].toString(), "Notes");
    EXPECT_EQ(notes["values"].toObject()["A1"].toString(), "Holidays");
    EXPECT_EQ(notes["values"].toObject()["A2"].toInt(), 42);
    EXPECT_EQ(notes["comments"].toObject()["B2"].toArray(), (QJsonArray{"Checked", "Bob"}));
    const QJsonObject names = book["names"].toObject();
    EXPECT_EQ(names["Rates"].toString(), "Notes!$A$2");
    // The quotes are dropped, so the check holds whether or not the sheet name was quoted.
    EXPECT_EQ(names["Header@0"].toString().remove('\''), "Week!$A$1:$I$1");
    // The sheet order is Week 0, Trend 1, Notes 2, so the chart sheet counts and Notes gets suffix
    // 2, not 1.
    EXPECT_EQ(names["Hours@2"].toString().remove('\''), "Notes!$C$2:$C$5") << "numbered among all sheets";

    // Charts, the chart sheet in its place, the filter, the validation and the conditional formats.
    EXPECT_EQ(book["sheetnames"].toArray(), (QJsonArray{"Week", "Trend", "Notes"}));
    const QJsonArray weekCharts = week["charts"].toArray();
    ASSERT_EQ(weekCharts.size(), 1);
    EXPECT_EQ(weekCharts[0]["type"].toString(), "BarChart");
    EXPECT_EQ(weekCharts[0]["series"].toArray(), (QJsonArray{"'Notes'!$C$2:$C$5"}));
    // Anchor columns count from 0: A is 0, so 10 is K.
    EXPECT_EQ(weekCharts[0]["anchor"].toInt(-1), 10) << "column K";
    EXPECT_TRUE(book["pngSizes"].toArray().contains(QJsonArray{8, 8})) << "the picture beside the chart";
    // Compared with the template read directly, so the same theme data must reach the output.
    EXPECT_EQ(book["themes"].toArray(), Read(rich)["themes"].toArray())
        << "the template's theme, for the charts";
    const QJsonArray notesCharts = notes["charts"].toArray();
    ASSERT_EQ(notesCharts.size(), 1) << "on a sheet without pictures";
    EXPECT_EQ(notesCharts[0]["type"].toString(), "PieChart");
    EXPECT_EQ(notesCharts[0]["series"].toArray(), (QJsonArray{"'Notes'!$C$2:$C$5"}));
    // Column E counts as 4 from A at 0.
    EXPECT_EQ(notesCharts[0]["anchor"].toInt(-1), 4) << "column E";
    const QJsonArray chartSheets = book["chartsheets"].toArray();
    ASSERT_EQ(chartSheets.size(), 1);
    EXPECT_EQ(chartSheets[0]["title"].toString(), "Trend");
    const QJsonArray trend = chartSheets[0]["charts"].toArray();
    ASSERT_EQ(trend.size(), 1);
    EXPECT_EQ(trend[0]["type"].toString(), "LineChart");
    EXPECT_EQ(trend[0]["series"].toArray(), (QJsonArray{"'Notes'!$C$2:$C$5"}));
    EXPECT_EQ(week["autoFilter"].toString(), "K1:M20");
    EXPECT_EQ(book["filterNames"].toArray().size(), 1);
    // localSheetId 0 ties the filter's hidden name to the first sheet, Week.
    EXPECT_TRUE(book["filterNames"][0].toString().contains("localSheetId=\"0\""))
        << "the filter's hidden name";
    EXPECT_TRUE(book["filterNames"][0].toString().contains("'Week'!$K$1:$M$20"));
    EXPECT_EQ(week["validations"].toArray(),
              (QJsonArray{QJsonObject{{"type", "list"}, {"formula1", "\"Yes,No\""}, {"sqref", "M2:M20"}}}));
    const QJsonArray formats = notes["conditionalFormats"].toArray();
    ASSERT_EQ(formats.size(), 2);
    EXPECT_EQ(formats[0].toObject(), (QJsonObject{{"range", "C2:C5"},
                                                  {"type", "cellIs"},
                                                  {"operator", "greaterThan"},
                                                  {"formula", QJsonArray{"7"}},
                                                  {"fill", "FFFF0000"},
                                                  {"colors", QJsonArray{}}}));
    EXPECT_EQ(formats[1].toObject(), (QJsonObject{{"range", "A2:A9"},
                                                  {"type", "colorScale"},
                                                  {"operator", QJsonValue::Null},
                                                  {"formula", QJsonArray{}},
                                                  {"fill", QJsonValue::Null},
                                                  {"colors", QJsonArray{"FFF8696B", "FF63BE7B"}}}));
}

// A picture format that Qt reads but the workbook writer does not must reach the output converted
// to PNG, and no part may stay in its old format.
TEST_F(TemplateTest, APictureQtReadsIsTurnedIntoPng) {
    // A picture in the portable pixmap format: Qt reads it, the workbook writer does not.
    const QString ppm = Part("logo.ppm", QByteArray("P6\n2 2\n255\n") + QByteArray(12, '\x40'));
    // Made from the fixture's templatePath rather than the rich template.
    const QString path = Made("Ppm.xltx", "media", templatePath, {ppm});
    const QString box = ExportFrom(path);
    ASSERT_TRUE(box.isEmpty()) << box.toStdString();
    ASSERT_EQ(opened.size(), 1);
    const QJsonArray media = Read(opened.back())["media"].toArray();
    ASSERT_FALSE(media.isEmpty());
    // Every picture part in the output must be PNG or GIF; the PPM must not survive as it was.
    for (const QJsonValue& m : media)
        EXPECT_TRUE(m.toString().endsWith(".png") || m.toString().endsWith(".gif"))
            << m.toString().toStdString();
    EXPECT_TRUE(media.contains(QJsonValue("xl/media/image1.png"))) << "the template's picture, as PNG";
}

// One template that must be refused: the part replaced, its new content with %1 where the
// worksheet head goes, and a text the message must contain.
struct RefusedCase {
    const char* name;
    const char* part;     // replaced in the template; "" for the picture
    const char* content;  // the part's new text, or the picture's bytes
    const char* expected; // in the message besides the template's path and the part
};

// Runs the refusal test once for each RefusedCase, on top of the template fixture.
class TemplateRefusedTest : public TemplateTest, public ::testing::WithParamInterface<RefusedCase> {};

// Put in at %1 of a case's content, so sheet cases only spell out what follows the root element.
const char* kSheetHead = "<?xml version=\"1.0\"?>\n"
                         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">\n";

// Each damaged template must be refused with an Error 1004 box that names Launch_Excel, the
// template's path, the part and the case's text. No progress window may open and no file may be
// written.
TEST_P(TemplateRefusedTest, BeforeTheWalkWithTheMessageNamingTemplateAndPart) {
    const RefusedCase& c = GetParam();
    const QString content = QString::fromUtf8(c.content).arg(QString::fromLatin1(kSheetHead));
    const QString made = env.Path(QStringLiteral("%1.xltx").arg(c.name));
    QString part = QString::fromLatin1(c.part);
    // An empty part selects the picture case: the content bytes are added as a picture, and the
    // refused part is then the GIF name.
    if (part.isEmpty()) {
        Tool({"media", templatePath, made, Part("picture.bin", content.toLatin1())});
        part = "xl/media/image1.gif";
    } else {
        // Otherwise the named part of the rich template is replaced with the case's text.
        Tool({"replace", rich, made, part, Part("part.xml", content.toUtf8())});
    }
    const QString box = ExportFrom(made);
    EXPECT_TRUE(box.startsWith("Error 1004: ")) << box.toStdString();
    EXPECT_TRUE(box.contains("Launch_Excel")) << box.toStdString();
    EXPECT_TRUE(box.contains(made)) << box.toStdString();
    EXPECT_TRUE(box.contains(part)) << box.toStdString();
    EXPECT_TRUE(box.contains(QString::fromUtf8(c.expected))) << box.toStdString();
    // launches stays empty because the refusal comes before the walk, which is what opens the
    // progress window.
    EXPECT_TRUE(launches.isEmpty()) << "refused before the walk: no progress window";
    EXPECT_TRUE(FilesInHome().isEmpty()) << FilesInHome().join(", ").toStdString();
}

// Each case's name becomes its test name. Row 1048577 is one past the last row 1048576, and XFE is
// one past the last column XFD. The malformed cases end an element that was never closed.
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateRefusedTest,
    ::testing::Values(
        RefusedCase{"MalformedSheet", "xl/worksheets/sheet1.xml",
                    "%1<sheetData>\n<row r=\"1\"><c r=\"A1\"><v>1</v></row>\n</sheetData></worksheet>",
                    "not well-formed XML (line 4"},
        RefusedCase{"MalformedStyles", "xl/styles.xml", "<styleSheet><fonts><font></fonts>", "line 1"},
        RefusedCase{
            "ColumnLettersPastTheSheet", "xl/worksheets/sheet1.xml",
            "%1<sheetData><row r=\"1\"><c r=\"AAAAAAAAAAAAAAAAAAAAAAAAAA1\" t=\"inlineStr\"><is><t>x</t>"
            "</is></c></row></sheetData></worksheet>",
            "AAAAAAAAAAAAAAAAAAAAAAAAAA1\" outside the sheet"},
        RefusedCase{"RowPastTheSheet", "xl/worksheets/sheet1.xml",
                    "%1<sheetData><row r=\"1\"><c r=\"A1048577\"><v>1</v></c></row></sheetData></worksheet>",
                    "A1048577\" outside the sheet"},
        RefusedCase{"MergedRangePastTheSheet", "xl/worksheets/sheet1.xml",
                    "%1<sheetData/><mergeCells><mergeCell ref=\"A1:XFE2\"/></mergeCells></worksheet>",
                    "XFE2\" outside the sheet"},
        RefusedCase{"ValidationRangePastTheSheet", "xl/worksheets/sheet1.xml",
                    "%1<sheetData/><dataValidations count=\"1\"><dataValidation type=\"list\" "
                    "sqref=\"M2:M9 A1:XFE2\"><formula1>\"a\"</formula1></dataValidation></dataValidations>"
                    "</worksheet>",
                    "XFE2\" outside the sheet"},
        RefusedCase{"MalformedChart", "xl/charts/chart1.xml",
                    "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
                    "<c:chart></c:chartSpace>",
                    "not well-formed XML (line 1"},
        RefusedCase{"EmfPicture", "", "\x01\x00\x00\x00\x6c\x00\x00\x00 EMF", "cannot be read"}),
    [](const auto& info) { return std::string(info.param.name); });

// The process's address space capped at what it has now and 1.5 GB more, for one scope: an
// allocation of what a template declares fails instead of passing unnoticed in virtual memory.
class AddressSpaceCap {
public:
    // Reads the process's current virtual size from /proc/self/status, in KB, and sets the soft
    // address-space limit to that size plus 1.5 GB. 3 << 29 is 3 × 512 MiB, which is 1610612736
    // bytes.
    AddressSpaceCap() {
        getrlimit(RLIMIT_AS, &saved_);
        QFile status("/proc/self/status");
        long vmKb = 0;
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:")) vmKb = line.mid(7).trimmed().split(' ').value(0).toLong();
        rlimit cap = saved_;
        cap.rlim_cur = rlim_t(vmKb) * 1024 + (rlim_t(3) << 29);
        // The limit is set only when VmSize was read, and only when it stays below a finite hard
        // limit, since the soft limit cannot go above the hard one.
        if (vmKb > 0 && (saved_.rlim_max == RLIM_INFINITY || cap.rlim_cur < saved_.rlim_max))
            setrlimit(RLIMIT_AS, &cap);
    }
    // Restores the saved limits when the scope ends, so Read and the tool run without the cap.
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &saved_); }
    // Not copyable, so the saved limits are restored exactly once.
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
    rlimit saved_{};
};

// A sheet that unpacks to 300 MB from a few hundred KB is refused, quickly, without taking the
// memory; a small file whose sheet declares 4 GB is read for what it holds.
TEST_F(TemplateTest, WhatATemplateUnpacksToIsCappedAndNeverAllocatedByItsDeclaredSize) {
    // The tool packs the sheet so it unpacks to 300 MB. The checks below make sure the file stays
    // small, so what matters is the unpacked size and not the file size.
    const QString bomb = Made("Bomb.xltx", "bomb", rich, {"xl/worksheets/sheet1.xml", "300"});
    // 2 << 20 bytes is 2 MiB.
    ASSERT_LT(QFileInfo(bomb).size(), 2 << 20);
    // 4294967280 is 2^32 − 16: a declared size that does not fit in 32 bits once a little is
    // added.
    const QString declared =
        Made("Declared.xltx", "declare", rich, {"xl/worksheets/sheet1.xml", "4294967280"});
    // 64 << 10 bytes is 64 KiB.
    ASSERT_LT(QFileInfo(declared).size(), 64 << 10);

    const long before = PeakKilobytes();
    QElapsedTimer t;
    t.start();
    QString box;
    {
        // The cap covers only the export, so a reader that allocates by the declared size fails
        // inside it instead of passing in virtual memory.
        const AddressSpaceCap cap;
        box = ExportFrom(bomb);
    }
    // The refusal must come within 20 s.
    EXPECT_LT(t.elapsed(), 20000);
    // 200 × 1024 KB is 200 MB, below the 300 MB the sheet unpacks to, so unpacking it in full
    // would break the bound. The check runs only without a sanitizer.
    if (kPlainAllocator) {
        EXPECT_LT(PeakKilobytes() - before, 200 * 1024) << "peak memory grew, in KB";
    }
    EXPECT_TRUE(box.startsWith("Error 1004: ")) << box.toStdString();
    // 64 MB is the cap named in the message; the 300 MB sheet is far over it.
    EXPECT_TRUE(box.contains("\"" + bomb +
                             "\" is refused: its part \"xl/worksheets/sheet1.xml\" unpacks to more "
                             "than 64 MB"))
        << box.toStdString();
    EXPECT_TRUE(launches.isEmpty());

    {
        const AddressSpaceCap cap;
        box = ExportFrom(declared);
    }
    // The small file with the 4 GB declaration exports without any box, and its K1 text comes
    // through.
    EXPECT_TRUE(box.isEmpty()) << box.toStdString();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(Read(opened.back())["sheets"].toArray()[0].toObject()["values"].toObject()["K1"].toString(),
              "Prepared for the team");
}

// Palette indexes outside the palette are no colour: not a read outside it, and not a colour
// read from whatever lies beside it.
TEST_F(TemplateTest, AFillOfAnIndexOutsideThePaletteIsNoFill) {
    // Fill 2 names palette index −100000000 and fill 3 names −3, both below the palette. Cell
    // format 1 uses fill 2 and cell format 2 uses fill 3.
    const char* styles =
        "<?xml version=\"1.0\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"4\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor indexed=\"-100000000\"/></patternFill></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor indexed=\"-3\"/></patternFill></fill></fills>"
        "<borders count=\"1\"><border/></borders>"
        "<cellXfs count=\"3\"><xf fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "<xf fontId=\"0\" fillId=\"2\" borderId=\"0\"/><xf fontId=\"0\" fillId=\"3\" "
        "borderId=\"0\"/></cellXfs>"
        "</styleSheet>";
    // K1 takes style 1, the far index, and L1 takes style 2, the near one.
    const QString sheet =
        QString::fromLatin1(kSheetHead) +
        "<sheetData><row r=\"1\"><c r=\"K1\" s=\"1\" t=\"inlineStr\"><is><t>far</t></is></c>"
        "<c r=\"L1\" s=\"2\" t=\"inlineStr\"><is><t>near</t></is></c></row></sheetData>"
        "</worksheet>";
    // Two replacements in a row: first the styles of the rich template, then the sheet of the
    // result.
    const QString withStyles =
        Made("Styles.xltx", "replace", rich, {"xl/styles.xml", Part("styles.xml", styles)});
    const QString path = Made("Palette.xltx", "replace", withStyles,
                              {"xl/worksheets/sheet1.xml", Part("sheet1.xml", sheet.toUtf8())});
    const QString box = ExportFrom(path);
    ASSERT_TRUE(box.isEmpty()) << box.toStdString();
    ASSERT_EQ(opened.size(), 1);
    const QJsonObject week = Read(opened.back())["sheets"].toArray()[0].toObject();
    EXPECT_EQ(week["values"].toObject()["K1"].toString(), "far");
    // Both cells must come out with no fill rather than any colour.
    EXPECT_TRUE(week["fills"].toObject()["K1"].isNull()) << "no fill";
    EXPECT_TRUE(week["fills"].toObject()["L1"].isNull()) << "no fill";
}

} // namespace
