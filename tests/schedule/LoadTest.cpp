// The full load: which activities are taken, where they are filed, their text and colour, the
// continuation marks, the selection, and the failures.
#include "platform/runtime/TextForms.h"
#include "schedule/Colors.h"
#include "schedule/modRefresh.h"
#include "settings/modLocaleINfo.h"
#include "tests/schedule/LoadFixture.h"
#include <QApplication>
#include <QFile>
#include <QSet>

using namespace kvtest;

namespace {

// Comparing sets makes the checks ignore the order in which the load files activities.
QSet<QString> SetOf(const QStringList& l) {
    return QSet<QString>(l.begin(), l.end());
}

// The IDs of gShownIDs, read at 12-character boundaries.
QSet<QString> Shown() {
    // gShownIDs joins the 12-character IDs of the shown activities without separators, so steps of
    // 12 split it back into IDs.
    QSet<QString> out;
    for (qsizetype i = 0; i < gShownIDs.size(); i += 12)
        out.insert(gShownIDs.mid(i, 12));
    return out;
}

// An activity lands in the slot whose start and duration cover its start time. A start in a gap
// between slots, or outside all of them, is filed nowhere, is not listed as shown and gets no grid
// cell.
TEST_F(LoadTest, EachStartMinuteGoesToTheSlotWhoseSpanHoldsIt) {
    // 8:00 for 60 minutes, 9:00 for 30 (a gap from 9:30), 10:00 for 60 and the last slot.
    WriteSetting("Slots", "SlotsCount", "3");
    WriteSetting("Slots", "Slot0", "8:00:00 AM");
    WriteSetting("Slots", "Slot1", "9:00:00 AM");
    WriteSetting("Slots", "DurationSlot1", "30");
    WriteSetting("Slots", "Slot2", "10:00:00 AM");
    const QString ann = AddUser("Ann");
    const QString contact = AddContact("Ann Smith");
    struct Case {
        int h, m, s;
        int slot; // -1: placed nowhere
    };
    // Worked: slot 0 covers 8:00 up to 9:00, so 8:59:29 still files there. Slot 1 lasts 30
    // minutes, so 9:30 and 9:59 fall in the gap before slot 2. 11:00 lies past slot 2's 60
    // minutes, and 7:59 lies before the first slot.
    const Case cases[] = {
        {7, 59, 0, -1}, {8, 0, 0, 0},   {8, 58, 0, 0},  {8, 59, 0, 0}, {8, 59, 29, 0}, {9, 0, 0, 1},
        {9, 29, 0, 1},  {9, 30, 0, -1}, {9, 59, 0, -1}, {10, 0, 0, 2}, {10, 59, 0, 2}, {11, 0, 0, -1},
    };
    QStringList expected;
    QList<QString> ids;
    for (const Case& c : cases) {
        const QString id =
            AddActivity({.user = ann, .contact = contact, .start = At(kMonday, c.h, c.m, c.s)});
        ids << id;
        if (c.slot >= 0) expected << QString::number(c.slot) + ":" + id;
    }
    // The grid is built after the activities exist, and Refresh_Data then reads them all in one
    // load.
    Build(7, kMonday);
    Refresh_Data(main);
    const int col = GetDayCol(kMonday);
    EXPECT_EQ(SetOf(Filed(col)), SetOf(expected));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // gShownIDs and gGridIDs must agree with the filing: an activity that fits no slot appears
        // in neither of them.
        EXPECT_EQ(Shown().contains(ids[qsizetype(i)]), c.slot >= 0) << c.h << ":" << c.m;
        EXPECT_EQ(gGridIDs.contains(ids[qsizetype(i)]), c.slot >= 0) << c.h << ":" << c.m;
    }
    // With 12 characters per ID, a length of 12 times the filed count rules out any ID appearing
    // twice.
    EXPECT_EQ(gShownIDs.size(), 12 * expected.size()) << "each filed activity listed once";
}

TEST_F(LoadTest, DefaultSlotsFromTheSixteenthOnLieBeyondTheDayAndTakeNothing) {
    // 8:00 plus 16 and 17 hours: midnight and one o'clock after the day, not before it.
    WriteSetting("Slots", "SlotsCount", "18");
    const QString ann = AddUser("Ann");
    const QString contact = AddContact("Ann Smith");
    // Slot 16 is 8:00 plus 16 hours, midnight at the end of the day, and slot 17 is 1:00 after
    // that. So activities at 0:15 and 1:00 on the day itself match neither, and only 23:30 is
    // filed, in slot 15 at 23:00.
    const QString early = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 0, 15)});
    const QString night = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 1, 0)});
    const QString late = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 23, 30)});
    Build(7, kMonday);
    Refresh_Data(main);
    const int col = GetDayCol(kMonday);
    EXPECT_EQ(Filed(col), QStringList{"15:" + late});
    EXPECT_FALSE(gGridIDs.contains(early));
    EXPECT_FALSE(gGridIDs.contains(night));
    EXPECT_EQ(Shown(), QSet<QString>{late});
    // A span starting at slot 16 is empty, even for an end half an hour into the next day.
    EXPECT_EQ(GetSpan(16, At(kMonday + 1, 0, 30)), 0) << "nothing reaches past the day's end";
    // gGridIDs places the 23:30 activity at the first row of slot 15 in Monday's column.
    EXPECT_EQ(CellOf(late), std::pair(SlotFirstRow(15), col));
    EXPECT_EQ(grid->TextMatrix(SlotFirstRow(16), col), "") << "23:30 for an hour marks nothing";
    EXPECT_EQ(gCells(SlotFirstRow(16), col).DependsOnActivity(), "");

    // The slots keep their order past 23:00 and are titled with the hour they stand for.
    EXPECT_EQ(grid->TextMatrix(SlotFirstRow(15), 0), "11:00 PM");
    EXPECT_EQ(grid->TextMatrix(SlotFirstRow(16), 0), "12:00 AM");
    EXPECT_EQ(grid->TextMatrix(SlotFirstRow(17), 0), "01:00 AM");
    // Slot 16's time is 1.0 in day units, a full 24 hours, so the slot times keep rising past
    // midnight instead of wrapping to 0.
    EXPECT_EQ(gSlots(16, col).Time().Value(), 1.0);
    EXPECT_GT(gSlots(17, col).Time(), gSlots(16, col).Time());
    EXPECT_EQ(gCells(SlotFirstRow(17), col).Time(), gSlots(17, col).Time());
    EXPECT_GT(gSlots(16, col).Time(), gSlots(15, col).Time());

    // What the export and the inactive-slot colouring read of them is their time of day.
    EXPECT_EQ(GetTime(SlotFirstRow(16)), "12:00:00 AM");
    EXPECT_EQ(GetTime(SlotLastRow(17)), "1:00:00 AM");
    EXPECT_EQ(gRowTimes[SlotFirstRow(16)], "12:00:00 AM");
    EXPECT_EQ(gRowTimes[SlotLastRow(17)], "1:00:00 AM");
    // An off period on Monday from 1:00 to 1:30 AM is matched against the slots' time of day. Only
    // slot 17 (1:00 AM) gets background index 3, and slot 16 at midnight does not.
    WriteSetting("Off", rt::Format(kMonday, "dddd"), "1:00:00 AM|1:30:00 AM");
    Build(7, kMonday);
    for (int slot = 0; slot < gNbSlots; ++slot)
        EXPECT_EQ(gCells(SlotFirstRow(slot), col).BackColor() == 3, slot == 17) << "slot " << slot;
}

