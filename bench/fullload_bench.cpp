// The full load of a week: weekly view, one row per user, the 8 demo users, the default slots,
// on the demo database at 10x scale (--scale=N, or --database=FILE, below), the week of its reference day
// (the middle of its two years and its busiest week). Beside it, the raw read of that week's activity rows
// straight from SQLite, as a yardstick; the ratio of the two medians is printed at the end, and that of the
// two run one after the other 300 times (so that both see the machine alike). The same load
// after another program wrote to the file (what was read of the contacts is then read again); the same load
// with the demo's 600 recurring series expanded into the week, and the quick refresh after another connection
// added one activity, each with its own raw-read yardstick.
//
// The settings file exists and is settled before the run, so that every read of it is served
// from IniLib's parsed copy.
#include "bench/DemoWeek.h"
#include "bench/Figures.h"
#include "bench/RatioReporter.h"
#include "platform/act/ActDatabase.h"
#include "platform/act/detail/Sqlite.h"
#include "platform/actsim/DemoMaker.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ActConnection.h"
#include "schedule/ActivityLoading.h"
#include "schedule/Colors.h"
#include "schedule/GridLayout.h"
#include "schedule/LoadCache.h"
#include "schedule/ScheduleState.h"
#include "schedule/Startup.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/clsMsgSchedSlot.h"
#include "schedule/frmMainParts.h"
#include "schedule/modPopulateACTLists.h"
#include "schedule/modRefresh.h"
#include "settings/IniLib.h"
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

namespace {

using Setup = kvbench::DemoWeek;
using kvbench::Median;
using kvbench::ShownContactFields;

// --scale=N (default 10) sizes the demo database; --database=FILE uses one made before with
// `actsim --make-demo FILE --scale N --today 2024-06-12` instead of making it here.
int gScale = 10;
QString gDatabaseArg;

void TakeOwnArguments(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--scale=")))
            gScale = std::max(1, a.mid(8).toInt());
        else if (a.startsWith(QLatin1String("--database=")))
            gDatabaseArg = a.mid(11);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

Setup* gSetup = nullptr; // made in main, after the application object

Setup& TheSetup() {
    return *gSetup;
}

void BM_FullLoadWeek(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state)
        Refresh_Data(s.main);
    state.counters["activities"] = static_cast<double>(gShownIDs.size() / 12);
}
BENCHMARK(BM_FullLoadWeek)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The same load after another program wrote to the file, so that nothing read of ACT!'s contacts
// before is kept: each one shown is read again.
void BM_FullLoadWeekAfterAChange(benchmark::State& state) {
    Setup& s = TheSetup();
    sqlite3* writer = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(s.database).constData(), &writer, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        state.SkipWithError("cannot open the database");
        return;
    }
    sqlite3_busy_timeout(writer, 5000);
    for (auto _ : state) {
        state.PauseTiming();
        // What the event loop does between two loads: what the last one let go is freed.
        QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
        sqlite3_exec(writer, "REPLACE INTO meta(key, value) VALUES('bench_touch', hex(randomblob(8)))",
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();
        Refresh_Data(s.main);
    }
    sqlite3_close(writer);
    state.counters["activities"] = static_cast<double>(gShownIDs.size() / 12);
}
BENCHMARK(BM_FullLoadWeekAfterAChange)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// Every column of the rows that `st` selects for the week (?1 its first day, ?2 the day after
// it); returns how many.
long long ReadTheWeek(sqlite3_stmt* st) {
    sqlite3_bind_double(st, 1, gFirstDate.Value());
    sqlite3_bind_double(st, 2, gFirstDate.Value() + gNbDays);
    long long rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
        }
        ++rows;
    }
    sqlite3_reset(st);
    return rows;
}

// A read-only connection to the benchmark's database with `sql` prepared on it.
struct RawReader {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    RawReader(const QString& file, const char* sql) {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            // The load's page cache: with SQLite's default one a large week is read again every run.
            sqlite3_exec(db, act::detail::kReadCacheSize, nullptr, nullptr, nullptr);
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        }
    }
    ~RawReader() {
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    RawReader(const RawReader&) = delete;
    RawReader& operator=(const RawReader&) = delete;
};

// The rows that `sql` selects for the week, read with one prepared statement.
void RawReadOfTheWeek(benchmark::State& state, const char* sql) {
    RawReader raw(TheSetup().database, sql);
    if (!raw.st) {
        state.SkipWithError("cannot read the database");
        return;
    }
    long long rows = 0;
    for (auto _ : state)
        rows = ReadTheWeek(raw.st);
    state.counters["rows"] = static_cast<double>(rows);
}

