// The export of the grid into a workbook, read back from the produced .xlsx: where each grid cell
// lands, its text, colours, borders and icon, the extra-field lines, the palette, the template's
// own content, the progress hand-over, and the paths that must write no file.
#include "platform/runtime/Numbers.h"
#include "platform/runtime/TextForms.h"
#include "schedule/Colors.h"
#include "tests/output/ExportFixture.h"
#include "tests/output/SyncCounter.h"
#include <QFileInfo>
#include <sys/stat.h>

using namespace kvtest;
using modExcel::gExcelApp;
using modExcel::gExcelBook;

namespace {

// Six spaces that the export puts before the text of every cell below the title row, as the
// expectations below show; title-row cells get none.
const QString kSix = "      ";

// A week of seven days for two users with one call and one cleared meeting, a holiday on the
// Wednesday, and the user's current cell set, so each test can check that the export puts that
// cell back.
class ExportWeekTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        // Two slots per user and cleared activities shown, which give the grid its five rows and
        // let the cleared meeting appear.
        WriteSetting("Slots", "SlotsCount", "2");
        WriteSetting("Filter", "ShowCleared", "1");
        ann = AddUser("Ann");
        bob = AddUser("Bob");
        // The same phone number is stored under two field codes; the phone rules test expects code
        // 35 without the "+1" and code 28 with it.
        acme = AddContact("Ann Smith", "Acme",
                          {{27, "1 Main St"},
                           {30, "Paris"},
                           {31, "IDF"},
                           {35, "+1 (555) 123-4567"},
                           {28, "+1 (555) 123-4567"}});
        zed = AddContact("Zed Jones", "Zed Ltd", {{30, "Lyon"}});
        // Colour 0xFF is stored in the BGR order of a Long; the export must show it as font colour
        // 0xFF0000.
        call = AddActivity({.user = ann, .contact = acme, .start = At(kMonday, 8, 0), .color = 0xFF});
        meeting = AddActivity({.user = bob,
                               .contact = zed,
                               .start = At(kMonday + 1, 9, 0),
                               .type = act::actyMeeting,
                               .priority = act::priHigh,
                               .cleared = true});
        // A holiday file whose one entry falls on the Wednesday of the week, the column the
        // background checks expect in gColor3.
        QFile f(gHolidaysFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Holidays]\r\n1/17/2024=Team day\r\n");
        f.close();
        // The list is read again so the holiday just written is used by the build below.
        gHolidayList = Get_Holidays();
        Build(7, kMonday, {"Ann", "Bob"});
        Refresh_Data(main);
        // Five rows and nine columns: the title row, two slots for each of two users, then the
        // time column, the user column and seven days.
        ASSERT_EQ(grid->Rows(), 5);
        ASSERT_EQ(grid->Cols(), 9);
        monday = GetDayCol(kMonday);
        ASSERT_EQ(CellOf(call), std::pair(1, monday));
        ASSERT_EQ(CellOf(meeting), std::pair(4, monday + 1));
        // A cell outside both activities, made current so each test can check that the export puts
        // it back.
        userCell = gCells.Ref(2, monday);
        gCurrentCell = userCell;
    }

    // Turns a colour setting string into the RGB value the read-back style holds; for "&HFF", CLng
    // gives 0xFF and the swap gives 0xFF0000.
    static std::uint32_t Rgb(const QString& color) { return sheet::BgrToRgb(rt::CLng(color)); }
    static QByteArray IconBytes(const char* name) {
        QFile f(BuildProgramFolder() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Pictures are matched by their anchor cell in the sheet's 1-based rows and columns; the first
    // match wins and nullptr means none.
    static const sheet::Picture* PictureAt(const sheet::SheetData& s, int row, int col) {
        for (const auto& p : s.pictures)
            if (p.row == row && p.col == col) return &p;
        return nullptr;
    }

    QString ann, bob, acme, zed, call, meeting;
    int monday = 0;
    std::shared_ptr<clsMsgSchedCell> userCell;
};

TEST_F(ExportWeekTest, OneRowPerUserWithDateRowAndTimeColumnFromA1) {
    ScriptedMsgBoxes boxes;
    Export({});
    // The streamed prompt is built only when the assertion fails, that is when there is a box, so
    // front() has an element.
    ASSERT_EQ(boxes.Count(), 0) << boxes.Calls().front().prompt.toStdString();
    const sheet::SheetData s = Produced();

    // Grid column 0 in A, the user column in B, the seven days in C to I; the title row in row 1
    // without leading blanks; every grid row below in the next sheet row.
    struct Expect {
        int row, col;
        QString text;
    };
    // Grid column c lands in sheet column c + 1 and grid row r in sheet row r + 1, since the
    // export starts at A1.
    const Expect cells[] = {
        {1, 1, gCells(0, 0).Text()},
        {1, 3, gCells(0, 2).Text()},
        {1, monday + 1, gCells(0, monday).Text()},
        {2, 1, kSix + gCells(1, 0).Text()},
        {2, 2, kSix + "Ann"},
        {3, 2, kSix + "Bob"},
        {2, monday + 1, kSix + "Acme"},
        {5, monday + 2, kSix + "Zed Ltd"},
        {3, monday + 1, kSix},
        {5, 9, kSix},
    };
    // Every exported cell wraps text and is framed on all four sides, empty ones included.
    for (const Expect& e : cells) {
        const sheet::Cell* c = s.Find(e.row, e.col);
        ASSERT_NE(c, nullptr) << e.row << "," << e.col;
        EXPECT_EQ(c->text, e.text) << e.row << "," << e.col;
        EXPECT_TRUE(c->style.wrap);
        EXPECT_EQ(c->style.border, (std::array<int, 4>{1, 1, 1, 1})) << e.row << "," << e.col;
    }
    EXPECT_FALSE(gCells(0, monday).Text().isEmpty());
    // Column J stays empty: the nine grid columns fill A to I.
    EXPECT_EQ(s.Find(1, 10), nullptr) << "nothing right of the grid";
    EXPECT_EQ(s.Find(6, 1), nullptr) << "nothing below the grid";

    // Cleared activities struck through; the rest not.
    EXPECT_TRUE(s.Find(5, monday + 2)->style.strike);
    EXPECT_FALSE(s.Find(2, monday + 1)->style.strike);

    // Backgrounds by the records' indexes: bands, the holiday column, none in the title row.
    const int wednesday = GetDayCol(kMonday + 2);
    // Fill comes from the palette entry chosen by record: gColor0 and gColor1 for the two users'
    // bands, gColor3 over the whole holiday column.
    EXPECT_EQ(s.Find(2, monday + 1)->style.fillRgb, Rgb(gColor0));
    EXPECT_EQ(s.Find(4, monday + 1)->style.fillRgb, Rgb(gColor1));
    EXPECT_EQ(s.Find(2, wednesday + 1)->style.fillRgb, Rgb(gColor3));
    EXPECT_EQ(s.Find(4, wednesday + 1)->style.fillRgb, Rgb(gColor3));
    EXPECT_FALSE(s.Find(1, monday + 1)->style.fillRgb.has_value());
    EXPECT_NE(gColor0, gColor1);

    // Text colours: user names in Color4, the activity's own colour (red &HFF), the time column
    // and the user column's title untouched.
    EXPECT_EQ(s.Find(2, 2)->style.fontRgb, Rgb(gColor4));
    // The call's own colour, swapped from BGR to RGB.
    EXPECT_EQ(s.Find(2, monday + 1)->style.fontRgb, 0xFF0000u);
    EXPECT_FALSE(s.Find(2, 1)->style.fontRgb.has_value());
    EXPECT_FALSE(s.Find(1, 2)->style.fontRgb.has_value());

    // Column widths: twips over 72; the hidden days off stay hidden.
    for (int c = 0; c < grid->Cols(); ++c)
        EXPECT_NEAR(s.columnWidths.at(c + 1), grid->ColWidth(c) / 72.0, 0.15) << c;

    // Icons at their cells, 1.5 points down; the template's own picture where it was.
    const sheet::Picture* callIcon = PictureAt(s, 2, monday + 1);
    ASSERT_NE(callIcon, nullptr);
    EXPECT_DOUBLE_EQ(callIcon->yOffset, 1.5);
    EXPECT_EQ(callIcon->data, IconBytes("call.gif"));
    const sheet::Picture* meetingIcon = PictureAt(s, 5, monday + 2);
    ASSERT_NE(meetingIcon, nullptr);
    EXPECT_EQ(meetingIcon->data, IconBytes("meeting.gif"));
    const sheet::Picture* logo = PictureAt(s, 4, 11);
    ASSERT_NE(logo, nullptr);
    EXPECT_DOUBLE_EQ(logo->yOffset, 0);
    // Two activity icons and the template's logo; an empty cell adds none.
    EXPECT_EQ(s.pictures.size(), 3u);
    for (const auto& p : s.pictures)
        EXPECT_NE(p.row, 1) << "no icon in the title row";

    // The template's own content under what the export wrote.
    ASSERT_NE(s.Find(1, 11), nullptr);
    EXPECT_EQ(s.Find(1, 11)->text, "Prepared for the team");
    EXPECT_TRUE(s.Find(1, 11)->style.italic);
    EXPECT_EQ(s.merged, (std::vector<sheet::MergedRange>{{2, 11, 2, 12}}));
    EXPECT_DOUBLE_EQ(s.rowHeights.at(1), 20);
    EXPECT_EQ(s.name, "Week");
}

TEST_F(ExportWeekTest, TheHandOverTheFileAndTheStateAfterANormalEnd) {
    ScriptedMsgBoxes boxes;
    // The template's bytes before any export, to prove afterwards that exporting never writes it.
    const QByteArray templateBefore = [&] {
        QFile f(templatePath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Export({});
    Export({});
    EXPECT_EQ(boxes.Count(), 0);

    EXPECT_EQ(Exporting("Progress"), "100");
    EXPECT_EQ(Exporting("End"), "1");
    EXPECT_EQ(Exporting("Stopped"), "<none>");
    // The shell handler records each start of _zorvel under that bare name, one per export.
    EXPECT_EQ(launches.count("_zorvel"), 2);

    // Two new files in the documents folder, named after the week; opened in turn.
    const QString base =
        QString("Kalvendo %1 to %2")
            .arg(gFirstDate.Date().toString("yyyy-MM-dd"), gLastDate.Date().toString("yyyy-MM-dd"));
    // QDir sorts names, and " (2).xlsx" comes before ".xlsx" because a space sorts before a dot;
    // the second export of the same week gets the " (2)" suffix.
    EXPECT_EQ(FilesInHome(), (QStringList{"Documents/" + base + " (2).xlsx", "Documents/" + base + ".xlsx"}));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(QFileInfo(opened[0]).fileName(), base + ".xlsx");
    EXPECT_EQ(QFileInfo(opened[1]).fileName(), base + " (2).xlsx");
    EXPECT_TRUE(QFileInfo(opened[0]).permissions() & QFileDevice::ReadGroup)
        << "an ordinary document, as umask has it";
    QFile t(templatePath);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), templateBefore) << "the template is never written";

    EXPECT_EQ(gCurrentCell, userCell) << "the user's current cell is back";
    // After a normal end the application object is released, while the last workbook stays open.
    EXPECT_EQ(gExcelApp, nullptr);
    ASSERT_NE(gExcelBook, nullptr);
    EXPECT_TRUE(gExcelBook->IsOpen());
}

TEST_F(ExportWeekTest, TheProgressOfEveryCellIsNotSyncedToDisk) {
    // A store of its own, opened through the counting layer.
    const QByteArray previous = qgetenv("KALVENDO_REGISTRY");
    SyncCounter counter;
    // Points CRegSettings at a fresh store in the test folder; the save below creates it, so its
    // creation falls before the baseline count.
    qputenv("KALVENDO_REGISTRY", QFile::encodeName(env.Path("progress.sqlite")));
    CRegSettings().SaveSetting("Exporting", "Progress", "");
    const int before = counter.Syncs();
    Export({});
    Export({});
    // 45 grid cells per export times two exports makes 90 progress writes, of which at most four
    // may end in a sync.
    const int syncs = counter.Syncs() - before;
    qputenv("KALVENDO_REGISTRY", previous);
    // The test's own store never got a Progress key, so every progress write went to the private
    // store.
    EXPECT_EQ(Exporting("Progress"), "<none>") << "back on the test's store";
    // 90 cells wrote their progress; only the store's occasional checkpoints sync.
    EXPECT_LE(syncs, 4);
}

TEST_F(ExportWeekTest, WithoutADocumentsFolderTheHomeFolderTakesIt) {
    // With no Documents folder the file goes straight into the home folder.
    ASSERT_TRUE(QDir(home + "/Documents").removeRecursively());
    Export({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0]).absolutePath(), QFileInfo(home).absoluteFilePath());
}

