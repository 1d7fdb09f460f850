// The grid's popup commands, its double-click and the lookups, against a real stand-in ACT!
// whose dialogs the test drives through its test hooks; what each ends with is read back from
// the database and the grid.
#include "CommandLaunchFixture.h"
#include "GridMouse.h"
#include "platform/act/app/IdList.h"
#include "platform/grid/FlexGrid.h"
#include "schedule/clsMsgSchedCell.h"
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

using namespace kvtest;

class PopupTest : public CommandLaunchTest {
protected:
    void TearDown() override {
        if (main) main->mnuPopup->hide();
        CommandLaunchTest::TearDown();
    }
    grid::FlexGrid& Grid() { return *main->msgSched; }
    void RightPress(int r, int c) {
        PressCell(Grid(), Qt::RightButton, r, c);
        ASSERT_EQ(boxes.Count(), 0) << boxes.Calls()[0].prompt.toStdString();
        ASSERT_TRUE(gCurrentCell) << r << "," << c;
    }
    void Select(int row, int col, int rowSel, int colSel) {
        Grid().SetRow(row);
        Grid().SetCol(col);
        Grid().SetRowSel(rowSel);
        Grid().SetColSel(colSel);
    }
    // Where the grid shows an activity: its row and column.
    std::pair<int, int> At(const QString& id) const {
        const QString at = gGridIDs.value(id);
        return {at.section('|', 0, 0).toInt(), at.section('|', 1, 1).toInt()};
    }
    // Every contact of the activity, as the database holds them.
    QSet<QString> ContactsOf(const QString& activityID) {
        QSet<QString> ids;
        auto t = db.Activity();
        if (!t->Goto(activityID)) return ids;
        if (const QString first = t->Data(act::fldActyContact).toString(); !first.isEmpty())
            ids.insert(first);
        for (QString id = t->FirstScheduledWith(); !id.isEmpty(); id = t->NextScheduledWith())
            ids.insert(id);
        return ids;
    }
    // The contacts of the activities whose own cells lie in the rectangle.
    QSet<QString> ContactsIn(int row0, int col0, int row1, int col1) {
        QSet<QString> ids;
        for (int r = row0; r <= row1; ++r)
            for (int c = col0; c <= col1; ++c)
                if (const QString id = gCells(r, c).ActivityID(); !id.isEmpty()) ids.unite(ContactsOf(id));
        return ids;
    }
    // ACT!'s lookup is exactly these contacts.
    void ExpectLookup(const QSet<QString>& ids) {
        EXPECT_EQ(gContactView->GetCount(), ids.size());
        for (const QString& id : ids)
            EXPECT_EQ(gContactView->Goto(id), id);
    }
    void ResetLookup() { gActApp->Command(act::actCmdResetLookup); }
    // The day column holding the most activities of their own.
    int BusiestColumn() const {
        int best = gFirstDayCol, most = -1;
        for (int c = gFirstDayCol; c < main->msgSched->Cols(); ++c) {
            int n = 0;
            for (int r = 1; r < main->msgSched->Rows(); ++r)
                n += !gCells(r, c).ContactID().isEmpty();
            if (n > most) best = c, most = n;
        }
        return best;
    }
    // The first cell that shows nothing and that no activity runs into; -1 when none.
    std::pair<int, int> FreeCell() const {
        for (int c = gFirstDayCol; c < main->msgSched->Cols(); ++c)
            for (int r = 1; r < main->msgSched->Rows(); ++r)
                if (!gCells(r, c).IsOccupied() && gCells(r, c).DependsOnActivity().isEmpty()) return {r, c};
        return {-1, -1};
    }
    // The first cell that shows an occurrence of a series, not cleared; -1 when none.
    std::pair<int, int> OccurrenceCell() const {
        for (int c = gFirstDayCol; c < main->msgSched->Cols(); ++c)
            for (int r = 1; r < main->msgSched->Rows(); ++r)
                if (gCells(r, c).IsOccupied() && gCells(r, c).Recurring() && !gCells(r, c).Cleared())
                    return {r, c};
        return {-1, -1};
    }
    // Double-clicks the cell and gives the regarding text of the activity ACT!'s edit dialog
    // opened on (cancelled); empty when no dialog opened.
    QString RegardingOpenedByDoubleClick(int row, int col) {
        QString shown;
        DialogDriver driver(act::actCmdEdit, [&] {
            shown = hooks::Field("Regarding");
            hooks::Press("Cancel");
        });
        DoubleClickCell(Grid(), row, col);
        EXPECT_TRUE(QTest::qWaitFor([&] { return driver.Opened(); }, 20000));
        return shown;
    }
    // Texts of every cell, to tell whether the grid changed.
    QStringList GridTexts() const {
        QStringList texts;
        for (int r = 0; r < main->msgSched->Rows(); ++r)
            for (int c = 0; c < main->msgSched->Cols(); ++c)
                texts << main->msgSched->TextMatrix(r, c);
        return texts;
    }
};