// Every column of the week's single activities that this view's filter lets through (cleared ones
// are hidden): the rows the load reads.
constexpr const char* kWeekRows =
    "SELECT * FROM activity WHERE rec_type = 0 AND cleared = 0 AND start >= ?1 AND start < ?2";
void BM_RawSqliteReadWeek(benchmark::State& state) {
    RawReadOfTheWeek(state, kWeekRows);
}
BENCHMARK(BM_RawSqliteReadWeek)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The load and its yardstick one after the other, once each per iteration, so that both see the
// machine alike: their ratio does not depend on how busy it was while the one or the other ran.
struct Alternating {
    std::vector<double> load, raw; // ms
};
Alternating gAlternating;

void BM_FullLoadWeekBesideItsRawRead(benchmark::State& state) {
    Setup& s = TheSetup();
    RawReader raw(s.database, kWeekRows);
    if (!raw.st) {
        state.SkipWithError("cannot read the database");
        return;
    }
    gAlternating = {};
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Refresh_Data(s.main);
        const auto t1 = Clock::now();
        ReadTheWeek(raw.st);
        const auto t2 = Clock::now();
        gAlternating.load.push_back(ms(t1 - t0));
        gAlternating.raw.push_back(ms(t2 - t1));
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
}
BENCHMARK(BM_FullLoadWeekBesideItsRawRead)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// The values of the shown contact fields of activity `a`, as one text: what a second yardstick
// reads beside each row.
QString ShownContactValuesColumn() {
    return QStringLiteral("(SELECT group_concat(v.value, char(10)) FROM contact c JOIN contact_value v"
                          " ON v.contact = c.rid WHERE c.uid = a.contact AND v.field IN (%1))")
        .arg(ShownContactFields());
}

// A second yardstick: every column of the week's single activities that are not cleared (what
// this view shows) and, beside each, the values of the contact fields its cell shows, in one
// statement: all the load has to read from the file.
void BM_RawSqliteReadWeekWithContacts(benchmark::State& state) {
    const QByteArray sql =
        QStringLiteral("SELECT a.*, %1 FROM activity a WHERE a.rec_type = 0 AND a.cleared = 0"
                       " AND a.start >= ?1 AND a.start < ?2")
            .arg(ShownContactValuesColumn())
            .toUtf8();
    RawReadOfTheWeek(state, sql.constData());
}
BENCHMARK(BM_RawSqliteReadWeekWithContacts)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// ---- Recurring series and the quick refresh ----