// The folder the export would write into cannot take a new file: one box, before the walk, names
// that folder and why, and no file is written there or anywhere else (the home folder is taken
// only when there is no documents folder at all).
enum class Unusable { DocumentsReadOnly, DocumentsIsTheProgramFolder, NoDocumentsAndHomeReadOnly };
// One way to make the target folder unusable; name becomes the test's name through the lambda
// below, and described is the word the box must use.
struct FolderCase {
    const char* name;
    Unusable how;
    const char* described; // "documents" or "home"
};

class ExportFolderTest : public ExportWeekTest, public ::testing::WithParamInterface<FolderCase> {
protected:
    // Makes the case's folder unusable and returns it with the reason the box is to give.
    std::pair<QString, QString> MakeUnusable() {
        const QString docs = home + "/Documents";
        switch (GetParam().how) {
        case Unusable::DocumentsReadOnly: {
            // UnwritableFolder and SetDocumentsFolder come from the fixture; the folder returned
            // is the one the box must name.
            const QString folder = UnwritableFolder(docs);
            SetDocumentsFolder(home + "/.config", folder);
            return {folder, WhyNot(folder)};
        }
        case Unusable::DocumentsIsTheProgramFolder:
            // The icons are copied so that the export, with its program folder pointed here, still
            // finds them and fails only on the folder rule.
            for (const char* icon : {"call.gif", "meeting.gif"})
                QFile::copy(BuildProgramFolder() + "/" + icon, docs + "/" + icon);
            rt::SetProgramFolderForTesting(docs);
            return {docs, "it is the program folder, which is only read"};
        case Unusable::NoDocumentsAndHomeReadOnly: {
            QDir(docs).removeRecursively();
            const QString folder = UnwritableFolder(home);
            // HOME now names the unwritable folder, and with Documents removed the export must
            // fall back to it.
            qputenv("HOME", QFile::encodeName(folder));
            return {folder, WhyNot(folder)};
        }
        }
        return {};
    }
    // What the system says to a new file there, found without the program's code.
    static QString WhyNot(const QString& folder) {
        QFile f(folder + "/made-by-the-test");
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            f.remove();
            return "<the folder takes files>";
        }
        return f.errorString();
    }
};