// ---- Lookups ----

TEST_F(PopupTest, LookupsTakeEveryContactOfTheirScopeOnce) {
    Start(false);
    const int rows = Grid().Rows(), cols = Grid().Cols(), col = BusiestColumn();
    const auto [row, activityCol] = At(FindSingle(true));
    struct Scope {
        const char* name;
        std::function<void()> press;
        QSet<QString> expected;
    };
    const Scope scopes[] = {
        {"column", [&] { RightPress(0, col); }, ContactsIn(1, col, rows - 1, col)},
        {"row", [&] { RightPress(row, 0); }, ContactsIn(row, gFirstDayCol, row, cols - 1)},
        {"corner", [&] { RightPress(0, 0); }, ContactsIn(1, gFirstDayCol, rows - 1, cols - 1)},
        {"all cells", [&] { RightPress(row, activityCol); }, ContactsIn(1, gFirstDayCol, rows - 1, cols - 1)},
        {"selection from the bottom right",
         [&] {
             Select(rows - 1, cols - 1, 1, col);
             RightPress(rows - 1, cols - 1);
         },
         ContactsIn(1, col, rows - 1, cols - 1)},
        {"selection from the top left",
         [&] {
             Select(1, col, rows - 1, cols - 1);
             RightPress(1, col);
         },
         ContactsIn(1, col, rows - 1, cols - 1)},
    };
    for (const Scope& s : scopes) {
        SCOPED_TRACE(s.name);
        ASSERT_FALSE(s.expected.isEmpty());
        ResetLookup();
        main->showNormal();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        Select(1, gFirstDayCol, 1, gFirstDayCol); // a press on a title keeps a wider selection
        s.press();
        main->mnupopLookup->trigger();
        ExpectLookup(s.expected);
        EXPECT_EQ(main->WindowState(), 1);
        main->mnuPopup->hide();
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// The lookup minimizes the window so that ACT! shows its result; a maximized window is restored
// maximized.
TEST_F(PopupTest, ALookupFromAMaximizedWindowComesBackMaximized) {
    Start(false);
    main->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    const auto [row, col] = At(FindSingle(true));
    RightPress(row, col);
    main->mnupopLookup->trigger();
    main->mnuPopup->hide();
    EXPECT_EQ(main->WindowState(), 1);
    main->setWindowState(main->windowState() & ~Qt::WindowMinimized); // the user restores it
    EXPECT_TRUE(main->isMaximized());
    EXPECT_EQ(main->WindowState(), 2);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(PopupTest, ThreeContactsOfOneActivityAndTwoActivitiesOfOneContact) {
    Start(false);
    const QString id = FindSingle(true);
    const auto [row, col] = At(id);
    // Three contacts for the activity; another activity of the column gets its first contact.
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(id));
    const QString first = t->Data(act::fldActyContact).toString();
    QStringList others;
    for (t->MoveFirst(); !t->isEOF() && others.size() < 2; t->MoveNext())
        if (const QString c = t->Data(act::fldActyContact).toString();
            !c.isEmpty() && c != first && !others.contains(c))
            others << c;
    ASSERT_EQ(others.size(), 2);
    ASSERT_TRUE(t->Goto(id));
    t->FirstScheduledWith(first);
    t->NextScheduledWith(others[0]);
    t->NextScheduledWith(others[1]);
    QString second;
    for (int r = 1; r < Grid().Rows() && second.isEmpty(); ++r)
        if (r != row && !gCells(r, col).ContactID().isEmpty()) second = gCells(r, col).ActivityID();
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(t->Goto(second));
    t->Edit();
    t->SetData(act::fldActyContact, first);
    t->Update();
    main->mnuFullRefresh_Click();
    const auto [r, c] = At(id);
    const QSet<QString> three{first, others[0], others[1]};
    ASSERT_EQ(ContactsOf(id), three);

    RightPress(r, c);
    EXPECT_TRUE(main->mnupopGoto->isEnabled());
    main->mnupopGoto->trigger();
    ExpectLookup(three);
    EXPECT_EQ(main->WindowState(), 1);

    // The column: the shared contact once, so the count check takes the first lookup.
    ResetLookup();
    main->SetWindowState(0);
    RightPress(0, c);
    main->mnupopLookup->trigger();
    const QSet<QString> column = ContactsIn(1, c, Grid().Rows() - 1, c);
    EXPECT_TRUE(column.contains(first));
    ExpectLookup(column);
    EXPECT_EQ(boxes.Count(), 0);
}

// ACT! makes a lookup only from the contacts of its current one: a narrower lookup is reset
// and the lookup made again.
TEST_F(PopupTest, ALookupThatMissedContactsIsMadeAgainFromAllContacts) {
    Start(false);
    const QString id = FindSingle(true);
    const auto [row, col] = At(id);
    const QSet<QString> wanted = ContactsOf(id);
    QString elsewhere;
    for (const QString& other : gGridIDs.keys())
        for (const QString& c : ContactsOf(other))
            if (!wanted.contains(c)) elsewhere = c;
    ASSERT_FALSE(elsewhere.isEmpty());
    gContactView->CreateLookup(elsewhere);
    ASSERT_EQ(gContactView->GetCount(), 1);
    RightPress(row, col);
    main->mnupopGoto->trigger();
    ExpectLookup(wanted);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(PopupTest, ASelectionWithoutContactsSaysSoAndLeavesTheWindow) {
    Start(false);
    // Two free cells one above the other.
    int row = -1, col = -1;
    for (int c = gFirstDayCol; c < Grid().Cols() && row < 0; ++c)
        for (int r = 1; r + 1 < Grid().Rows() && row < 0; ++r)
            if (gCells(r, c).ContactID().isEmpty() && gCells(r + 1, c).ContactID().isEmpty())
                row = r, col = c;
    ASSERT_GE(row, 0);
    const QStringList before = GridTexts();
    const int count = gContactView->GetCount();
    Select(row + 1, col, row, col);
    RightPress(row, col);
    EXPECT_EQ(main->mnupopLookup->text(), "Create Lookup (Selection)");
    main->mnupopLookup->trigger();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt, "No records were found that match the specified criteria.");
    EXPECT_EQ(boxes.Calls()[0].title, "ACT!");
    EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbOKOnly | rt::vbExclamation);
    EXPECT_EQ(main->WindowState(), 0);
    EXPECT_EQ(gContactView->GetCount(), count);
    EXPECT_EQ(GridTexts(), before);
}

// ---- Commands on a cell ----

TEST_F(PopupTest, ScheduleFromAFreeCellLandsInThatCell) {
    Start(false);
    WatchStarts();
    const auto [row, col] = FreeCell();
    ASSERT_GE(row, 0);
    const QStringList shown = gGridIDs.keys();
    RightPress(row, col);
    ASSERT_TRUE(main->mnupopSchedule->menuAction()->isEnabled());
    // Typed as Tolvik types the hand-over.
    DialogDriver driver(act::actCmdSchedule, [&] {
        hooks::Set("Date", reg.GetSetting("Activity", "Date"));
        hooks::Set("Time", reg.GetSetting("Activity", "Time"));
        hooks::Set("Regarding", "Scheduled from the popup");
        hooks::Press("OK");
    });
    main->mnupopCall->trigger();
    EXPECT_TRUE(driver.Opened());
    EXPECT_EQ(reg.GetSetting("Activity", "Type"), "C");
    ASSERT_EQ(started.size(), 1u);
    // Filed in the pressed cell's slot and day.
    QStringList added = gGridIDs.keys();
    added.removeIf([&](const QString& id) { return shown.contains(id); });
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(Regarding(added[0]), "Scheduled from the popup");
    const auto [r, c] = At(added[0]);
    EXPECT_EQ(c, col);
    EXPECT_EQ(gCells(r, c).Slot(), gCells(row, col).Slot());
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(PopupTest, DetailsAreReadAgainAndSendLeavesTheGrid) {
    Start(false);
    const QString id = FindSingle(true);
    const auto [row, col] = At(id);
    RightPress(row, col);
    DialogDriver details(act::actCmdDetails, [] {
        hooks::Set("Regarding", "Changed in the details");
        hooks::Press("OK");
    });
    main->mnupopDetails->trigger();
    EXPECT_TRUE(details.Opened());
    EXPECT_EQ(Regarding(id), "Changed in the details");
    EXPECT_EQ(At(id), std::make_pair(row, col));

    const QStringList before = GridTexts();
    const rt::DateTime refreshed = gLastRefresh;
    RightPress(row, col);
    DialogDriver send(act::actCmdSend, [] { hooks::Press("OK"); });
    main->mnupopSend->trigger();
    EXPECT_TRUE(send.Opened());
    EXPECT_EQ(GridTexts(), before);
    EXPECT_EQ(gLastRefresh, refreshed);
    EXPECT_EQ(boxes.Count(), 0);
}

// Clearing reads the activity again, and nothing else: a change made meanwhile to another one
// stays unseen.
TEST_F(PopupTest, ClearReadsOnlyTheClearedActivityAgain) {
    Start(false);
    const QString id = FindSingle(true);
    const auto [row, col] = At(id);
    QString other;
    for (const QString& key : gGridIDs.keys())
        if (key != id && !gCells(At(key).first, At(key).second).Recurring()) other = key;
    ASSERT_FALSE(other.isEmpty());
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(other));
    t->Edit();
    t->SetData(act::fldActyRegarding, "Changed behind the grid");
    t->Update();
    const QString otherText = Grid().TextMatrix(At(other).first, At(other).second);

    RightPress(row, col);
    ASSERT_TRUE(main->mnupopClear->isEnabled());
    DialogDriver driver(act::actCmdClear, [] { hooks::Press("OK"); });
    main->mnupopClear->trigger();
    EXPECT_TRUE(driver.Opened());
    ASSERT_TRUE(t->Goto(id));
    EXPECT_EQ(t->Data(act::fldActyCleared).toInt(), 1);
    EXPECT_EQ(Grid().TextMatrix(At(other).first, At(other).second), otherText);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(PopupTest, EditRecurringSettingsHandsTheRequestToTolvik) {
    Start(false);
    WatchStarts();
    const auto [row, col] = OccurrenceCell();
    ASSERT_GE(row, 0);
    RightPress(row, col);
    ASSERT_TRUE(main->mnuPopRecurring->isEnabled());
    QString requested;
    DialogDriver driver(act::actCmdEdit, [&] {
        requested = reg.GetSetting("Activity", "RecurringEdit");
        hooks::Press("Cancel");
    });
    const rt::DateTime refreshed = gLastRefresh;
    main->mnuPopRecurring->trigger();
    EXPECT_TRUE(driver.Opened());
    EXPECT_EQ(requested, "1");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].endsWith("tolvik"));
    EXPECT_GT(gLastRefresh, refreshed); // the period was loaded again
    EXPECT_EQ(boxes.Count(), 0);
}

