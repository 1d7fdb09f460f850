// The stand-in ACT! as a real process on the session bus, driven through the client objects
// Kalvendo uses.
#include "X11Windows.h"
#include "platform/act/ActDatabase.h"
#include "platform/act/app/ActBus.h"
#include "platform/act/app/ActEvent.h"
#include "platform/act/app/AppObject.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "tests/support/ActSimFixture.h"
#include "tests/support/TestSupport.h"
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using kvtest::ActSim;
using kvtest::ErrorOf;

// One activity as read straight from the file: `contact` is the activity's own contact field,
// while `contacts` collects every scheduled-with contact, and the filter tests match on `contacts`
// only.
struct DemoActivity {
    QString id, contact, user;
    QStringList contacts;
    int type;
    bool cleared;
    QDate day;
};

// Everything the demo database holds about activities and contacts, read directly.
struct DemoContent {
    std::vector<DemoActivity> activities;
    QStringList contacts;
    QStringList users;

    // Opens a separate connection on the file and reads contacts, users and activities into memory
    // once, so tests can work out expected results without going through the bus.
    explicit DemoContent(const QString& path) {
        act::ActDatabase db;
        db.OpenEx(path);
        auto c = db.Contact();
        for (c->MoveFirst(); !c->isEOF(); c->MoveNext())
            contacts << c->Data(act::fldContID).toString();
        auto u = db.Users();
        // Users are indexed from 1 to Count inclusive, not from 0.
        for (int i = 1; i <= u->Count(); ++i)
            users << u->uniqueID(i);
        auto a = db.Activity();
        for (a->MoveFirst(); !a->isEOF(); a->MoveNext()) {
            // Aggregate order follows the struct: id, contact, user, an empty contacts list filled
            // below, then type, cleared and start day.
            DemoActivity d{a->Data(act::fldActyID).toString(),
                           a->Data(act::fldActyContact).toString(),
                           a->Data(act::fldActyScheduledFor).toString(),
                           {},
                           a->Data(act::fldActyType).toInt(),
                           a->Data(act::fldActyCleared).toInt() != 0,
                           a->Data(act::fldActyStart).value<rt::DateTime>().Date()};
            // The scheduled-with walk ends when the table returns an empty ID.
            for (QString id = a->FirstScheduledWith(); !id.isEmpty(); id = a->NextScheduledWith())
                d.contacts << id;
            activities.push_back(d);
        }
    }
    // The contact with the most activities, so that filters have something to choose from.
    QString BusiestContact() const {
        // Counts come from scheduled-with lists, so a contact that appears only in the contact
        // field scores nothing.
        QHash<QString, int> n;
        for (const auto& a : activities)
            for (const auto& c : a.contacts)
                ++n[c];
        QString best;
        for (auto it = n.begin(); it != n.end(); ++it)
            if (best.isEmpty() || it.value() > n[best]) best = it.key();
        return best;
    }
};

// Waits until the spy has seen n signals in all; a signal may already have come in while a
// command was waiting for its answer.
bool SeenAtLeast(QSignalSpy& spy, int n, int ms = 10000) {
    // Counts every signal since the spy was made, not just new ones, and keeps the event loop
    // running while it polls; returns false after `ms` without enough signals.
    return QTest::qWaitFor([&] { return spy.count() >= n; }, ms);
}

// Takes column 1 of each row; the row count is read once, before the loop starts.
QStringList Rows(act::ActivitiesTab& tab) {
    QStringList ids;
    for (int r = 0, n = tab.GetRowCount(); r < n; ++r)
        ids << tab.GetField(1, r);
    return ids;
}

// Builds a range filter text shaped "6\first\last", with both dates in "Short Date" format, as the
// filter cases pass it.
QString Range(QDate first, QDate last) {
    return "6\\" + rt::Format(rt::DateTime::FromDate(first), "Short Date") + "\\" +
           rt::Format(rt::DateTime::FromDate(last), "Short Date");
}

// A started stand-in, what its demo file holds, and its contact view: what most requests need.
class ActSimView : public ::testing::Test {
protected:
    // An ASSERT failure here ends the test before the body runs; the demo file is read while the
    // process already has it open.
    void SetUp() override {
        ASSERT_TRUE(sim.Start()) << sim.Output().toStdString();
        demo = std::make_unique<const DemoContent>(sim.DatabasePath());
        app = std::make_unique<act::AppObject>();
        view = app->Views()->Create(1, "CV");
    }
    // Members are destroyed in reverse order, so the view, the application object and the demo
    // copy all go before the process is stopped.
    ActSim sim;
    std::unique_ptr<const DemoContent> demo;
    std::unique_ptr<act::AppObject> app;
    std::shared_ptr<act::ContactView> view;
};

TEST(ActSimE2E, AttachesAndServesTheApplicationObject) {
    ActSim sim;
    ASSERT_TRUE(sim.Start()) << sim.Output().toStdString();
    act::AppObject app;
    // An empty name leaves the database the process was started with, which is what the next line
    // checks.
    app.OpenFile("");
    EXPECT_EQ(app.GetOpenDBName(), sim.DatabasePath());
    auto view = app.Views()->Create(1, "CV");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetCount(), DemoContent(sim.DatabasePath()).contacts.size());
    // Only view type 1 "CV" is accepted; anything else fails with errAutomation.
    EXPECT_EQ(ErrorOf([&] { app.Views()->Create(2, "XV"); }), rt::errAutomation);

    // Tabs by name; the one that is active comes back as it was set.
    EXPECT_EQ(view->GetActiveTab(), "Notes/History");
    view->SetActiveTab("Activities");
    EXPECT_EQ(view->GetActiveTab(), "Activities");
    // A rejected tab name leaves the earlier active tab in place, as the next line checks.
    EXPECT_EQ(ErrorOf([&] { view->SetActiveTab("Nonsense"); }), rt::errAutomation);
    EXPECT_EQ(view->GetActiveTab(), "Activities");
}

TEST(ActSimE2E, CommandsWithoutADialogAnswerAnErrorNotSilence) {
    ActSim sim;
    ASSERT_TRUE(sim.Start());
    act::AppObject app;
    // Neither command has a dialog behind it, so each must throw errAutomation with its number in
    // the description rather than return.
    for (int command : {4242, act::bus::kTestHoldCommand}) {
        try {
            app.Command(command);
            ADD_FAILURE() << "command " << command << " returned";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.Number(), rt::errAutomation) << command;
            EXPECT_TRUE(e.Description().contains(QString::number(command))) << e.Description().toStdString();
        }
    }
}

TEST_F(ActSimView, LookupsNarrowTheCurrentOneAndGotoStaysInside) {
    // Indices up to 9 are used below, so at least ten contacts are needed.
    ASSERT_GE(demo->contacts.size(), 10);
    const QString a = demo->contacts[1], b = demo->contacts[4], c = demo->contacts[7],
                  outside = demo->contacts[9];

    // IDs are joined with no separator; the lookup counts distinct contacts, so a, b, c, a gives
    // 3.
    view->CreateLookup(a + b + c + a); // a twice: one contact
    EXPECT_EQ(view->GetCount(), 3);
    // Goto answers with the contact that is current afterwards.
    EXPECT_EQ(view->Goto(b), b);
    // Outside the lookup: not reached, the current contact stays.
    EXPECT_EQ(view->Goto(outside), b);

    // A lookup is taken from the current one: a contact outside it is dropped...
    view->CreateLookup(a + outside);
    EXPECT_EQ(view->GetCount(), 1);
    // ...until the lookup is reset to every contact.
    app->Command(act::actCmdResetLookup);
    EXPECT_EQ(view->GetCount(), demo->contacts.size());
    EXPECT_EQ(view->Goto(outside), outside);
    view->CreateLookup(a + outside);
    EXPECT_EQ(view->GetCount(), 2);
}

// Kalvendo's requests that make ACT! read its file again are answered with why it cannot.
TEST_F(ActSimView, ReadsAfterTheDatabaseFileWasDeletedAnswerWhy) {
    // The tab is fetched before the file goes, so only the reads below meet the missing file.
    auto tab = view->Activities();
    ASSERT_TRUE(QFile::remove(sim.DatabasePath()));

    const QString gone = "The ACT! database '" + sim.DatabasePath() + "' has been deleted, moved or replaced";
    // Each request must throw errAutomation whose text names the missing file; an answer counts as
    // a failure.
    const std::pair<const char*, std::function<void()>> reads[] = {
        {"reset lookup", [&] { app->Command(act::actCmdResetLookup); }},
        {"goto", [&] { view->Goto(demo->BusiestContact()); }},
        {"filter", [&] { tab->SetFilter(0xFE, "1", ""); }},
    };
    for (const auto& [what, read] : reads) {
        try {
            read();
            ADD_FAILURE() << what << " answered";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.Number(), rt::errAutomation) << what;
            EXPECT_TRUE(e.Description().contains(gone)) << what << ": " << e.Description().toStdString();
        }
    }
    // The failed filter leaves the tab with no rows.
    EXPECT_EQ(tab->GetRowCount(), 0);
}

TEST_F(ActSimView, LookupTakesAListOfThousandsOfIds) {
    // Every other contact, among thousands of IDs that name no contact.
    QString ids;
    int wanted = 0;
    // Each entry is 12 characters: "X" plus 11 zero-padded digits, or a contact ID. Every 8th slot
    // holds contact i/8 when that index is even and exists: i=0 gives contact 0, i=8 (contact 1,
    // odd) gives filler, i=16 gives contact 2.
    for (int i = 0; i < 4000; ++i) {
        const int c = i / 8;
        if (i % 8 == 0 && c < demo->contacts.size() && c % 2 == 0) {
            ids += demo->contacts[c];
            ++wanted;
        } else {
            ids += QStringLiteral("X%1").arg(i, 11, 10, QLatin1Char('0'));
        }
    }
    view->CreateLookup(ids);
    EXPECT_EQ(view->GetCount(), wanted);
    // Contact 2 sits at slot 16, so it is in the lookup and reachable.
    EXPECT_EQ(view->Goto(demo->contacts[2]), demo->contacts[2]);
}

TEST_F(ActSimView, IdListsAreReadAtTwelveCharacterBoundaries) {
    // Two IDs that are no contact, whose halves spell a real contact's ID across their border.
    const QString x = demo->contacts[5];
    // Read in 12-character chunks this gives "######" + first half of x and second half of x +
    // "######", neither of which is x, even though the whole string contains x.
    const QString straddling = "######" + x.left(6) + x.mid(6) + "######";
    ASSERT_TRUE(straddling.contains(x));
    view->CreateLookup(straddling);
    EXPECT_EQ(view->GetCount(), 0);
    // With an empty lookup there is no current contact, so Goto answers "".
    EXPECT_EQ(view->Goto(x), "");

    // The same for the scheduled-for users of the Activities tab.
    app->Command(act::actCmdResetLookup);
    const QString contact = demo->BusiestContact();
    ASSERT_EQ(view->Goto(contact), contact);
    auto tab = view->Activities();
    QString user;
    // Any uncleared activity of this contact will do; the last one found sets `user`, so the
    // filter below has at least one row to list.
    for (const auto& act : demo->activities)
        if (act.contacts.contains(contact) && !act.cleared) user = act.user;
    ASSERT_FALSE(user.isEmpty());
    tab->SetFilter(0xFC, "1", user);
    EXPECT_GT(tab->GetRowCount(), 0);
    // The same straddling trick on the users field must match nothing.
    tab->SetFilter(0xFC, "1", "######" + user.left(6) + user.mid(6) + "######");
    EXPECT_EQ(tab->GetRowCount(), 0);
}

TEST_F(ActSimView, ActivitiesTabListsWhatItsFilterAsksFor) {
    const QString contact = demo->BusiestContact();
    ASSERT_EQ(view->Goto(contact), contact);
    view->SetActiveTab("Activities");
    auto tab = view->Activities();

    // The user with the most activities of this contact.
    QHash<QString, int> perUser;
    for (const auto& a : demo->activities)
        if (a.contacts.contains(contact)) ++perUser[a.user];
    // Start from any key, then keep the user with strictly more of this contact's activities; ties
    // stay with the earlier key.
    QString user = perUser.begin().key();
    for (auto it = perUser.begin(); it != perUser.end(); ++it)
        if (it.value() > perUser[user]) user = it.key();
    // A window of six months either side of the demo's today; inRange includes both ends.
    const QDate first = ActSim::DemoToday().addMonths(-6), last = ActSim::DemoToday().addMonths(6);

    struct Case {
        int flags;
        QString range;
        QString users;
        std::function<bool(const DemoActivity&)> wanted;
    };
    const auto inRange = [&](const DemoActivity& a) { return a.day >= first && a.day <= last; };
    // Cases: open calls in range, meetings in range with cleared ones included, open to-dos with
    // range "1" and no day check, every activity of the contact, and flags 0 listing nothing.
    const std::vector<Case> cases = {
        {act::tabFilterCalls, Range(first, last), user,
         [&](const DemoActivity& a) { return a.type == 0 && !a.cleared && a.user == user && inRange(a); }},
        {act::tabFilterMeetings | act::tabFilterCleared, Range(first, last), user,
         [&](const DemoActivity& a) { return a.type == 1 && a.user == user && inRange(a); }},
        {act::tabFilterTodos, "1", user,
         [&](const DemoActivity& a) { return a.type == 2 && !a.cleared && a.user == user; }},
        {0xFC | act::tabFilterCleared, "1", "", [](const DemoActivity&) { return true; }},
        {0, "1", "", [](const DemoActivity&) { return false; }},
    };
    for (const Case& c : cases) {
        // Labels any failure inside the loop with the case's flags in hex and its range.
        SCOPED_TRACE(QStringLiteral("flags %1 range %2").arg(c.flags, 0, 16).arg(c.range).toStdString());
        tab->SetFilter(c.flags, c.range, c.users);
        QSet<QString> expected;
        for (const auto& a : demo->activities)
            if (a.contacts.contains(contact) && c.wanted(a)) expected << a.id;
        const QStringList rows = Rows(*tab);
        // Comparing sets ignores row order; the size check next catches an activity listed twice.
        EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()), expected);
        EXPECT_EQ(rows.size(), expected.size()); // each once

        // Starting at -1 makes an out-parameter that was never written show up as a mismatch.
        int flags = -1;
        QString range, users;
        tab->GetFilter(flags, range, users);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(range, c.range);
        EXPECT_EQ(users, c.users);
    }
    // The calls-only case must have had something to list for the test to mean anything.
    tab->SetFilter(act::tabFilterCalls, Range(first, last), user);
    ASSERT_GT(tab->GetRowCount(), 0);
    tab->SelectRow(tab->GetRowCount() - 1, true);
    // One past the last row, a negative row and an unreadable date each fail with errAutomation.
    EXPECT_EQ(ErrorOf([&] { tab->SelectRow(tab->GetRowCount(), true); }), rt::errAutomation);
    EXPECT_EQ(ErrorOf([&] { tab->GetField(1, -1); }), rt::errAutomation);
    EXPECT_EQ(ErrorOf([&] { tab->SetFilter(act::tabFilterCalls, "6\\not a date\\6/1/2024", user); }),
              rt::errAutomation);
}

TEST(ActSimE2E, CheckConnectionTellsTheThreeStatesOfAct) {
    ActSim sim;
    act::ActEvent events;
    act::AppObject app;
    // No ACT! at all.
    EXPECT_EQ(events.evtCheckConnection(0), 0);
    EXPECT_FALSE(events.evtActRunning());
    EXPECT_EQ(ErrorOf([&] { app.GetOpenDBName(); }), 462);

    // ACT! without a database.
    ASSERT_TRUE(sim.Start({}));
    EXPECT_EQ(events.evtCheckConnection(0), 0);
    EXPECT_FALSE(events.evtActRunning());
    EXPECT_EQ(app.GetOpenDBName(), "");

    // A database opened through the automation interface.
    app.OpenFile(sim.DatabasePath());
    EXPECT_EQ(events.evtCheckConnection(0), 1);
    EXPECT_FALSE(events.evtActRunning());

    // ACT! is there but does not answer.
    ::kill(static_cast<pid_t>(sim.Process().processId()), SIGSTOP);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(events.evtCheckConnection(0), 0);
    EXPECT_TRUE(events.evtActRunning());
    EXPECT_EQ(ErrorOf([&] { app.GetOpenDBName(); }), 462);
    EXPECT_LT(waited.elapsed(), 4 * act::bus::kCallTimeoutMs); // short time-outs, not the bus default
    ::kill(static_cast<pid_t>(sim.Process().processId()), SIGCONT);
    EXPECT_EQ(events.evtCheckConnection(0), 1);
}

TEST(ActSimE2E, ClosingTheDatabaseRaisesOnDatabaseClose) {
    ActSim sim;
    ASSERT_TRUE(sim.Start());
    act::ActEvent events;
    ASSERT_EQ(events.evtCheckConnection(0), 1);
    QSignalSpy closed(&events, &act::ActEvent::OnDatabaseClose);
    QSignalSpy wantsToClose(&events, &act::ActEvent::OnActUserWantsToClose);
    act::AppObject app;

    // A file that will not open leaves the open database alone.
    EXPECT_EQ(ErrorOf([&] { app.OpenFile(sim.Dir() + "/missing.dbf"); }), rt::errAutomation);
    EXPECT_EQ(app.GetOpenDBName(), sim.DatabasePath());
    QCoreApplication::processEvents();
    EXPECT_EQ(closed.count(), 0);

    // Another database replaces the open one.
    const QString other = sim.Dir() + "/other.dbf";
    // A second demo file, made with seed 2 by a separate run that must exit with 0.
    ASSERT_EQ(ActSim::RunToEnd({"--make-demo", other, "--seed", "2"}, sim.Environment()), 0);
    app.OpenFile(other);
    // Replacing the database raises one close.
    ASSERT_TRUE(SeenAtLeast(closed, 1));
    EXPECT_EQ(app.GetOpenDBName(), other);

    // ACT! told to exit closes its database on the way out.
    app.Command(act::actCmdExit);
    ASSERT_TRUE(SeenAtLeast(closed, 2));
    EXPECT_TRUE(sim.WaitForExit());
    EXPECT_EQ(closed.count(), 2);
    EXPECT_EQ(wantsToClose.count(), 0);
}

TEST(ActSimE2E, AnActThatVanishesStillClosesTheDatabase) {
    ActSim sim;
    ASSERT_TRUE(sim.Start());
    act::ActEvent events;
    ASSERT_EQ(events.evtCheckConnection(0), 1);
    QSignalSpy closed(&events, &act::ActEvent::OnDatabaseClose);
    // Even with the process killed, the close arrives exactly once.
    sim.Kill();
    EXPECT_TRUE(SeenAtLeast(closed, 1));
    EXPECT_EQ(closed.count(), 1);
}

TEST(ActSimE2E, ReleasedEventsStayQuiet) {
    ActSim sim;
    ASSERT_TRUE(sim.Start());
    act::ActEvent events;
    ASSERT_EQ(events.evtCheckConnection(0), 1);
    QSignalSpy closed(&events, &act::ActEvent::OnDatabaseClose);
    // After release, this object must get no more signals; the still-subscribed witness shows when
    // the close has been sent.
    events.evtRelease();
    // A listener that is still subscribed shows when the signal has arrived.
    act::ActEvent witness;
    ASSERT_EQ(witness.evtCheckConnection(0), 1);
    QSignalSpy witnessed(&witness, &act::ActEvent::OnDatabaseClose);
    act::AppObject().Command(act::actCmdExit);
    ASSERT_TRUE(SeenAtLeast(witnessed, 1));
    // Delivers anything still queued before checking that the released object saw nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(closed.count(), 0);
}

TEST(ActSimE2E, UserClosingTheWindowRaisesBothEvents) {
    // Closing the window needs an X display; without DISPLAY the test is skipped.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
    ActSim sim;
    ASSERT_TRUE(sim.Start());
    act::ActEvent events;
    ASSERT_EQ(events.evtCheckConnection(0), 1);
    QSignalSpy closed(&events, &act::ActEvent::OnDatabaseClose);
    QSignalSpy wantsToClose(&events, &act::ActEvent::OnActUserWantsToClose);

    std::optional<kvtest::X11Window> window;
    // Polls up to 10 seconds for the process's window; the assignment inside the lambda keeps the
    // last result.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (window = kvtest::FindWindowOfProcess(sim.Process().processId())).has_value(); },
        10000));
    EXPECT_TRUE(window->className.contains("ACT3.0FrameClass")) << window->className.toStdString();
    EXPECT_TRUE(window->title.contains("demo.dbf")) << window->title.toStdString();

    // Asking the window to close must raise each event once and end the process.
    ASSERT_TRUE(kvtest::AskToClose(window->id));
    ASSERT_TRUE(SeenAtLeast(wantsToClose, 1));
    ASSERT_TRUE(SeenAtLeast(closed, 1));
    EXPECT_TRUE(sim.WaitForExit());
    EXPECT_EQ(wantsToClose.count(), 1);
    EXPECT_EQ(closed.count(), 1);
}

TEST(ActSimE2E, ASecondStartHandsItsDatabaseToTheRunningOne) {
    ActSim sim;
    // The first process starts with no database; a second start on `other` must exit with 0 and
    // leave the first one running with `other` open.
    ASSERT_TRUE(sim.Start({}));
    const QString other = sim.Dir() + "/second.dbf";
    ASSERT_EQ(ActSim::RunToEnd({"--make-demo", other, "--seed", "3"}, sim.Environment()), 0);
    QString output;
    EXPECT_EQ(ActSim::RunToEnd({other}, sim.Environment(), &output), 0) << output.toStdString();
    EXPECT_EQ(act::AppObject().GetOpenDBName(), other);
    EXPECT_EQ(sim.Process().state(), QProcess::Running);
}

TEST(ActSimE2E, CommandWaitsPastTheBusTimeOutWhileTimersRun) {
    ActSim sim;
    // Longer than the bus's default reply time-out of 25 seconds.
    constexpr int kHoldMs = 27000;
    sim.Environment().insert(act::bus::kTestHoldEnv, QString::number(kHoldMs));
    ASSERT_TRUE(sim.Start());
    act::ActEvent events;
    ASSERT_EQ(events.evtCheckConnection(0), 1);

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);
    QElapsedTimer elapsed;
    elapsed.start();
    act::AppObject().Command(act::bus::kTestHoldCommand);
    // 500 ms of slack below the hold time.
    EXPECT_GE(elapsed.elapsed(), kHoldMs - 500);
    // A 100 ms timer over 27 s would fire about 270 times; more than 135 shows the event loop kept
    // running during the call.
    EXPECT_GT(ticks, kHoldMs / 100 / 2); // the timer kept firing throughout
}

} // namespace