TEST_P(ExportFolderTest, IsNamedWithWhyAndNothingIsWrittenAnywhere) {
    const auto [folder, why] = MakeUnusable();
    const QStringList before = FilesInHome();
    ScriptedMsgBoxes boxes;
    Export({});
    ASSERT_EQ(boxes.Count(), 1);
    // The box must come from the folder check in Launch_Excel, before the walk begins.
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in modExcel: Sub Launch_Excel - Line # 35");
    const QString expected =
        QStringLiteral("The exported workbook cannot be written into the %1 folder \"%2\": %3.")
            .arg(GetParam().described, folder, why);
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains(expected))
        << boxes.Calls()[0].prompt.toStdString() << "\nwanted: " << expected.toStdString();
    EXPECT_TRUE(launches.isEmpty()) << "no progress window for an export that never began";
    EXPECT_TRUE(opened.isEmpty());
    // HOME is set back before the remaining checks.
    qputenv("HOME", QFile::encodeName(home));
    EXPECT_EQ(FilesInHome(), before);
    EXPECT_EQ(gExcelApp, nullptr);
    EXPECT_EQ(gCurrentCell, userCell);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ExportFolderTest,
    ::testing::Values(FolderCase{"DocumentsReadOnly", Unusable::DocumentsReadOnly, "documents"},
                      FolderCase{"DocumentsIsTheProgramFolder", Unusable::DocumentsIsTheProgramFolder,
                                 "documents"},
                      FolderCase{"NoDocumentsAndHomeReadOnly", Unusable::NoDocumentsAndHomeReadOnly, "home"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportWeekTest, ABinaryTemplateEndsTheExportWithABoxNamingItsFormat) {
    Export({});
    // Kept to show that a refused template leaves the previous export's workbook in place.
    const auto lastBook = gExcelBook;
    ASSERT_NE(lastBook, nullptr);
    launches.clear();
    const QStringList before = FilesInHome();
    templatePath = env.Path("Old.xlt");
    QFile old(templatePath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Eight header bytes followed by 504 zero bytes, 512 bytes in all; the box must name it as the
    // binary format.
    old.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    old.close();
    ScriptedMsgBoxes boxes;
    Export({});
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in modExcel: Sub Launch_Excel - Line # 40");
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains("binary Excel 97-2003 format (.xlt)"))
        << boxes.Calls()[0].prompt.toStdString();
    EXPECT_TRUE(launches.isEmpty()) << "no progress window for an export that never began";
    EXPECT_EQ(FilesInHome(), before);
    EXPECT_EQ(gExcelApp, nullptr);
    EXPECT_EQ(gExcelBook, lastBook) << "the last export's workbook stays";
    EXPECT_TRUE(lastBook->IsOpen());
    EXPECT_EQ(gCurrentCell, userCell);
}

TEST_F(ExportWeekTest, TimeColumnLeftOutFromC) {
    // With no time column the user column lands in C: grid column c goes to sheet column c + 2,
    // and columns A and B stay empty.
    Export({.timeCol = false, .col = "C"});
    const sheet::SheetData s = Produced();
    EXPECT_EQ(s.Find(2, 3)->text, kSix + "Ann");
    EXPECT_EQ(s.Find(2, monday + 2)->text, kSix + "Acme");
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 5; ++r)
            EXPECT_EQ(s.Find(r, c), nullptr) << r << "," << c;
    // Only (Cols - 1) x Rows cells were visited.
    EXPECT_EQ(Exporting("Progress"), QString::number(8.0 * 5 * 100 / 45, 'g', 15));
}