// Only activities in the shown week are taken, and only those not recurring while gCheckRecurring
// is off, whose user is in gUserFilter. The filter is a run of 12-character IDs with a trailing
// blank, and a lone blank takes every user.
TEST_F(LoadTest, OnlySingleActivitiesOfThePeriodAndOfTheFilteredUsersAreTaken) {
    // Bob's ID is the middle of Ann's and Cy's run together: a substring test would take him.
    const QString ann = AddUser("Ann", "USR_A_000001");
    const QString bob = AddUser("Bob", "000001USR_C_");
    const QString cy = AddUser("Cy", "USR_C_000003");
    const QString contact = AddContact("Someone");
    const QString annMon = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 9, 0)});
    const QString bobMon = AddActivity({.user = bob, .contact = contact, .start = At(kMonday, 10, 0)});
    const QString cyTue = AddActivity({.user = cy, .contact = contact, .start = At(kMonday + 1, 11, 0)});
    const QString series = AddActivity(
        {.user = ann, .contact = contact, .start = At(kMonday, 8, 0), .recurring = act::recurDaily});
    const QString annSat = AddActivity({.user = ann, .contact = contact, .start = At(kMonday + 5, 16, 30)});
    // Sunday 21 lies past the shown week of Sunday 14 to Saturday 20.
    AddActivity({.user = ann, .contact = contact, .start = At(kMonday + 6, 9, 0)}); // the day after
    // Saturday 13 lies before the shown week.
    AddActivity({.user = ann, .contact = contact, .start = At(kMonday - 2, 9, 0)}); // the day before
    struct Case {
        const char* what;
        QString filter;
        QSet<QString> taken;
    };
    // In the filter "USR_A_000001USR_C_000003 ", Bob's ID begins at the seventh character, and the
    // case expects him to be left out.
    const Case cases[] = {
        {"all users", " ", {annMon, bobMon, cyTue, annSat}},
        {"Ann", ann + " ", {annMon, annSat}},
        {"Ann and Cy, not Bob who straddles them", ann + cy + " ", {annMon, cyTue, annSat}},
        {"Bob", bob + " ", {bobMon}},
    };
    Build(7, kMonday);
    // One grid serves every case, and each Refresh_Data replaces the previous load, so only the
    // current filter counts.
    for (const Case& c : cases) {
        gUserFilter = c.filter;
        Refresh_Data(main);
        EXPECT_EQ(Shown(), c.taken) << c.what;
    }
    // A recurring activity is not shown at all while the expansion is off.
    gUserFilter = " ";
    Refresh_Data(main);
    // No day column holds the series, whatever slot its start would fit.
    for (int col = gFirstDayCol; col < grid->Cols(); ++col)
        for (const QString& f : Filed(col))
            EXPECT_FALSE(f.endsWith(series)) << f.toStdString();
    EXPECT_FALSE(gGridIDs.contains(series));
}

// The cases show what the [Filter] keys hide. Type0, Type1 and Type2 switch off calls, meetings
// and to-dos. Priority0, Priority1 and Priority2 switch off high, medium and low. Cleared
// activities appear only with ShowCleared set to 1.
TEST_F(LoadTest, FilterSectionHidesTypesPrioritiesAndClearedActivities) {
    const QString ann = AddUser("Ann");
    const QString c = AddContact("Someone");
    const QString callHigh = AddActivity({.user = ann,
                                          .contact = c,
                                          .start = At(kMonday, 9, 0),
                                          .type = act::actyCall,
                                          .priority = act::priHigh});
    const QString meetingMedium = AddActivity({.user = ann,
                                               .contact = c,
                                               .start = At(kMonday, 10, 0),
                                               .type = act::actyMeeting,
                                               .priority = act::priMedium});
    const QString todoLow = AddActivity({.user = ann,
                                         .contact = c,
                                         .start = At(kMonday, 11, 0),
                                         .type = act::actyTodo,
                                         .priority = act::priLow});
    const QString clearedCall = AddActivity({.user = ann,
                                             .contact = c,
                                             .start = At(kMonday, 12, 0),
                                             .type = act::actyCall,
                                             .priority = act::priMedium,
                                             .cleared = true});
    struct Case {
        std::map<QString, QString> keys;
        QSet<QString> shown;
    };
    // Worked: with Type0=0, Priority1=0 and ShowCleared=1, both calls go by their type and the
    // meeting by its priority, leaving only the low to-do.
    const Case cases[] = {
        {{}, {callHigh, meetingMedium, todoLow}},
        {{{"ShowCleared", "1"}}, {callHigh, meetingMedium, todoLow, clearedCall}},
        {{{"Type0", "0"}}, {meetingMedium, todoLow}},
        {{{"Type1", "0"}, {"Type2", "0"}, {"Type0", "1"}}, {callHigh}},
        {{{"Priority0", "0"}}, {meetingMedium, todoLow}},
        {{{"Priority2", "0"}, {"ShowCleared", "1"}}, {callHigh, meetingMedium, clearedCall}},
        {{{"Type0", "0"}, {"Priority1", "0"}, {"ShowCleared", "1"}}, {todoLow}},
    };
    Build(7, kMonday);
    for (const Case& k : cases) {
        // Clearing the section first keeps each case to its own keys.
        IniLib::DeleteSection("Filter");
        QString what;
        for (const auto& [key, value] : k.keys) {
            WriteSetting("Filter", key, value);
            what += key + "=" + value + " ";
        }
        Refresh_Data(main);
        EXPECT_EQ(Shown(), k.shown) << what.toStdString();
    }
}

// ShowActyColors picks the text colour. Mode 0 uses the activity's own colour and mode 1 the
// single Color2 setting. Mode 2 uses a colour per user name from [Colors], with 0 for users who
// have none. Mode 3 gives 0 to every activity.
TEST_F(LoadTest, TextColourFollowsTheColourMode) {
    const QString ann = AddUser("Ann");
    const QString bob = AddUser("Bob");
    const QString stranger = AddUser("Stranger");
    // Removing the stranger's name from gUserNames leaves his activity with no user name to look
    // up in [Colors].
    gUserNames.remove(stranger); // a user the map lacks
    const QString c = AddContact("Someone");
    const QString annActy =
        AddActivity({.user = ann, .contact = c, .start = At(kMonday, 9, 0), .color = 255});
    const QString bobActy =
        AddActivity({.user = bob, .contact = c, .start = At(kMonday, 10, 0), .color = 0x00FF00});
    const QString strangerActy =
        AddActivity({.user = stranger, .contact = c, .start = At(kMonday, 11, 0), .color = 0x0000C0});
    // Color2 is written in "&H" hexadecimal, while [Colors] holds Ann's 0xFF0000 as the decimal
    // 16711680.
    WriteSetting("Settings", "Color2", "&H808080");
    WriteSetting("Colors", "Ann", "16711680");
    struct Case {
        const char* mode;
        std::int32_t ann, bob, stranger;
    };
    for (const Case& k : {Case{"0", 255, 0x00FF00, 0x0000C0}, Case{"1", 0x808080, 0x808080, 0x808080},
                          Case{"2", 0xFF0000, 0, 0}, Case{"3", 0, 0, 0}}) {
        WriteSetting("Settings", "ShowActyColors", k.mode);
        Build(7, kMonday);
        Refresh_Data(main);
        for (const auto& [id, color] :
             {std::pair{annActy, k.ann}, {bobActy, k.bob}, {strangerActy, k.stranger}}) {
            const auto [r, col] = CellOf(id);
            // CellOf gives row 0 for an ID that gGridIDs lacks, so a positive row shows the
            // activity was drawn before its cell is read.
            ASSERT_GT(r, 0) << k.mode;
            // The record's colour and the grid cell's colour must agree.
            EXPECT_EQ(gCells(r, col).ForeColor(), color) << "mode " << k.mode;
            grid->SetRow(r);
            grid->SetCol(col);
            EXPECT_EQ(grid->CellForeColor(), color) << "mode " << k.mode;
        }
    }
}