// ---- The double-click ----

TEST_F(PopupTest, DoubleClicksOpenTheActivityTheCellShows) {
    Start(false);
    // A cell an earlier single activity runs into opens that activity.
    int row = -1, col = -1;
    QString earlier;
    for (int c = gFirstDayCol; c < Grid().Cols() && row < 0; ++c)
        for (int r = 1; r < Grid().Rows() && row < 0; ++r) {
            const clsMsgSchedCell& cell = gCells(r, c);
            if (cell.ActivityID().isEmpty() && !cell.DependsOnActivity().isEmpty() &&
                !gCells(cell.DependsOnActivityX(), cell.DependsOnActivityY()).Recurring())
                row = r, col = c, earlier = cell.DependsOnActivity();
        }
    ASSERT_GE(row, 0) << "no activity runs into a later slot";
    EXPECT_EQ(RegardingOpenedByDoubleClick(row, col), Regarding(earlier));
    EXPECT_EQ(gCurrentCell, gCells.Ref(At(earlier).first, At(earlier).second));

    // "Reschedule Activity..." does what the double-click does.
    RightPress(row, col);
    ASSERT_TRUE(main->mnupopReschedule->isEnabled());
    QString shown;
    DialogDriver again(act::actCmdEdit, [&] {
        shown = hooks::Field("Regarding");
        hooks::Press("Cancel");
    });
    main->mnupopReschedule->trigger();
    EXPECT_TRUE(again.Opened());
    EXPECT_EQ(shown, Regarding(earlier));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(PopupTest, DoubleClickOnAFreeCellSchedulesTheDefaultType) {
    WriteIni("Settings", "ActyType", "T");
    Start(false);
    WatchStarts();
    const auto [row, col] = FreeCell();
    ASSERT_GE(row, 0);
    DialogDriver driver(act::actCmdSchedule, [] { hooks::Press("Cancel"); });
    DoubleClickCell(Grid(), row, col);
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.Opened(); }, 20000));
    EXPECT_EQ(reg.GetSetting("Activity", "Type"), "T");
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(boxes.Count(), 0);
}