// The same load with the recurring series expanded into the week (the demo's 600 series, a
// quarter of them started years ago).
void BM_FullLoadWeekWithRecurrence(benchmark::State& state) {
    Setup& s = TheSetup();
    gCheckRecurring = true;
    for (auto _ : state)
        Refresh_Data(s.main);
    long long occurrences = 0;
    for (int i = 0; i <= gSlots.UBound(1); ++i)
        for (int j = gFirstDayCol; j <= gSlots.UBound(2); ++j)
            for (const auto& c : gSlots(i, j).SlotCells())
                occurrences += c.InUse && c.Recurring == "1";
    state.counters["activities"] = static_cast<double>(gShownIDs.size() / 12);
    state.counters["occurrences"] = static_cast<double>(occurrences);
    gCheckRecurring = false;
}
BENCHMARK(BM_FullLoadWeekWithRecurrence)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The week's single activities and every series that reaches the week, with their exception
// dates, none of them cleared, straight from SQLite: the rows the load with recurrence cannot do
// without.
void BM_RawSqliteReadWeekAndSeries(benchmark::State& state) {
    RawReadOfTheWeek(
        state, "SELECT a.*, (SELECT group_concat(day) FROM activity_exception e WHERE e.acty = a.rid)"
               " FROM activity a WHERE a.cleared = 0 AND ((a.rec_type = 0 AND a.start >= ?1 AND a.start < ?2)"
               " OR (a.rec_type <> 0 AND a.start < ?2 AND (a.rec_until = 0 OR a.rec_until >= ?1)))");
}
BENCHMARK(BM_RawSqliteReadWeekAndSeries)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The quick refresh after the stand-in ACT! (another connection to the file) added one activity
// to the week: the search for new and vanished ones, then the new one re-read, filed and drawn.
// The grid holds the full load with recurrence; each repetition starts with that load, so its
// first refresh is the first after a full load.
void BM_QuickRefreshAfterOneAdded(benchmark::State& state) {
    Setup& s = TheSetup();
    gCheckRecurring = true;
    Refresh_Data(s.main);
    act::ActDatabase actsim;
    actsim.OpenEx(s.database);
    auto added = actsim.Activity();
    const QString user = gUserIDs.value(s.cboUsers->itemText(0));
    QStringList ids;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // What the event loop does between two refreshes: the table a re-read replaced is let go.
        QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
        const rt::DateTime since = gLastRefresh;
        // Added after the last refresh, as a user's addition between two refreshes is: one made
        // in the very millisecond of the refresh is rightly not new to the next one.
        while (rt::Now() <= since) {
        }
        added->Add();
        added->SetData(act::fldActyStart, QVariant::fromValue(gFirstDate + (n % 7) + (8 + n % 9) / 24.0));
        added->SetData(act::fldActyDuration, 30);
        added->SetData(act::fldActyScheduledFor, user);
        ids << added->Update();
        ++n;
        state.ResumeTiming();
        modRefresh::Add_New(s.main, since);
    }
    // The week keeps its size from one repetition to the next.
    for (const QString& id : ids)
        if (added->Goto(id)) added->Delete();
    state.counters["shown"] = static_cast<double>(gShownIDs.size() / 12);
    actsim.Close();
    gCheckRecurring = false;
}
// Twenty activities added one by one per repetition, all of them in the shown week.
BENCHMARK(BM_QuickRefreshAfterOneAdded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// What the quick refresh cannot do without: the ID and created stamp of every activity, straight
// from SQLite, after another connection changed the file (which empties the reader's page cache,
// as it does for the quick refresh).
void BM_RawSqliteReadIdAndCreatedAfterAChange(benchmark::State& state) {
    Setup& s = TheSetup();
    sqlite3* db = nullptr;
    sqlite3* writer = nullptr;
    const QByteArray file = QFile::encodeName(s.database);
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open_v2(file.constData(), &writer, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the database");
        return;
    }
    sqlite3_busy_timeout(writer, 5000);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT uid, created FROM activity ORDER BY rid", -1, &st, nullptr);
    long long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // What the event loop does between two loads: what the last one let go is freed.
        QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
        sqlite3_exec(writer, "UPDATE activity SET priority = priority WHERE rid = 1", nullptr, nullptr,
                     nullptr);
        state.ResumeTiming();
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_double(st, 1));
            ++rows;
        }
        sqlite3_reset(st);
    }
    state.counters["rows"] = static_cast<double>(rows);
    sqlite3_finalize(st);
    sqlite3_close(writer);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteReadIdAndCreatedAfterAChange)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    kvbench::PrepareQt();
    TakeOwnArguments(argc, argv);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto setup = std::make_unique<Setup>(gScale, gDatabaseArg);
    gSetup = setup.get();
    std::printf(
        "Scale %d. Demo database: %d activities (%d series), %d contacts; week %s - %s, %d users in rows\n",
        TheSetup().summary.activities / 3000, TheSetup().summary.activities, TheSetup().summary.series,
        TheSetup().summary.contacts, qPrintable(rt::Format(gFirstDate, "Short Date")),
        qPrintable(rt::Format(gLastDate, "Short Date")), TheSetup().cboUsers->count());
    kvbench::RatioReporter reporter({
        {"Full load of the week", "BM_FullLoadWeek", "raw SQLite read of its rows", "BM_RawSqliteReadWeek"},
        {"Full load of the week", "BM_FullLoadWeek",
         "raw SQLite read of its rows and their contacts' shown fields", "BM_RawSqliteReadWeekWithContacts"},
        {"Full load of the week after another program's write", "BM_FullLoadWeekAfterAChange",
         "raw SQLite read of its rows and their contacts' shown fields", "BM_RawSqliteReadWeekWithContacts"},
        {"Full load with recurrence", "BM_FullLoadWeekWithRecurrence",
         "raw SQLite read of its rows and series", "BM_RawSqliteReadWeekAndSeries"},
        {"Quick refresh after one activity added elsewhere", "BM_QuickRefreshAfterOneAdded",
         "raw SQLite read of every ID and created stamp after a change",
         "BM_RawSqliteReadIdAndCreatedAfterAChange"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!gAlternating.load.empty()) {
        const double load = Median(gAlternating.load), raw = Median(gAlternating.raw);
        std::printf(
            "Full load of the week and the raw SQLite read of its rows, one after the other %zu times, "
            "medians: %.2f ms and %.3f ms; ratio %.2f\n",
            gAlternating.load.size(), load, raw, raw > 0 ? load / raw : 0.0);
    }
    // Beside the file's size, what the whole run (the database made or copied, every load) took.
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMb = usage.ru_maxrss / 1024.0;
    const double fileMb = static_cast<double>(QFileInfo(TheSetup().database).size()) / (1024.0 * 1024.0);
    std::printf("Peak resident memory of the run: %.1f MB; database file: %.1f MB; ratio %.1f\n", peakMb,
                fileMb, peakMb / fileMb);
    benchmark::Shutdown();
    return 0;
}
