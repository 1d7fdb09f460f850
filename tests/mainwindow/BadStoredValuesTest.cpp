// Start-up against a settings file edited by hand and a damaged registry value: each value that
// does not fit its key is reported once, naming where it is, the value and the default, and the
// program goes on with the default; nothing is written back, and moving on to the next week shows
// no further box.
#include "MainWindowFixture.h"
#include "mainwindow/frmMain.h"
#include "platform/registry/Registry.h"
#include "schedule/ScheduleState.h"
#include "settings/modLocaleINfo.h"
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <functional>

namespace {

using kvtest::MainWindowTest;

// One bad stored value, where it is stored, the default its message must name, and a check that
// the main window uses that default.
struct BadValue {
    const char* name;
    bool registry; // else the settings file
    const char* section;
    const char* key;
    const char* value;
    const char* shownDefault; // "" when the reader's own default is computed
    // Run on the loaded window after the message, to see that the default is in effect.
    std::function<bool(frmMain&)> defaultInUse;
    // Needed because CellsPerSlot is read only when OneRowPerUser is "0".
    bool rowsPerSlot = false; // with OneRowPerUser "0", so that CellsPerSlot is read
};

class BadStoredValueTest : public MainWindowTest, public ::testing::WithParamInterface<BadValue> {};

// An empty array when the file cannot be opened, so a missing file compares equal only to another
// missing one.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_P(BadStoredValueTest, ReportedOnceThenTheDefault) {
    const BadValue& c = GetParam();
    ASSERT_TRUE(StartAct());
    // Something of the user's beside it, so that a rewrite of the file would show.
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "SpanText", "( more )"));
    if (c.rowsPerSlot) {
        ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "OneRowPerUser", "0"));
    }
    // The bad value goes either into the registry store or into the settings file, as the case
    // says.
    if (c.registry)
        ASSERT_TRUE(reg.SaveSetting(c.section, c.key, c.value));
    else
        ASSERT_NO_FATAL_FAILURE(WriteIni(c.section, c.key, c.value));
    // A snapshot taken before loading, so that any write made during start-up shows as a
    // difference.
    const QByteArray before = Contents(SettingsFile());

    Load();
    ASSERT_TRUE(main->isVisible());
    // Boxes shown by start-up alone. Next and Previous then reload the weeks, and must not add a
    // box.
    const int atStart = boxes.Count();
    main->cmdNext_Click();
    main->cmdPrevious_Click();
    RecordProperty("boxes", atStart);
    ASSERT_EQ(boxes.Count(), 1) << "start-up showed " << atStart << ", << and >> " << boxes.Count() - atStart;
    const QString prompt = boxes.Calls()[0].prompt;
    const QString where = c.registry ? reg::StorePath() : SettingsFile();
    // The message has to name the store path or file, the section, the key and the quoted bad
    // value.
    for (const QString& part : {where, QString(c.section), QString(c.key), "\"" + QString(c.value) + "\""})
        EXPECT_TRUE(prompt.contains(part)) << part.toStdString() << " not in:\n" << prompt.toStdString();
    // An empty shownDefault skips the check, for readers whose default is computed rather than
    // fixed.
    if (*c.shownDefault) {
        EXPECT_TRUE(prompt.contains("\"" + QString(c.shownDefault) + "\"")) << prompt.toStdString();
    }
    EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbOKOnly | rt::vbExclamation);
    EXPECT_TRUE(c.defaultInUse(*main));

    // The file must be unchanged byte for byte, including the user's SpanText.
    EXPECT_EQ(Contents(SettingsFile()), before);
    if (c.registry) {
        // The bad registry value is left in place, not replaced by the default.
        EXPECT_EQ(reg.GetSetting(c.section, c.key), c.value);
    }
    // A second start reports it again, once.
    main.reset();
    // Clears the schedule state the first load left, so the second load reads the bad value
    // afresh.
    ResetScheduleState();
    Load();
    EXPECT_EQ(boxes.Count(), 2);
}

// True when the grid has n slots and one row more than the slot rows; e.g. 9 slots at 4 rows each
// make 37 rows.
bool Slots(int n) {
    return gNbSlots == n && GridRows() == gRowsPerSlot * n + 1;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadStoredValueTest,
                         ::testing::Values(
                             BadValue{"Slot1Text", false, "Slots", "Slot1", "abc", "",
                                      [](frmMain& m) {
                                          // The first slot falls back to 9:00, formatted as the
                                          // locale formats times.
                                          return m.msgSched->TextMatrix(SlotFirstRow(1), 0) ==
                                                 modLocaleINfo::FormatTime(rt::TimeSerial(9, 0, 0));
                                      }},
                             BadValue{"SlotsCountText", false, "Slots", "SlotsCount", "abc", "9",
                                      [](frmMain&) { return Slots(9); }},
                             BadValue{"SlotsCountNegative", false, "Slots", "SlotsCount", "-5", "9",
                                      [](frmMain&) { return Slots(9); }},
                             BadValue{"SlotsCountZero", false, "Slots", "SlotsCount", "0", "9",
                                      [](frmMain&) { return Slots(9); }},
                             BadValue{"SlotsCount40000", false, "Slots", "SlotsCount", "40000", "9",
                                      [](frmMain&) { return Slots(9); }},
                             BadValue{"SlotsCount99999", false, "Slots", "SlotsCount", "99999", "9",
                                      [](frmMain&) { return Slots(9); }},
                             BadValue{"CellsPerSlotText", false, "Settings", "CellsPerSlot", "abc", "4",
                                      [](frmMain&) { return gRowsPerSlot == 4; }, true},
                             BadValue{"CellsPerSlot99999", false, "Settings", "CellsPerSlot", "99999", "4",
                                      [](frmMain&) { return gRowsPerSlot == 4; }, true},
                             BadValue{"StdColWidthText", false, "Settings", "StdColWidth", "abc", "1800",
                                      [](frmMain& m) {
                                          // Checks the column width as well, so the default width
                                          // has actually reached the grid.
                                          return gStdColWidth == 1800 &&
                                                 m.msgSched->ColWidth(gFirstDayCol) > 0;
                                      }},
                             BadValue{"FirstDayNine", false, "Settings", "1stday", "9", "1",
                                      [](frmMain&) {
                                          // The default first day 1 both sets gFirstDayOfWeek and
                                          // makes the first displayed date fall on that weekday.
                                          return gFirstDayOfWeek == 1 && rt::Weekday(gFirstDate) == 1;
                                      }},
                             BadValue{"PMText", false, "Settings", "PM", "abc", "12:00:00PM",
                                      [](frmMain& m) { return m.PMRow() == SlotFirstRow(4); }},
                             BadValue{"Color0Text", false, "Settings", "Color0", "abc", "&H00FFFFFF",
                                      [](frmMain&) { return gColor0 == "&H00FFFFFF"; }},
                             BadValue{"StdRowHeightNegative", false, "Settings", "StdRowHeight", "-5", "820",
                                      [](frmMain&) { return gStdRowHeight == 820; }},
                             BadValue{"TruthText", false, "Settings", "OneRowPerUser",
                                      "abc", "1", [](frmMain&) { return gOneRowPerUser; }},
                             BadValue{"NumberText", false, "Settings", "AutoRefresh", "abc", "15",
                                      [](frmMain&) { return gAutoRefreshMs == 15 * 60000; }},
                             BadValue{"RegistryLeftText", true, "Settings", "Left", "abc", "",
                                      [](frmMain& m) {
                                          // Centred as a window of the design width (10680 twips) would
                                          // stand.
                                          const int tpp = grid::FlexGrid::TwipsPerPixelX();
                                          // Screen width in twips. With 15 twips per pixel and a
                                          // 1920-pixel screen, that is 28800, and the expected
                                          // Left is (28800 - 10680) / 2 = 9060.
                                          const int screen =
                                              QGuiApplication::primaryScreen()->geometry().width() * tpp;
                                          // Allows two pixels of rounding either way.
                                          return std::abs(m.Left() - (screen - 10680) / 2) <= 2 * tpp;
                                      }},
                             BadValue{"RegistryViewText", true, "Settings", "WeeklyView", "abc", "1",
                                      [](frmMain&) { return gNbDays == 7; }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