// Tolvik learns what to type from the registry store alone: a store it cannot be written to is
// told before ACT!'s dialog opens with its own values, and no Tolvik types half of them.
TEST_F(PopupTest, AHandOverTheStoreCannotTakeIsToldBeforeACTsDialogOpens) {
    Start(false);
    WatchStarts();
    const auto [row, col] = FreeCell();
    ASSERT_GE(row, 0);
    const QString garbage = env.Path("garbage.sqlite");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes(8192, 0);
        for (char& b : bytes)
            b = char(QRandomGenerator::global()->bounded(256));
        f.write(bytes);
    }
    const QByteArray store = qgetenv("KALVENDO_REGISTRY");
    const struct {
        const char* what;
        bool fullDisk; // else the store is the file of random bytes
        const char* reason;
    } cases[] = {{"random bytes", false, "file is not a database"}, {"full disk", true, "disk I/O error"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = boxes.Count();
        int boxesWhenOpen = -1;
        DialogDriver driver(act::actCmdSchedule, [&] {
            boxesWhenOpen = boxes.Count();
            hooks::Press("Cancel");
        });
        {
            const AtScopeEnd restore([&] { qputenv("KALVENDO_REGISTRY", store); });
            std::optional<FullDisk> full;
            if (c.fullDisk)
                full.emplace();
            else
                qputenv("KALVENDO_REGISTRY", garbage.toUtf8());
            DoubleClickCell(Grid(), row, col);
            ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Opened(); }, 20000));
        }
        EXPECT_EQ(boxesWhenOpen, before + 1);
        ASSERT_EQ(boxes.Count(), before + 1);
        const rt::MsgBoxCall& box = boxes.Calls().back();
        EXPECT_TRUE(
            box.prompt.startsWith("The new activity's date, time and other values could not be handed "
                                  "over to Tolvik"))
            << box.prompt.toStdString();
        EXPECT_TRUE(box.prompt.contains(c.reason)) << box.prompt.toStdString();
        EXPECT_EQ(box.buttons, rt::vbOKOnly | rt::vbExclamation);
        EXPECT_TRUE(started.empty());
    }

    // The recurring settings' request the same; ACT!'s dialog still opens on the series.
    const auto [occurrenceRow, occurrenceCol] = OccurrenceCell();
    ASSERT_GE(occurrenceRow, 0);
    PressCell(Grid(), Qt::RightButton, occurrenceRow, occurrenceCol);
    ASSERT_TRUE(main->mnuPopRecurring->isEnabled());
    DialogDriver edit(act::actCmdEdit, [] { hooks::Press("Cancel"); });
    {
        const AtScopeEnd restore([&] { qputenv("KALVENDO_REGISTRY", store); });
        qputenv("KALVENDO_REGISTRY", garbage.toUtf8());
        main->mnuPopRecurring->trigger();
    }
    EXPECT_TRUE(edit.Opened());
    ASSERT_EQ(boxes.Count(), 3);
    EXPECT_TRUE(boxes.Calls()[2].prompt.startsWith("The request to show the series' recurring settings could "
                                                   "not be handed over to Tolvik"))
        << boxes.Calls()[2].prompt.toStdString();
    EXPECT_TRUE(started.empty());

    // With the store back, a hand-over goes through without a word.
    DialogDriver again(act::actCmdSchedule, [] { hooks::Press("Cancel"); });
    DoubleClickCell(Grid(), row, col);
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.Opened(); }, 20000));
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(boxes.Count(), 3);
}