TEST_F(ExportWeekTest, ExtraFieldLinesWithTheDefaultFieldRows) {
    // The label is put before the second extra line's text, as in "City:Paris, IDF".
    WriteSetting("Fields", "Label2", "City:");
    Export({.extraFields = true});
    // With the default field rows the export uses three extra lines below each cell's own line.
    EXPECT_EQ(modExcel::gExportLineCount, 3);
    const sheet::SheetData s = Produced();
    // Row 1 the titles; every grid row from 1 takes four sheet rows.
    const int acmeRow = 2, zedRow = 2 + 3 * 4, c = monday + 1;
    struct Line {
        int row, col;
        QString text;
        bool bold;
        std::array<int, 4> border; // left, top, bottom, right
    };
    // A block's first line is bold with a top border and its last has a bottom border; only the
    // outer lines close the frame.
    const Line lines[] = {
        {acmeRow, c, kSix + "Acme", true, {1, 1, 0, 1}},
        {acmeRow + 1, c, "1 Main St", false, {1, 0, 0, 1}},
        {acmeRow + 2, c, "City:Paris, IDF", false, {1, 0, 0, 1}},
        {acmeRow + 3, c, "(555) 123-4567", false, {1, 0, 1, 1}},
        {zedRow, c + 1, kSix + "Zed Ltd", true, {1, 1, 0, 1}},
        {zedRow + 1, c + 1, "", false, {1, 0, 0, 1}},
        {zedRow + 2, c + 1, "City:Lyon", false, {1, 0, 0, 1}}, // no separator for the empty state
        {zedRow + 3, c + 1, "", false, {1, 0, 1, 1}},
        // An empty cell and the user column: three empty framed lines.
        {acmeRow + 4, c, kSix, true, {1, 1, 0, 1}},
        {acmeRow + 5, c, "", false, {1, 0, 0, 1}},
        {acmeRow + 7, c, "", false, {1, 0, 1, 1}},
        {acmeRow, 2, kSix + "Ann", true, {1, 1, 0, 1}},
        {acmeRow + 2, 2, "", false, {1, 0, 0, 1}},
        {acmeRow + 3, 2, "", false, {1, 0, 1, 1}},
        {1, c, gCells(0, monday).Text(), true, {1, 1, 0, 1}},
    };
    for (const Line& l : lines) {
        const sheet::Cell* cell = s.Find(l.row, l.col);
        ASSERT_NE(cell, nullptr) << l.row << "," << l.col;
        EXPECT_EQ(cell->text, l.text) << l.row << "," << l.col;
        EXPECT_EQ(cell->style.bold, l.bold) << l.row << "," << l.col;
        EXPECT_EQ(cell->style.border, l.border) << l.row << "," << l.col;
    }
    // Grid row 4 starts at 14 and ends at 17, so row 18 is empty and row 17 is written.
    EXPECT_EQ(s.Find(2 + 4 * 4, c), nullptr) << "the last grid row ends at sheet row 17";
    EXPECT_NE(s.Find(1 + 4 * 4, c), nullptr);
    EXPECT_NE(PictureAt(s, acmeRow, c), nullptr);
    EXPECT_EQ(PictureAt(s, acmeRow + 1, c), nullptr) << "no icon on extra lines";
}

TEST_F(ExportWeekTest, ActivityPseudoFieldsInExtraLines) {
    const QStringList codes = {"926", "928", "929", "930", "937"};
    // Five field codes, each beginning a new line, and a sixth slot left empty that begins none;
    // five extra lines follow.
    for (int i = 0; i < 6; ++i) {
        WriteSetting("Fields", QString("WeeklyField%1").arg(i), codes.value(i, ""));
        WriteSetting("Fields", QString("WeeklyNewLine%1").arg(i), i < 5 ? "1" : "0");
    }
    Export({.extraFields = true});
    ASSERT_EQ(modExcel::gExportLineCount, 5);
    const sheet::SheetData s = Produced();
    // Each grid row now takes 1 + 5 = 6 sheet rows, so grid row 4 starts at 2 + 3 x 6 = 20.
    const int bobRow = 2 + 3 * 6, c = monday + 2;
    // In order: the meeting's priority, its day, the time of its grid row, its length and its
    // user.
    const QStringList expected = {"High", GetDate(monday + 1), GetTime(4), "60 minutes", "Bob"};
    for (int j = 1; j <= 5; ++j)
        EXPECT_EQ(s.Find(bobRow + j, c)->text, expected[j - 1]) << j;
    // The call's first extra line shows its own priority.
    EXPECT_EQ(s.Find(2 + 1, monday + 1)->text, "Medium");
}

TEST_F(ExportWeekTest, AFirstFieldRowThatBeginsNoLineEndsTheExportBeforeItStarts) {
    Export({});
    const auto lastBook = gExcelBook;
    launches.clear();
    // The first field row no longer begins a line, which Launch_Excel refuses before the walk
    // starts.
    WriteSetting("Fields", "WeeklyNewLine0", "0");
    ScriptedMsgBoxes boxes;
    Export({.extraFields = true});
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in modExcel: Sub Launch_Excel - Line # 30");
    EXPECT_TRUE(launches.isEmpty());
    // Only the file of the first export exists.
    EXPECT_EQ(FilesInHome().size(), 1) << "the first export's file alone";
    EXPECT_EQ(gExcelApp, nullptr);
    EXPECT_EQ(gExcelBook, lastBook) << "the last export's workbook stays";
    EXPECT_TRUE(gExcelBook->IsOpen());
    EXPECT_EQ(gCurrentCell, userCell);
}

TEST_F(ExportWeekTest, CancelAfterTheFirstCellWritesNoFile) {
    // Stops the export as soon as the progress window starts, so the walk ends after its first
    // cell.
    onProgressStart = [] { CRegSettings().SaveSetting("Exporting", "Stopped", "1"); };
    std::shared_ptr<sheet::Workbook> book;
    Export({});
    // One cell of 45: 100 / 45 gives 2.222...
    EXPECT_EQ(Exporting("Progress"), QString::number(100.0 / 45, 'g', 15));
    EXPECT_EQ(Exporting("End"), "<none>");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(FilesInHome().isEmpty()) << FilesInHome().join(", ").toStdString();
    EXPECT_EQ(gExcelApp, nullptr);
    EXPECT_EQ(gExcelBook, nullptr);
    EXPECT_EQ(gCurrentCell, userCell);
}

// Writing the workbook takes seconds with a large template, and Cancel is still offered: a cancel
// is heard at every stop point of the writing up to the last, which comes when the workbook is
// whole under its hidden name, just before it gets its name. It writes no file, not even a hidden
// one, and nothing is opened.
TEST_F(ExportWeekTest, CancelWhileTheWorkbookIsWrittenWritesNoFile) {
    const QString docs = home + "/Documents";
    int points = 0;
    QByteArray hiddenAtLast;
    // Records the last stop point reached and the content of the one hidden export file at that
    // moment; with no such file, or more than one, the empty name fails to open and leaves an
    // empty array.
    ExportFile::SetStopPointHookForTesting([&](int point) {
        points = point;
        const QStringList hidden = QDir(docs).entryList({".kalvendo-export-*"}, QDir::Files | QDir::Hidden);
        QFile f(hidden.size() == 1 ? docs + "/" + hidden[0] : QString());
        hiddenAtLast = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    });
    Export({});
    ASSERT_EQ(opened.size(), 1);
    // At least two stop points, so the loop below covers more than one.
    ASSERT_GE(points, 2);
    QFile done(opened[0]);
    ASSERT_TRUE(done.open(QIODevice::ReadOnly));
    EXPECT_EQ(hiddenAtLast, done.readAll()) << "at the last stop point the workbook is whole";
    done.close();
    ASSERT_TRUE(QFile::remove(opened[0]));
    opened.clear();

    // Cancels at each stop point in turn, the last one included.
    for (int stopAt = 1; stopAt <= points; ++stopAt) {
        SCOPED_TRACE(stopAt);
        ExportFile::SetStopPointHookForTesting([stopAt](int point) {
            if (point == stopAt) CRegSettings().SaveSetting("Exporting", "Stopped", "1");
        });
        ScriptedMsgBoxes boxes;
        Export({});
        EXPECT_EQ(boxes.Count(), 0);
        // The walk itself finished; only the writing was stopped.
        EXPECT_EQ(Exporting("Progress"), "100") << "the walk was done";
        EXPECT_EQ(Exporting("End"), "<none>");
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(FilesInHome().isEmpty()) << FilesInHome().join(", ").toStdString();
        EXPECT_EQ(gExcelApp, nullptr);
        EXPECT_EQ(gExcelBook, nullptr) << "closed as after a cancel in the walk";
        EXPECT_EQ(gCurrentCell, userCell);
    }
}