// GetContactInfo joins the main field and the extra fields 0 to 5 into one text. Each line ends
// with "\r", and ", " separates fields that share a line. The [Fields] keys choose the fields,
// labels and line breaks, with separate keys for each view.
TEST_F(LoadTest, CellTextJoinsMainFieldAndExtraFieldsWithTheirLabelsAndBreaks) {
    const QString ann = AddUser("Ann");
    act::GroupTable& groups = *gActGroup;
    groups.Add();
    groups.SetData(act::fldGroupName, "Sales");
    const QString sales = groups.Update();
    const QString contact = AddContact("Ann Smith", "+1 (555) 000-1111",
                                       {{act::fldContAddress1, "1 Main St"},
                                        {act::fldContCity, "Springfield"},
                                        {act::fldContState, "IL"},
                                        {act::fldContPhone, "+1 (555) 123-4567"},
                                        {36, "555-9999"}});
    const QString acty = AddActivity({.user = ann,
                                      .contact = contact,
                                      .start = At(kMonday, 9, 5),
                                      .priority = act::priHigh,
                                      .details = "Bring slides",
                                      .regarding = "Budget",
                                      .group = sales});
    struct Case {
        const char* what;
        int nbDays;
        int mainField;
        std::map<QString, QString> keys; // section "Fields"
        QString text;
    };
    // By default the address, then the city and state on one line, then the phone follow the name.
    // The phone loses its "+1" and is laid out by Format_Phone.
    const Case cases[] = {
        {"defaults", 7, 26, {}, "Ann Smith\r1 Main St\rSpringfield, IL\r(555) 123-4567"},
        {"labels take one blank",
         7,
         26,
         {{"WeeklyLabel0", "Addr:"}, {"WeeklyLabel2", "St"}},
         "Ann Smith\rAddr: 1 Main St\rSpringfield, St IL\r(555) 123-4567"},
        {"an empty value leaves neither separator nor label",
         7,
         26,
         {{"WeeklyField0", "28"}, {"WeeklyLabel0", "Addr2:"}},
         "Ann Smith\rSpringfield, IL\r(555) 123-4567"},
        {"activity fields",
         7,
         26,
         {{"WeeklyField0", "928"},
          {"WeeklyField1", "929"},
          {"WeeklyNewLine1", "0"},
          {"WeeklyField2", "926"},
          {"WeeklyField3", "927"},
          {"WeeklyField4", "945"},
          {"WeeklyNewLine4", "1"},
          {"WeeklyLabel4", "Details:"},
          {"WeeklyField5", "937"}},
         "Ann Smith\r1/15/2024, 09:05 AM, High\rBudget\rDetails: Bring slides, Ann"},
        {"group, and a phone that is not +1 stays; a cleared choice (0) adds nothing",
         7,
         26,
         {{"WeeklyField0", "939"}, {"WeeklyField1", "36"}, {"WeeklyField2", "0"}, {"WeeklyField3", "0"}},
         "Ann Smith\rSales\r555-9999"},
        {"the daily view has keys of its own",
         1,
         26,
         {{"WeeklyField0", "939"}, {"DailyField1", "0"}, {"DailyField2", "0"}, {"DailyField3", "0"}},
         "Ann Smith\r1 Main St"},
        {"the main field is never formatted",
         7,
         25,
         {{"WeeklyField1", "0"}, {"WeeklyField2", "0"}},
         "+1 (555) 000-1111\r1 Main St\r(555) 123-4567"},
    };
    // Cases with a label show it placed before its value with one blank, even in the middle of a
    // line ("St IL"). An empty value drops both its label and its separator.
    for (const Case& c : cases) {
        IniLib::DeleteSection("Fields");
        for (const auto& [key, value] : c.keys)
            WriteSetting("Fields", key, value);
        // gNbDays chooses between the Weekly and Daily keys. With 1, the Weekly keys of the case
        // are ignored, and the daily defaults leave only the address after the name.
        gNbDays = c.nbDays;
        gMainFieldID = c.mainField;
        // The function is called directly on the contact and activity IDs; no grid or load is
        // involved.
        EXPECT_EQ(GetContactInfo(contact, acty), c.text) << c.what;
    }
}

// Without a contact, whether none was given or it was deleted since, the contact fields read
// empty. The activity's own field still shows, so the text starts with the line break before field
// 1.
TEST_F(LoadTest, MissingContactGivesEmptyContactValues) {
    const QString ann = AddUser("Ann");
    const QString other = AddContact("Olga Other", "", {{act::fldContAddress1, "9 Far Rd"}});
    const QString gone = AddContact("Gone Person", "", {{act::fldContAddress1, "1 Lost Ln"}});
    const QString noContact = AddActivity({.user = ann, .start = At(kMonday, 9, 0), .regarding = "No one"});
    const QString deleted =
        AddActivity({.user = ann, .contact = gone, .start = At(kMonday, 10, 0), .regarding = "Left"});
    // The contact is deleted after the activity names it, so the activity keeps an ID that no
    // longer exists.
    ASSERT_TRUE(gActContact->Goto(gone));
    gActContact->Delete();
    WriteSetting("Fields", "WeeklyField1", "927");
    gNbDays = 7;
    for (const auto& [contactID, activityID, regarding] :
         {std::tuple{QString(), noContact, "No one"}, {gone, deleted, "Left"}}) {
        // Standing the table on another contact makes sure no value of the current record slips
        // into the text.
        ASSERT_TRUE(gActContact->Goto(other)); // the table stands on somebody else
        EXPECT_EQ(GetContactInfo(contactID, activityID), "\r" + QString(regarding)) << regarding;
    }
    // Filed all the same, with the text it has.
    Build(7, kMonday);
    Refresh_Data(main);
    const auto [r, c] = CellOf(noContact);
    EXPECT_EQ(gCells(r, c).Text(), "\rNo one");
}

// Within a load a contact's fields are read once for all its activities; each activity still
// shows its own activity fields, a field the table lacks fails every activity that shows it, and
// another program's change to the contact is seen by the next load.
TEST_F(LoadTest, AContactsActivitiesShareItsFieldsWithinALoadAndTheNextLoadReadsThemAgain) {
    const QString ann = AddUser("Ann");
    const QString x =
        AddContact("Xena Cole", "", {{act::fldContCity, "Oslo"}, {act::fldContPhone, "+1 (555) 123 4567"}});
    const QString y = AddContact("Yves Bond", "", {{act::fldContCity, "Lyon"}});
    const QString first =
        AddActivity({.user = ann, .contact = x, .start = At(kMonday, 9, 0), .regarding = "First"});
    const QString second =
        AddActivity({.user = ann, .contact = x, .start = At(kMonday + 1, 10, 30), .regarding = "Second"});
    const QString other =
        AddActivity({.user = ann, .contact = y, .start = At(kMonday, 11, 0), .regarding = "Other"});
    // The load gets a window through main.Window, with the grid inside it as in the running
    // program.
    QWidget window;
    grid->setParent(&window);
    main.Window = &window;
    Build(7, kMonday);
    const auto textOf = [&](const QString& id) {
        const auto [r, c] = CellOf(id);
        return gCells(r, c).Text();
    };

    Refresh_Data(main);
    // The phone "+1 (555) 123 4567", with a blank inside, is still laid out as (555) 123-4567.
    EXPECT_EQ(textOf(first), "Xena Cole\rOslo\r(555) 123-4567");
    EXPECT_EQ(textOf(second), "Xena Cole\rOslo\r(555) 123-4567");
    EXPECT_EQ(textOf(other), "Yves Bond\rLyon");

    // A contact's text is kept for the next loads only while the view's fields stay.
    gMainFieldID = act::fldContCity;
    Refresh_Data(main);
    EXPECT_EQ(textOf(first), "Oslo\rOslo\r(555) 123-4567");
    gMainFieldID = act::fldContName;
    // Labels on all six fields change the text as well, and the next load shows "L " before each
    // value.
    for (int r = 0; r <= 5; ++r)
        WriteSetting("Fields", QStringLiteral("WeeklyLabel%1").arg(r), "L");
    Refresh_Data(main);
    EXPECT_EQ(textOf(second), "Xena Cole\rL Oslo\rL (555) 123-4567");
    for (int r = 0; r <= 5; ++r)
        WriteSetting("Fields", QStringLiteral("WeeklyLabel%1").arg(r), "");
    Refresh_Data(main);
    EXPECT_EQ(textOf(other), "Yves Bond\rLyon");

    // Field 0 becomes the regarding and field 3 the time, both read from each activity. So Xena's
    // two activities differ, although her contact fields are shared.
    WriteSetting("Fields", "WeeklyField0", "927");
    WriteSetting("Fields", "WeeklyField3", "929");
    Refresh_Data(main);
    EXPECT_EQ(textOf(first), "Xena Cole\rFirst\rOslo\r09:00 AM");
    EXPECT_EQ(textOf(second), "Xena Cole\rSecond\rOslo\r10:30 AM");
    EXPECT_EQ(textOf(other), "Yves Bond\rOther\rLyon\r11:00 AM");

    {
        // A separate connection, as another program would hold, changes Xena's city without this
        // program being told.
        act::ActDatabase otherProgram;
        otherProgram.OpenEx(dbPath);
        auto contact = otherProgram.Contact();
        ASSERT_TRUE(contact->Goto(x));
        contact->Edit();
        contact->SetData(act::fldContCity, QStringLiteral("Bergen"));
        contact->Update();
    }
    // The next load shows Bergen for both of Xena's activities.
    Refresh_Data(main);
    EXPECT_EQ(textOf(first), "Xena Cole\rFirst\rBergen\r09:00 AM");
    EXPECT_EQ(textOf(second), "Xena Cole\rSecond\rBergen\r10:30 AM");
    // This program's own write too.
    {
        act::ContactTable& contact = *gActContact;
        ASSERT_TRUE(contact.Goto(y));
        contact.Edit();
        contact.SetData(act::fldContCity, QStringLiteral("Nice"));
        contact.Update();
    }
    Refresh_Data(main);
    EXPECT_EQ(textOf(other), "Yves Bond\rOther\rNice\r11:00 AM");

    ScriptedMsgBoxes boxes;
    // Reading field 34 from the contact table fails.
    WriteSetting("Fields", "WeeklyField1", "34"); // no field of the contact table
    Refresh_Data(main);
    // One box for the load; every activity stops at the field, with the text made so far.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in frmMain: Function GetContactInfo - Line # 50");
    EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith("Error 5:"));
    EXPECT_EQ(textOf(first), "Xena Cole\rFirst");
    EXPECT_EQ(textOf(second), "Xena Cole\rSecond");
    EXPECT_EQ(textOf(other), "Yves Bond\rOther");
    // Detaching the grid before the window goes out of scope keeps the window's destructor from
    // deleting a widget that the fixture's unique_ptr owns.
    grid->setParent(nullptr);
}

// Contacts kept from one load to the next belong to the database they were read from: after
// another one is opened (here two copies, alike but for one contact's city, neither written to
// since it was opened), the next load reads its own.
TEST_F(LoadTest, ContactsKeptAcrossLoadsAreThoseOfTheDatabaseOpen) {
    const QString ann = AddUser("Ann");
    const QString x = AddContact("Xena Cole", "", {{act::fldContCity, "Oslo"}});
    const QString id = AddActivity({.user = ann, .contact = x, .start = At(kMonday, 9, 0)});
    QStringList copies;
    for (const char* city : {"Oslo", "Lyon"}) {
        copies << env.Path(QStringLiteral("copy%1.sqlite").arg(copies.size()));
        // SQLite's VACUUM INTO writes a full copy of the database to the new file. Through its own
        // connection, the first copy then gets Oslo again and the second gets Lyon.
        act::detail::Connection::Open(dbPath, false)->Prepare("VACUUM INTO ?1").Bind(1, copies.back()).Run();
        act::ActDatabase copy;
        copy.OpenEx(copies.back());
        auto contact = copy.Contact();
        ASSERT_TRUE(contact->Goto(x));
        contact->Edit();
        contact->SetData(act::fldContCity, QString::fromLatin1(city));
        contact->Update();
    }
    Build(7, kMonday);
    for (const QString& city : {QStringLiteral("Oslo"), QStringLiteral("Lyon")}) {
        // Connect swaps gActDb for the copy. The first load reads Oslo, and the second must read
        // Lyon from its own file rather than the text kept from the first.
        Connect(copies.takeFirst());
        Refresh_Data(main);
        const auto [r, c] = CellOf(id);
        EXPECT_EQ(gCells(r, c).Text(), "Xena Cole\r" + city);
    }
}

TEST(FormatPhone, DigitsAfterPlusOneFillThePatternFromTheRight) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Worked: "+1 (555) 1234" leaves the seven digits 5551234, which fill "###-####" from the
    // right and leave the parentheses empty. Twelve digits put the surplus in front, as in
    // "(44207) 946-0958". "+1 (055)" loses its leading zero. Text without "+1" comes back as
    // given.
    for (const Case& c :
         {Case{"+1 (555) 123-4567", "(555) 123-4567"}, Case{"+1 555-123-4567", "(555) 123-4567"},
          Case{"+15551234567", "(555) 123-4567"}, Case{"+1 (555) 1234", "() 555-1234"},
          Case{"+1 (44) 20 7946 0958", "(44207) 946-0958"}, Case{"+1 (055) 123-4567", "(55) 123-4567"},
          Case{"+1", ""}, Case{"+1 (555) CALL-NOW", "555CALLNOW"}, Case{"555-1234", "555-1234"},
          Case{"+44 20 7946", "+44 20 7946"}, Case{"", ""},
          // Every "+1" goes, then the ends are trimmed, then the marks go; a "0" alone is no number.
          Case{"+1 0", "() -"}, Case{"+1 00012", "() -12"}, Case{"+1\t555 1234\n", "() 555-1234"},
          Case{"+1 555\t1234", "555\t1234"}, Case{"+1 +1 555", "() -555"}, Case{"+1 ++11 5", "+15"},
          Case{"+1 (555) 123-45678901", "(5551234) 567-8901"}, Case{"+1 \uFF15\uFF15", "\uFF15\uFF15"}}) {
        EXPECT_EQ(Format_Phone(c.in), c.out) << c.in;
    }
}

class SpanTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        // The fixture files four activities on Monday in default slots of 4 rows, with slot n at
        // 8:00 plus n hours. They are a at 9:00 for 90 minutes, the cleared one at 9:15 for 2
        // hours, b at 10:00 for 30 minutes, and d at 11:00 for 150 minutes.
        ann = AddUser("Ann");
        contact = AddContact("Ann Smith");
        // Slots 8:00 .. 16:00 of 4 rows; Monday is column 2.
        a = AddActivity(
            {.user = ann, .contact = contact, .start = At(kMonday, 9, 0), .duration = 90, .color = 255});
        cleared = AddActivity(
            {.user = ann, .contact = contact, .start = At(kMonday, 9, 15), .duration = 120, .cleared = true});
        b = AddActivity({.user = ann, .contact = contact, .start = At(kMonday, 10, 0), .duration = 30});
        d = AddActivity(
            {.user = ann, .contact = contact, .start = At(kMonday, 11, 0), .duration = 150, .color = 0xC000});
        // ShowCleared lets the cleared activity be filed, so the tests can check that it draws no
        // marks.
        WriteSetting("Filter", "ShowCleared", "1");
        Build(7, kMonday);
        // This current cell is set before the load; the selection test expects the load to leave
        // the grid on it, at row 3, column 1.
        gCurrentCell = std::make_shared<clsMsgSchedCell>();
        gCurrentCell->Initialize(3, 1, QString(), QString());
        Refresh_Data(main);
    }
    QString ann, contact, a, cleared, b, d;
};

TEST_F(SpanTest, ActivitiesRunningIntoLaterSlotsMarkThemAsContinued) {
    const int col = GetDayCol(kMonday);
    // a and the cleared activity share slot 1 (rows 5 to 8) and take its first two rows. b takes
    // row 9, the first row of slot 2, and d takes row 13, the first of slot 3.
    ASSERT_EQ(CellOf(a), std::pair(5, col));
    ASSERT_EQ(CellOf(cleared), std::pair(6, col));
    ASSERT_EQ(CellOf(b), std::pair(9, col));
    ASSERT_EQ(CellOf(d), std::pair(13, col));
    struct Case {
        int row;
        QString text; // of the grid cell
        QString dependsOn;
        int x;
        std::int32_t color;
    };
    // Worked: a runs from 9:00 to 10:30 into slot 2, whose first row b already holds. So row 9
    // keeps b's text but records a, from row 5, as the activity it depends on. d marks rows 17 and
    // 21 in its colour, and row 25 at 14:00 stays clear.
    const Case cases[] = {
        {9, gCells(9, col).Text(), a, 5, -1}, // b's own text stays
        {10, "", "", 0, -1},                  // a cleared activity leaves no marks
        {17, "( Continued )", d, 13, 0xC000}, // d: 11:00 to 13:30 runs into 12:00 and 13:00
        {21, "( Continued )", d, 13, 0xC000},
        {25, "", "", 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid->TextMatrix(c.row, col).trimmed(), c.text.trimmed()) << c.row;
        EXPECT_EQ(gCells(c.row, col).DependsOnActivity(), c.dependsOn) << c.row;
        EXPECT_EQ(gCells(c.row, col).DependsOnActivityX(), c.x) << c.row;
        // DependsOnActivityY is the column of the activity a mark comes from, or 0 when there is
        // no mark.
        EXPECT_EQ(gCells(c.row, col).DependsOnActivityY(), c.dependsOn.isEmpty() ? 0 : col) << c.row;
        // A colour of -1 in a case skips the drawing checks.
        if (c.color >= 0) {
            grid->SetRow(c.row);
            grid->SetCol(col);
            EXPECT_EQ(grid->CellForeColor(), c.color) << c.row;
            EXPECT_EQ(grid->CellAlignment(), grid::flexAlignLeftCenter) << c.row;
            EXPECT_FALSE(gCells(c.row, col).IsOccupied()) << "the mark is no activity";
        }
    }
    EXPECT_TRUE(grid->TextMatrix(9, col).contains("Ann Smith"));
}

TEST_F(SpanTest, AFullLoadDropsTheMarksOfThePreviousOne) {
    // d no longer runs into the 12:00 and 13:00 slots, though it stays in its cell.
    const int col = GetDayCol(kMonday);
    // d is cut to 30 minutes in the database, so the next full load must wipe its marks at rows 17
    // and 21.
    ASSERT_TRUE(gActActivity->Goto(d));
    gActActivity->Edit();
    gActActivity->SetData(act::fldActyDuration, 30);
    gActActivity->Update();
    Refresh_Data(main);
    ASSERT_EQ(CellOf(d), std::pair(13, col));
    for (int r : {17, 21}) {
        EXPECT_EQ(grid->TextMatrix(r, col), "") << r;
        EXPECT_EQ(gCells(r, col).DependsOnActivity(), "") << r;
        EXPECT_EQ(gCells(r, col).DependsOnActivityX(), 0) << r;
        EXPECT_EQ(gCells(r, col).DependsOnActivityY(), 0) << r;
    }
    // Re-reading another activity draws no stale mark either.
    Refresh_Activity(main, b, false);
    EXPECT_EQ(grid->TextMatrix(17, col), "");
    // Row 9's link to a comes from the full load, and the single refresh of b leaves it untouched.
    EXPECT_EQ(gCells(9, col).DependsOnActivity(), a) << "a's mark stays";
}

TEST_F(SpanTest, SelectionStaysOnTheChosenCellAfterTheMarksAreWritten) {
    EXPECT_EQ(grid->Row(), 3) << "Display_Changes(\"\") leaves the current cell on gCurrentCell";
    EXPECT_EQ(grid->Col(), 1);

    // Redrawing one activity selects its cell, marks or not.
    const int col = GetDayCol(kMonday);
    // d is refiled in slot 3 by hand with colour 49152, which is 0xC000, so that Display_Changes
    // can redraw it alone.
    gSlots(3, col).DeleteCell(d);
    gSlots(3, col).SetCell(d, contact, "0", "0", "", "49152", "1", "Ann Smith", "Ann||x", "0", 2);
    // Given an activity ID, Display_Changes moves the selection to that activity's cell and still
    // writes its continuation marks.
    Display_Changes(main, d);
    EXPECT_EQ(grid->Row(), 13);
    EXPECT_EQ(grid->Col(), col);
    EXPECT_EQ(grid->TextMatrix(17, col), "( Continued )");
}

TEST_F(SpanTest, ClearSpanRemovesTheMarksButNotTheTextOfOccupiedCells) {
    const int col = GetDayCol(kMonday);
    const QString bText = grid->TextMatrix(9, col);
    // Clear_Span removes the marks an activity left. Clearing a's mark on row 9 drops the link,
    // but b's text stays because b occupies the cell.
    Clear_Span(main, d);
    Clear_Span(main, a);
    for (int r : {17, 21}) {
        EXPECT_EQ(grid->TextMatrix(r, col), "") << r;
        EXPECT_EQ(gCells(r, col).DependsOnActivity(), "") << r;
        EXPECT_EQ(gCells(r, col).DependsOnActivityX(), 0) << r;
        EXPECT_EQ(gCells(r, col).DependsOnActivityY(), 0) << r;
    }
    EXPECT_EQ(grid->TextMatrix(9, col), bText);
    EXPECT_EQ(gCells(9, col).DependsOnActivity(), "");

    // The span text is a setting; a list entry whose position is no number is passed over.
    gSpanText = "...";
    // Write_SpanText reads entries of "row,col,colour" separated by "|". "x,2,0" and "junk" are
    // passed over, while rows 17 and 21 get gSpanText.
    Write_SpanText(main,
                   "17," + QString::number(col) + ",255|x,2,0|21," + QString::number(col) + ",255|junk");
    EXPECT_EQ(grid->TextMatrix(17, col), "...");
    EXPECT_EQ(grid->TextMatrix(21, col), "...");
}

TEST_F(LoadTest, DaysOffAreFiledButNotDrawn) {
    const QString ann = AddUser("Ann");
    const QString c = AddContact("Someone");
    const QString sunday = AddActivity({.user = ann, .contact = c, .start = At(kMonday - 1, 9, 0)});
    const QString monday = AddActivity({.user = ann, .contact = c, .start = At(kMonday, 9, 0)});
    // With Sunday (day 1) off, Sunday's 9:00 activity is filed in slot 1 of Sunday's column but
    // gets no grid cell and no text.
    gHiddenDays = "1";
    Build(7, kMonday);
    Refresh_Data(main);
    EXPECT_EQ(Filed(GetDayCol(kMonday - 1)), QStringList{"1:" + sunday});
    EXPECT_FALSE(gGridIDs.contains(sunday));
    // Row 5 is the first row of slot 1, where the 9:00 activity would have been drawn.
    EXPECT_EQ(grid->TextMatrix(5, GetDayCol(kMonday - 1)), "");
    EXPECT_TRUE(gGridIDs.contains(monday));
}

TEST_F(LoadTest, AFullLoadReplacesThePreviousOne) {
    const QString ann = AddUser("Ann");
    const QString c = AddContact("Someone");
    const QString moving = AddActivity({.user = ann, .contact = c, .start = At(kMonday, 9, 0)});
    Build(7, kMonday);
    Refresh_Data(main);
    const auto [r0, c0] = CellOf(moving);
    ASSERT_FALSE(grid->TextMatrix(r0, c0).isEmpty());

    // Another program moves it to Tuesday 14:00.
    ASSERT_TRUE(gActActivity->Goto(moving));
    gActActivity->Edit();
    gActActivity->SetData(act::fldActyStart, QVariant::fromValue(At(kMonday + 1, 14, 0)));
    gActActivity->Update();
    // The load must stamp gLastRefresh at or after this moment.
    const rt::DateTime before = rt::Now();
    Refresh_Data(main);
    EXPECT_GE(gLastRefresh, before);
    EXPECT_EQ(grid->TextMatrix(r0, c0), "");
    EXPECT_FALSE(gCells(r0, c0).IsOccupied());
    // Tuesday 14:00 is slot 6 (8:00 plus 6 hours) in Tuesday's column. Monday's old cell is
    // emptied and no longer occupied.
    EXPECT_EQ(CellOf(moving), std::pair(SlotFirstRow(6), GetDayCol(kMonday + 1)));
    EXPECT_EQ(Filed(c0), QStringList());
    EXPECT_EQ(Shown(), QSet<QString>{moving});
}

// The export reads each cell's background index after the load: the load's clearing of the
// records must leave the bands, the holiday and the inactive slots as the colouring wrote them.
TEST_F(LoadTest, AFullLoadKeepsTheBackgroundIndexOfEveryCell) {
    const QString ann = AddUser("Ann");
    const QString c = AddContact("Someone");
    AddActivity({.user = ann, .contact = c, .start = At(kMonday, 9, 0), .duration = 120});
    AddActivity({.user = ann, .contact = c, .start = At(kMonday + 2, 9, 0)});
    // Tuesday's off period from 8:00 to 9:59 covers slots 0 and 1. Wednesday becomes a holiday
    // through the "|date|" form of gHolidayList.
    WriteSetting("Off", "Tuesday", "8:00:00 AM|9:59:00 AM");
    gHolidayList = "|" + rt::Format(kMonday + 2, "Short Date") + "|";
    Build(7, kMonday);
    // The expected index is 3 for all of Wednesday and for Tuesday's slots 0 and 1. Elsewhere the
    // bands alternate by slot: 1 for even slots and 2 for odd ones.
    const auto expected = [&](int r, int col) {
        if (DayOfCol(col) == kMonday + 2) return 3;
        if (DayOfCol(col) == kMonday + 1 && SlotOfRow(r) <= 1) return 3;
        return SlotOfRow(r) % 2 ? 2 : 1;
    };
    // A second load checks that clearing the records again also keeps every index.
    for (int load = 0; load < 2; ++load) {
        Refresh_Data(main);
        for (int r = 1; r < grid->Rows(); ++r)
            for (int col = gFirstDayCol; col < grid->Cols(); ++col)
                ASSERT_EQ(gCells(r, col).BackColor(), expected(r, col))
                    << "load " << load << " at " << r << "," << col;
    }
}