TEST_F(PopupTest, DoubleClicksOnTitles) {
    Start(false);
    bool opened = false;
    DialogDriver driver(act::actCmdEdit, [&] {
        opened = true;
        hooks::Press("Cancel");
    });
    // The time column: nothing.
    const int row = At(FindSingle(true)).first;
    DoubleClickCell(Grid(), row, 0);
    QTest::qWait(200);
    EXPECT_FALSE(opened);

    // A column title switches the view, to the day of that column. (After the row's selection a
    // press on a column title would keep that selection.)
    Select(1, gFirstDayCol, 1, gFirstDayCol);
    const bool weekly = main->chkView[1]->isChecked();
    const int col = gFirstDayCol + 2;
    const rt::DateTime day = DayOfCol(col);
    DoubleClickCell(Grid(), 0, col);
    ASSERT_EQ(boxes.Count(), 0) << boxes.Calls()[0].prompt.toStdString();
    EXPECT_TRUE(main->HeaderClicked());
    EXPECT_NE(main->chkView[1]->isChecked(), weekly);
    EXPECT_EQ(gFirstDate, day);
    EXPECT_FALSE(opened);
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

namespace {

class OccurrenceTest : public PopupTest {
protected:
    // An occurrence of a series, ACT! removing what it clears.
    void Prepare() {
        ASSERT_NO_FATAL_FAILURE(Start(false));
        db.SetStandInSetting("RemoveClearedActivities", "1");
        for (int c = gFirstDayCol; c < Grid().Cols() && row < 0; ++c)
            for (int r = 1; r < Grid().Rows() && row < 0; ++r)
                if (gCells(r, c).IsOccupied() && gCells(r, c).Recurring() && !gCells(r, c).Cleared())
                    row = r, col = c;
        ASSERT_GE(row, 0);
        series = gCells(row, col).ActivityID();
        exceptions = Exceptions();
        RightPress(row, col);
        ASSERT_TRUE(main->mnupopClear->isEnabled());
    }
    int Exceptions() {
        auto t = db.Activity();
        return t->Goto(series) ? t->ExceptionInfo()->Count() : -1;
    }
    int ActivityCount() {
        int n = 0;
        auto t = db.Activity();
        for (t->MoveFirst(); !t->isEOF(); t->MoveNext())
            ++n;
        return n;
    }
    int row = -1, col = -1;
    QString series;
    int exceptions = 0;
};

TEST_F(OccurrenceTest, CancelPutsTheOccurrenceBackAndLeavesTheGrid) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const QStringList before = GridTexts();
    const int activities = ActivityCount();
    DialogDriver driver(act::actCmdClear, [] { hooks::Press("OK"); });
    AnswerChoice cancel(2);
    main->mnupopClear->trigger();
    EXPECT_TRUE(driver.Opened());
    EXPECT_TRUE(cancel.shown);
    EXPECT_EQ(Exceptions(), exceptions); // back in the series
    EXPECT_EQ(ActivityCount(), activities);
    EXPECT_EQ(GridTexts(), before);
    EXPECT_EQ(boxes.Count(), 0);
}

// The copy that ACT!'s Activities tab cannot show: the clear dialog never runs, and the copy and
// the exception made for it go again.
TEST_F(OccurrenceTest, AClearWhoseDialogCannotRunPutsTheOccurrenceBack) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    // Without a contact the copy is in no contact's Activities tab.
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(series));
    t->FirstScheduledWith(QString());
    const int activities = ActivityCount();
    main->mnupopClear->trigger();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains("could not show this activity"));
    EXPECT_EQ(ActivityCount(), activities);
    EXPECT_EQ(Exceptions(), exceptions);
    EXPECT_EQ(gCells(row, col).ActivityID(), series) << "the grid shows the series there again";
}

TEST_F(OccurrenceTest, AllDeletesTheSeries) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    DialogDriver driver(act::actCmdClear, [] { hooks::Press("OK"); });
    AnswerChoice all(1);
    main->mnupopClear->trigger();
    EXPECT_TRUE(driver.Opened());
    EXPECT_TRUE(all.shown);
    EXPECT_FALSE(db.Activity()->Goto(series));
    for (int r = 1; r < Grid().Rows(); ++r)
        for (int c = gFirstDayCol; c < Grid().Cols(); ++c)
            EXPECT_NE(gCells(r, c).ActivityID(), series);
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

namespace {

// A double-click opens an occurrence as one: ACT!'s dialog closed unchanged leaves the series
// and the database as they were.
TEST_F(OccurrenceTest, ADoubleClickOpensTheOccurrence) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    main->mnuPopup->hide();
    const int activities = ActivityCount();
    EXPECT_EQ(RegardingOpenedByDoubleClick(row, col), Regarding(series));
    EXPECT_EQ(Exceptions(), exceptions);
    EXPECT_EQ(ActivityCount(), activities);
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace
