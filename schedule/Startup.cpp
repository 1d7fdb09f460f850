/*
 * Reads the stored settings into the shared schedule values in start-up's order, then runs the
 * first load. ReadSettings calls the readers one after another, and the later ones depend on
 * values the earlier ones set. FirstLoad then loads the users and dates, lays out the calendar,
 * fills the user maps and loads the data. After each of these steps it asks AfterStep whether to
 * go on.
 */
#include "schedule/Startup.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Shell.h"
#include "schedule/ActConnection.h"
#include "schedule/ActivityLoading.h"
#include "schedule/CalendarSetup.h"
#include "schedule/Colors.h"
#include "schedule/GridLayout.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include "settings/SettingsKeys.h"
#include "settings/modLocaleINfo.h"

namespace Startup {

namespace {

// A truth value read from a settings text, as the classic runtime converts "1", "0", "-1".
bool AsTruth(const QString& text) {
    // Both "1" and "-1" give true; "0" gives false.
    return rt::Val(text) != 0;
}

} // namespace

void ReadFieldSettings() {
    SetFieldDefaults();
    gIsMilitary = modLocaleINfo::isMilitary();
    // A stored 2 gives field 27.
    gMainFieldID = static_cast<int>(rt::Val(SettingsKeys::Read(SettingsKeys::DisplayContact))) + 25;
}

void ReadView() {
    // A stored 1 gives 7 days, 0 gives 1 day.
    gNbDays = static_cast<int>(rt::Val(SettingsKeys::Read(SettingsKeys::WeeklyView))) * 6 + 1;
}

void ReadHolidays(const QString& Folder) {
    gHolidaysFile = rt::JoinPath(Folder, "holidays.dat");
    gHolidayList = Get_Holidays();
}

void ReadGridSettings() {
    using namespace SettingsKeys;
    gStdColWidth = rt::CLng(Read(StdColWidth));
    gStdRowHeight = rt::CLng(Read(StdRowHeight));
    gSpanText = Read(SpanText);
    gHiddenDays.clear();
    // Each weekday whose DaysOff value is 1 adds its digit: days 1 and 7 off give "17". The clear
    // before the loop keeps a second call from appending twice.
    for (int d = 1; d <= 7; ++d)
        if (rt::Val(Read(DaysOff, d)) == 1) gHiddenDays += QString::number(d);
    gOneRowPerUser = AsTruth(Read(OneRowPerUser));
    // Must follow the read of gOneRowPerUser, since the day columns start one further right with
    // the user column.
    gFirstDayCol = FirstDayColFor(gOneRowPerUser);
    gCheckRecurring = AsTruth(Read(CheckRecurring));
    // Fresh records replace any earlier ones, so nothing from a previous run is carried over.
    gCalcCell = std::make_shared<clsMsgSchedCell>();
    gCurrentCell = std::make_shared<clsMsgSchedCell>();
}

void ReadAutoRefresh() {
    // Minutes to milliseconds: "5" gives 300000.
    gAutoRefreshMs = rt::CLng(rt::Val(SettingsKeys::Read(SettingsKeys::AutoRefresh)) * 60000);
}

void ReadSettings(const QString& HolidaysFolder) {
    ReadFieldSettings();
    ReadView();
    ReadHolidays(HolidaysFolder);
    ReadGridSettings();
    ReadAutoRefresh();
}

bool FirstLoad(frmMainParts& Main, rt::DateTime D, int& Line, const std::function<bool(int)>& AfterStep) {
    // With no AfterStep given, every step goes on.
    const auto goOn = [&](int step) { return !AfterStep || AfterStep(step); };
    Main.Loading = true;
    Line = 180;
    Initialize_Users(Main, false);
    Initialize_Dates(Main, D);
    // Receives gFirstDate and gLastDate as they stand after Initialize_Dates.
    Setup_Calendar(Main, gFirstDate, gLastDate);
    if (!goOn(180)) return false;

    Line = 190;
    // Emptied before the maps are filled, so a repeated load does not keep old entries.
    gGridIDs.clear();
    gUserNames.clear();
    gUserIDs.clear();
    FillUserMaps();
    if (!goOn(190)) return false;

    Line = 200;
    Refresh_Data(Main);
    if (!goOn(200)) return false;

    // Reached only when every step went on; an early false return leaves word wrap as it was.
    Main.Grid().SetWordWrap(true);
    return true;
}

} // namespace Startup