// Reads within a load trust the settings file's kept copy; the next load, rebuild or quick
// refresh looks at the file again, however short the time since.
TEST_F(LoadTest, ASettingsChangeByAnotherProgramIsSeenByTheNextLoad) {
    // The recheck interval is stretched to an hour for the test and set back to 100 ms on exit. So
    // within the test, elapsed time alone cannot make the file be read again.
    struct Interval {
        Interval() { IniLib::SetRecheckIntervalForTesting(std::chrono::hours(1)); }
        ~Interval() { IniLib::SetRecheckIntervalForTesting(std::chrono::milliseconds(100)); }
    } interval;
    const QString ann = AddUser("Ann");
    const QString c = AddContact("Someone");
    const QString call = AddActivity({.user = ann, .contact = c, .start = At(kMonday, 9, 0)});
    WriteSetting("Slots", "SlotsCount", "9");
    Build(7, kMonday);
    Refresh_Data(main);
    ASSERT_TRUE(Shown().contains(call));

    // This writes the settings file directly, bypassing IniLib and its kept copy.
    const auto byAnotherProgram = [&](const QByteArray& text) {
        QFile f(gSettingsFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
    };
    // Type0=0 hides calls, so the next load must drop the call.
    byAnotherProgram("[Slots]\r\nSlotsCount=9\r\n[Filter]\r\nType0=0\r\n"); // calls hidden
    Refresh_Data(main);
    EXPECT_FALSE(Shown().contains(call));

    // The next Build reads the new SlotsCount of 5 at once.
    byAnotherProgram("[Slots]\r\nSlotsCount=5\r\n");
    Build(7, kMonday);
    EXPECT_EQ(gNbSlots, 5);
}

// Slots changed in the settings file meanwhile change nothing of the grid until it is laid out
// again: titles, filing, the cells' times and lengths and the export's times all stay with the
// slots it was laid out with; then they all change together.
TEST_F(LoadTest, TheGridKeepsItsSlotsWholeUntilItIsLaidOutAgain) {
    WriteSetting("Slots", "SlotsCount", "3");
    for (int n = 0; n < 3; ++n) {
        // Slots 0, 1 and 2 start at 8, 9 and 10 o'clock, each lasting 60 minutes, so atEight and
        // atHalf both fall in slot 0.
        WriteSetting("Slots", QString("Slot%1").arg(n), QString("%1:00:00 AM").arg(8 + n));
        WriteSetting("Slots", QString("DurationSlot%1").arg(n), "60");
    }
    const QString ann = AddUser("Ann");
    const QString c = AddContact("Someone");
    const QString atEight = AddActivity({.user = ann, .contact = c, .start = At(kMonday, 8, 0)});
    const QString atHalf = AddActivity({.user = ann, .contact = c, .start = At(kMonday, 8, 30)});
    Build(7, kMonday);
    Refresh_Data(main);
    const int col = GetDayCol(kMonday);
    struct Slots {
        QString title;      // of slot 0's first row
        rt::DateTime start; // of slot 0, as its cells give it
        QString minutes;    // of slot 0, as its cells give it
        QString exportTime; // of slot 0, as the export writes it
        QStringList filed;  // in the Monday column
    };
    // This collects what the grid shows of slot 0 in Monday's column: the title, the cell's start
    // and minutes, the export's time and the filed activities.
    const auto seen = [&] {
        return Slots{grid->TextMatrix(1, 0), gCells(1, col).Time(), gCells(1, col).Duration(), GetTime(1),
                     Filed(col)};
    };
    const auto expectSlots = [&](const Slots& want) {
        const Slots got = seen();
        EXPECT_EQ(got.title, want.title);
        EXPECT_EQ(got.start, want.start);
        EXPECT_EQ(got.minutes, want.minutes);
        EXPECT_EQ(got.exportTime, want.exportTime);
        EXPECT_EQ(SetOf(got.filed), SetOf(want.filed));
    };
    // The export's time is the text of the settings file: "8:00:00 AM" here, and later "08:30 AM"
    // as the dialog writes it.
    const Slots old{modLocaleINfo::FormatTime(rt::TimeSerial(8, 0, 0)),
                    rt::TimeSerial(8, 0, 0),
                    "60",
                    "8:00:00 AM",
                    {"0:" + atEight, "0:" + atHalf}};
    expectSlots(old);

    // Slot 0 moved to 8:30 for 30 minutes, as the "Time Slots" dialog stores it.
    WriteSetting("Slots", "Slot0", "08:30 AM");
    WriteSetting("Slots", "DurationSlot0", "30");
    // What "<<" and ">>", a refresh and a repaint of the colours do: no new layout.
    Refresh_Data(main);
    Refresh_Colors(main);
    Refresh_Data(main);
    expectSlots(old);

    // Laid out again (a change of view, a jump): all of it at once.
    Setup_Calendar(main, gFirstDate, gLastDate);
    // After the new layout, slot 0 starts at 8:30 for 30 minutes. Only atHalf is filed, and
    // atEight at 8:00 falls before every slot.
    Refresh_Data(main);
    expectSlots({modLocaleINfo::FormatTime(rt::TimeSerial(8, 30, 0)),
                 rt::TimeSerial(8, 30, 0),
                 "30",
                 "08:30 AM",
                 {"0:" + atHalf}});
    EXPECT_FALSE(Shown().contains(atEight)) << "before the first slot";
}

TEST_F(LoadTest, FailuresReleaseTheLockAndTheHourglassAndCostOnlyTheirActivity) {
    const QString ann = AddUser("Ann");
    const QString c = AddContact("Someone");
    const QString early = AddActivity({.user = ann, .contact = c, .start = At(kMonday, 8, 30)});
    const QString later = AddActivity({.user = ann, .contact = c, .start = At(kMonday, 9, 30)});
    QWidget window;
    grid->setParent(&window);
    main.Window = &window;
    Build(7, kMonday);
    ScriptedMsgBoxes boxes;

    // The 8:00 activity's type was damaged in the database: it fails alone.
    DamageType(early);
    Refresh_Data(main);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in frmMain: Sub Treat_Activity - Line # 20");
    EXPECT_EQ(Shown(), QSet<QString>{later});
    EXPECT_TRUE(gGridIDs.contains(later));
    EXPECT_FALSE(gGridIDs.contains(early));

    // No activity table: the load stops where it fails, and lets go of the window and pointer.
    gActActivity.reset();
    Refresh_Data(main);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[1]), "in frmMain: Sub Refresh_Data - Line # 50");
    EXPECT_TRUE(boxes.Calls()[1].prompt.startsWith("Error 91:"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window.updatesEnabled());

    // An activity outside the displayed period has no slot column: an error, not a crash.
    gActActivity = gActDb->Activity();
    const QString sunday = AddActivity({.user = ann, .contact = c, .start = At(kMonday + 6, 9, 0)});
    ASSERT_TRUE(gActActivity->Goto(sunday));
    Treat_Activity(At(kMonday + 6, 9, 0), 60, false);
    ASSERT_EQ(boxes.Count(), 3);
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[2]), "in frmMain: Sub Treat_Activity - Line # 90");
    EXPECT_TRUE(boxes.Calls()[2].prompt.startsWith("Error 9:"));
    // The grid is detached so that the window's destructor does not delete the fixture's grid.
    grid->setParent(nullptr);
}

TEST_F(LoadTest, UserListComesFromTheFilterOrFromAllUsers) {
    AddUser("Ann", "ANN000000001");
    AddUser("Bob", "BOB00000002 "); // ACT! pads short IDs with a blank
    AddUser("Cy", "CY0000000003");
    struct Case {
        const char* what;
        bool allUsers;
        const char* filter; // section "Filter" key "Users"; nullptr: missing
        QStringList names;
        QList<int> numbers;
        QString userFilter;
        int userCount;
    };
    // Item data is each user's place among all users, 1 to 3 in the order added, and it stays with
    // the user when the filter lists users in another order. An unknown ID stays in gUserFilter
    // and in gUserCount but not in the list.
    const Case cases[] = {
        {"all users asked for", true, "ANN000000001", {"Ann", "Bob", "Cy"}, {1, 2, 3}, " ", 3},
        {"no filter", false, nullptr, {"Ann", "Bob", "Cy"}, {1, 2, 3}, " ", 3},
        {"Ann and Cy",
         false,
         "ANN000000001CY0000000003",
         {"Ann", "Cy"},
         {1, 3},
         "ANN000000001CY0000000003 ",
         2},
        {"Bob last, his blank trimmed by the file",
         false,
         "CY0000000003BOB00000002 ",
         {"Cy", "Bob"},
         {3, 2},
         "CY0000000003BOB00000002 ",
         2},
        {"an unknown ID is left out",
         false,
         "XXXXXXXXXXXXANN000000001",
         {"Ann"},
         {1},
         "XXXXXXXXXXXXANN000000001 ",
         2},
        {"none known: all users", false, "XXXXXXXXXXXXYYYYYYYYYYYY", {"Ann", "Bob", "Cy"}, {1, 2, 3}, " ", 3},
    };
    for (const Case& c : cases) {
        IniLib::DeleteSection("Filter");
        if (c.filter) WriteSetting("Filter", "Users", c.filter);
        // A stale item is added before each case, and the expected lists show that
        // Initialize_Users empties the box first.
        users->addItem("left over");
        // With allUsers true the filter key is ignored, and gUserFilter becomes a lone blank.
        Initialize_Users(main, c.allUsers);
        QStringList names;
        QList<int> numbers;
        for (int i = 0; i < users->count(); ++i) {
            names << users->itemText(i);
            numbers << users->itemData(i).toInt();
        }
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(numbers, c.numbers) << c.what;
        EXPECT_EQ(gUserFilter, c.userFilter) << c.what;
        EXPECT_EQ(gUserCount, c.userCount) << c.what;
    }
}

TEST_F(LoadTest, OneRowPerUserFilesEachActivityInItsUsersRow) {
    const QString ann = AddUser("Ann");
    const QString bob = AddUser("Bob");
    const QString c = AddContact("Someone");
    const QString annActy = AddActivity({.user = ann, .contact = c, .start = At(kMonday, 10, 15)});
    const QString bobActy = AddActivity({.user = bob, .contact = c, .start = At(kMonday, 10, 0)});
    gNbDays = 7;
    // One row per user puts the user column at 1 and the days from column 2. Users are read before
    // the dates and the layout, so the rows per slot follow the two users.
    gOneRowPerUser = true;
    gFirstDayCol = 2;
    Initialize_Users(main, true);
    Initialize_Dates(main, kMonday);
    Setup_Calendar(main, gFirstDate, gLastDate);
    Refresh_Data(main);
    const int col = GetDayCol(kMonday);
    // Both activities fall in the 10:00 slot, slot 2. Ann takes its first row and Bob the next,
    // following the user list, whatever their start minutes.
    EXPECT_EQ(CellOf(annActy), std::pair(SlotFirstRow(2), col));
    EXPECT_EQ(CellOf(bobActy), std::pair(SlotFirstRow(2) + 1, col));
    EXPECT_EQ(gCells(SlotFirstRow(2) + 1, col).User(), "Bob");
    EXPECT_TRUE(gCells(SlotFirstRow(2) + 1, col).SortText().startsWith("Bob||"));
}

} // namespace

// Durations that are too large, too small or beyond 32 bits each cost only their own activity.
// Each gets one box naming it by its regarding and saying it was left out, with no "Error" prefix,
// while the rest is drawn.
TEST_F(LoadTest, ARowWhoseDurationNoNumberHoldsIsNamedOnceAndLeftOutAndTheRestIsDrawn) {
    const QString ann = AddUser("Ann");
    const QString c = AddContact("Someone");
    // With gCheckRecurring on, the daily series are expanded, so the series with a broken duration
    // is named too and the good series is shown.
    gCheckRecurring = true;
    const QString fine =
        AddActivity({.user = ann, .contact = c, .start = At(kMonday, 9, 0), .regarding = "Fine"});
    const QString tooLong =
        AddActivity({.user = ann, .contact = c, .start = At(kMonday, 10, 0), .regarding = "Long"});
    const QString negative =
        AddActivity({.user = ann, .contact = c, .start = At(kMonday + 1, 8, 0), .regarding = "Neg"});
    // 2^32 + 100: cut to 32 bits it would be a plausible 100 minutes.
    const QString wraps =
        AddActivity({.user = ann, .contact = c, .start = At(kMonday + 2, 8, 0), .regarding = "Wraps"});
    const QString series = AddActivity({.user = ann,
                                        .contact = c,
                                        .start = At(kMonday, 14, 0),
                                        .regarding = "Daily",
                                        .recurring = act::recurDaily});
    const QString goodSeries = AddActivity({.user = ann,
                                            .contact = c,
                                            .start = At(kMonday, 16, 0),
                                            .regarding = "Good",
                                            .recurring = act::recurDaily});
    {
        auto conn = act::detail::Connection::Open(dbPath, false);
        // The durations are written straight into the database. 3,000,000,000 and 10^12 exceed a
        // 32-bit int, -2147483648 is its lowest value, and 4,294,967,396 is 2^32 + 100.
        for (const auto& [id, minutes] : {std::pair{tooLong, 3000000000.0},
                                          {negative, -2147483648.0},
                                          {wraps, 4294967396.0},
                                          {series, 1e12}})
            conn->Prepare("UPDATE activity SET duration = ?1 WHERE uid = ?2")
                .Bind(1, minutes)
                .Bind(2, id)
                .Run();
    }
    Build(7, kMonday);
    ScriptedMsgBoxes boxes;
    Refresh_Data(main);

    QStringList named;
    QString longBox;
    // Each box names its activity between its first pair of double quotes.
    for (const auto& call : boxes.Calls()) {
        EXPECT_FALSE(call.prompt.startsWith("Error ")) << call.prompt.toStdString();
        EXPECT_TRUE(call.prompt.contains("left out")) << call.prompt.toStdString();
        named << call.prompt.section('"', 1, 1);
        if (named.back() == "Long") longBox = call.prompt;
    }
    named.sort();
    // There are four boxes, one per broken activity, and none for the good ones.
    EXPECT_EQ(named, (QStringList{"Daily", "Long", "Neg", "Wraps"}));
    EXPECT_TRUE(longBox.contains("duration of 3000000000 minutes")) << longBox.toStdString();
    EXPECT_TRUE(gGridIDs.contains(fine));
    EXPECT_TRUE(gGridIDs.contains(goodSeries));
    for (const QString& bad : {tooLong, negative, wraps, series})
        EXPECT_FALSE(Shown().contains(bad)) << bad.toStdString();

    // The quick refresh of the damaged activity leaves it out as well, with the same box.
    gActActivity->Goto(tooLong);
    // Refreshing the broken activity alone shows a fifth box, word for word the same as in the
    // full load.
    Refresh_Activity(main, tooLong, false);
    ASSERT_EQ(boxes.Count(), 5);
    EXPECT_EQ(boxes.Calls()[4].prompt, longBox);
    EXPECT_FALSE(gGridIDs.contains(tooLong));
    EXPECT_TRUE(gGridIDs.contains(fine));
}