TEST_F(ExportWeekTest, AFailureInTheWalkReachesTheCallerAndWritesNoFile) {
    // The workbook closed under the export fails the walk after the first cell.
    std::shared_ptr<sheet::Application> app;
    std::shared_ptr<sheet::Workbook> book;
    // Runs when the progress window starts: turns screen updating off, then closes the workbook
    // under the export, so the next cell's write fails.
    onProgressStart = [&] {
        app = gExcelApp;
        book = gExcelBook;
        app->SetScreenUpdating(false);
        book->Close();
    };
    EXPECT_EQ(ErrorOf([&] { Export({}); }), rt::errAutomation);
    ASSERT_NE(app, nullptr);
    // After the failure the application is released, screen updating is back on, and both globals
    // are cleared.
    EXPECT_FALSE(app->Running()) << "the substitute is released";
    EXPECT_FALSE(book->IsOpen()) << "the half-built workbook is closed";
    EXPECT_TRUE(app->ScreenUpdating());
    EXPECT_EQ(gExcelApp, nullptr);
    EXPECT_EQ(gExcelBook, nullptr);
    EXPECT_EQ(Exporting("End"), "<none>");
    EXPECT_TRUE(FilesInHome().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(gCurrentCell, userCell);
}

TEST_F(ExportWeekTest, AGridThatWouldRunPastTheSheetIsRefusedBeforeTheWalk) {
    struct Case {
        std::int32_t row;
        QString col, limit;
    };
    // Row 1048573 plus the grid's five rows reaches 1048577, one past the last row; the first row
    // is far past it; and "[" is no column letter.
    for (const Case& c :
         {Case{2000000000, "A", "1048576"}, Case{1048573, "A", "1048576"}, Case{1, "[", "16384"}}) {
        ScriptedMsgBoxes boxes;
        Options o;
        o.row = c.row;
        o.col = c.col;
        Export(o);
        ASSERT_EQ(boxes.Count(), 1) << c.row;
        EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in modExcel: Sub Launch_Excel - Line # 85");
        EXPECT_TRUE(boxes.Calls()[0].prompt.contains(c.limit)) << boxes.Calls()[0].prompt.toStdString();
        EXPECT_TRUE(launches.isEmpty()) << "no progress window for an export that never began";
        EXPECT_TRUE(FilesInHome().isEmpty());
    }
}

TEST_F(ExportWeekTest, ACellThatCannotBeWrittenEndsTheWalkWithOneBox) {
    // 20000 twips / 72 is about 278, past the 255 a sheet column can take.
    grid->SetColWidth(3, 20000); // wider than the 255 characters a sheet's column can be
    ScriptedMsgBoxes boxes;
    Export({});
    // The walk stops at the first failing cell instead of reporting each cell of the column.
    ASSERT_EQ(boxes.Count(), 1) << "one box, not one per cell of the column";
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in modExcel: Function Export_Cell - Line # 60");
    EXPECT_EQ(Exporting("End"), "<none>");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(FilesInHome().isEmpty());
    EXPECT_EQ(gExcelApp, nullptr);
    EXPECT_EQ(gExcelBook, nullptr);
    EXPECT_EQ(gCurrentCell, userCell);
}

TEST_F(ExportWeekTest, AMissingIconFileIsReportedOnceAndTheExportGoesOn) {
    // A program folder with every icon but call.gif, and more than one call to export.
    const QString folder = env.Path("program");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"meeting.gif", "todo.gif", "rcall.gif", "rmeeting.gif", "rtodo.gif"})
        ASSERT_TRUE(QFile::copy(BuildProgramFolder() + "/" + name, folder + "/" + name));
    // Two more activities without a type, which the box count shows as calls, so call.gif is
    // needed more than once yet reported once.
    AddActivity({.user = bob, .contact = acme, .start = At(kMonday + 3, 8, 0)});
    AddActivity({.user = ann, .contact = zed, .start = At(kMonday + 4, 9, 0)});
    Refresh_Data(main);
    rt::SetProgramFolderForTesting(folder);
    ScriptedMsgBoxes boxes;
    Export({});
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains(folder + "/call.gif"))
        << boxes.Calls()[0].prompt.toStdString();
    const sheet::SheetData s = Produced();
    // Every call icon is left out; the export goes on and ends normally.
    EXPECT_EQ(s.pictures.size(), 2u) << "the template's picture and the meeting's icon";
    EXPECT_NE(PictureAt(s, 5, monday + 2), nullptr);
    EXPECT_EQ(Exporting("End"), "1");
}

TEST_F(ExportWeekTest, DailyViewWithoutUserRowsColoursTheDayColumnByActivity) {
    // A one-day view with no user rows; the current cell moves into it, since the week's cells are
    // gone.
    Build(1, kMonday);
    Refresh_Data(main);
    gCurrentCell = gCells.Ref(1, 1);
    Export({});
    const sheet::SheetData s = Produced();
    const auto [r, c] = CellOf(call);
    ASSERT_EQ(c, 1);
    EXPECT_EQ(s.Find(r + 1, 2)->text, kSix + "Acme");
    EXPECT_EQ(s.Find(r + 1, 2)->style.fontRgb, 0xFF0000u)
        << "the activity's colour, not the user-name colour";
}

// ---- The module's rules as tables ----

class ExportRulesTest : public ExportWeekTest {
protected:
    // Opens the template without an export, so the helpers can be called on their own.
    void OpenBook() {
        gExcelApp = sheet::Application::Create("Excel.Application");
        gExcelBook = gExcelApp->Workbooks_Open(templatePath, false);
    }
};

TEST_F(ExportRulesTest, PaletteAndIndexes) {
    // Setting gColor1 before the palette is built makes entry 2 0xC0E0FF.
    gColor1 = "&HC0E0FF";
    WriteSetting("Colors", "Ann", QString::number(0xC0E0FF)); // equals Color1: entry 6 stays
    WriteSetting("Colors", "Bob", QString::number(0x123456)); // entry 7 takes it
    OpenBook();
    // Entries 1 to 5 take gColor0, gColor1, gColor3, gColor4 and gColor2, in that order; entry 6
    // keeps 0xFF0000 because Ann's colour equals gColor1, and Bob's takes entry 7.
    modExcel::Initialize_colors();
    EXPECT_EQ(gExcelBook->Colors(1), rt::CLng(gColor0));
    EXPECT_EQ(gExcelBook->Colors(2), 0xC0E0FF);
    EXPECT_EQ(gExcelBook->Colors(3), rt::CLng(gColor3));
    EXPECT_EQ(gExcelBook->Colors(4), rt::CLng(gColor4));
    EXPECT_EQ(gExcelBook->Colors(5), rt::CLng(gColor2));
    EXPECT_EQ(gExcelBook->Colors(6), 0xFF0000);
    EXPECT_EQ(gExcelBook->Colors(7), 0x123456);
    EXPECT_EQ(gExcelBook->Colors(23), 0x80);
    struct Case {
        std::int32_t color;
        int index;
    };
    // Known colours map to their entries; both 0x80 and a colour absent from the palette give 6
    // here.
    for (const Case& k : {Case{0xC0E0FF, 2}, Case{0x80, 6}, Case{0x123456, 7}, Case{0xFF, 11},
                          Case{0xABCDEF, 6}, Case{0x800080, 21}}) {
        EXPECT_EQ(modExcel::GetIndex(k.color), k.index) << std::hex << k.color;
    }
}

TEST(ExportRules, ColumnLettersHexAndColourParts) {
    struct Col {
        const char* letters;
        int number;
    };
    // Letters are read without regard to case: AA is 27 and AZ is 52; an empty string and three
    // letters both give 0.
    for (const Col& c : {Col{"A", 1}, Col{"a", 1}, Col{"C", 3}, Col{"Z", 26}, Col{"AA", 27}, Col{"aa", 27},
                         Col{"AZ", 52}, Col{"", 0}, Col{"ABC", 0}}) {
        EXPECT_EQ(modExcel::GetCol_Number(c.letters), c.number) << c.letters;
    }
    struct Parts {
        const char* hex;
        const char *r, *g, *b;
    };
    // The hex string is split from the right into two-digit parts: "3A5" gives red "&HA5", green
    // "&H3" and a blue of "0", written without the prefix.
    for (const Parts& p : {Parts{"5", "&H5", "0", "0"}, Parts{"A5", "&HA5", "0", "0"},
                           Parts{"3A5", "&HA5", "&H3", "0"}, Parts{"43A5", "&HA5", "&H43", "0"},
                           Parts{"C43A5", "&HA5", "&H43", "&HC"}, Parts{"EC43A5", "&HA5", "&H43", "&HEC"}}) {
        EXPECT_EQ(modExcel::cr(p.hex), p.r) << p.hex;
        EXPECT_EQ(modExcel::cg(p.hex), p.g) << p.hex;
        EXPECT_EQ(modExcel::cb(p.hex), p.b) << p.hex;
    }
    // Hex then Get_RGB returns each value unchanged.
    for (std::int32_t c : {0, 5, 0xA5, 0x3A5, 0xC0E0FF, 0xFFFFFF, 0x010203, 0x800000})
        EXPECT_EQ(modExcel::Get_RGB(modExcel::Hex(c)), c) << std::hex << c;
    ScriptedMsgBoxes boxes;
    // Seven digits are refused with one box and 0.
    EXPECT_EQ(modExcel::Get_RGB("1234567"), 0);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in modExcel: Function Get_RGB - Line # 10");
}

TEST_F(ExportRulesTest, PhonesInPhoneFieldsOnly) {
    // The call's cell, whose contact holds the fields asked for below.
    gCurrentCell = gCells.Ref(1, monday);
    struct Case {
        const char* code;
        const char* value;
    };
    // Several codes are joined with ", " and empty items are skipped: "31,,30" gives "IDF, Paris";
    // an empty code and "0" give nothing.
    for (const Case& k :
         {Case{"35", "(555) 123-4567"}, Case{"28", "+1 (555) 123-4567"}, Case{"25", "Acme"},
          Case{"30,31", "Paris, IDF"}, Case{"31,,30", "IDF, Paris"}, Case{"", ""}, Case{"0", ""}}) {
        EXPECT_EQ(modExcel::GetFieldValue(k.code, 1, monday), k.value) << k.code;
    }
    // With no contact and no activity, contact and activity codes both give an empty string.
    gCurrentCell = gCells.Ref(3, monday); // an empty cell: no contact, no activity
    EXPECT_EQ(modExcel::GetFieldValue("25", 3, monday), "");
    EXPECT_EQ(modExcel::GetFieldValue("926", 3, monday), "");
}

} // namespace
