// The loads as a user meets them, each beside yardsticks measured the same way in the same run:
// - the first load after opening the database file (start-up's full load, with the series
//   expanded), in a fresh process;
// - the first visit of each of the next weeks, in that process;
// - the repeated load of the first week, once every week was visited;
// - the quick refresh after another connection added one activity, with what it lets go of on the
//   window's thread (posted to its event loop), and the longest such release alone.
// A yardstick is another fresh process, set up as the program is, that reads exactly the rows the
// load files: the week's single activities that pass the filter, and the series that reach the
// week with their exception dates; the second one also the shown fields of each contact the
// load's grid shows that week, each contact once, as the load reads them. Through a connection
// with the load's settings (its page cache above all), on a copy of the same file, week after week
// in the same order; for the refresh, the added row after the write. Fresh processes take turns,
// --runs=N of each (default 5) per scale; medians.
//
//   userload_bench [--scales=10,100,300] [--runs=5] [--weeks=4] [--folder=DIR]
//
// DIR keeps the demo databases (demo-<scale>.sqlite, reference day 2024-06-12) from one run to
// the next: a large one takes minutes to make. Without it they are made in a temporary folder.
#include "bench/DemoWeek.h"
#include "bench/Figures.h"
#include "platform/act/ActDatabase.h"
#include "platform/act/ActivityTable.h"
#include "platform/act/detail/Sqlite.h"
#include "platform/actsim/DemoMaker.h"
#include "schedule/Colors.h"
#include "schedule/GridLayout.h"
#include "schedule/LoadCache.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedSlot.h"
#include "schedule/modColorOffSlot.h"
#include "schedule/modPopulateACTLists.h"
#include "schedule/modRefresh.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace kvbench;

// One figure per line, "name value", read back by the parent.
void Put(const char* name, double value) {
    std::printf("%s %.4f\n", name, value);
    std::fflush(stdout);
}

double PeakMb() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The activities of the grid's slots: singles and series apart.
void CountFiled(int& singles, int& series) {
    QSet<QString> one, recurring;
    for (int i = 0; i <= gSlots.UBound(1); ++i)
        for (int j = gFirstDayCol; j <= gSlots.UBound(2); ++j)
            for (const auto& c : gSlots(i, j).SlotCells())
                if (c.InUse) (c.Recurring == "1" ? recurring : one).insert(c.ActivityID);
    singles = static_cast<int>(one.size());
    series = static_cast<int>(recurring.size());
}

// The contacts of the grid's activities, each once, one ID a line, into `file`: what the yardstick
// with contacts reads of the week. Returns how many, or -1 where the file could not be written.
int WriteShownContacts(const QString& file) {
    QSet<QString> seen;
    QByteArray lines;
    for (int i = 0; i <= gSlots.UBound(1); ++i)
        for (int j = gFirstDayCol; j <= gSlots.UBound(2); ++j)
            for (const auto& c : gSlots(i, j).SlotCells())
                if (c.InUse && !c.ContactID.isEmpty() && !seen.contains(c.ContactID)) {
                    seen.insert(c.ContactID);
                    lines += c.ContactID.toUtf8() + '\n';
                }
    QFile out(file);
    const bool written = out.open(QIODevice::WriteOnly) && out.write(lines) == lines.size() && out.flush();
    return written ? static_cast<int>(seen.size()) : -1;
}

// The file of the week `n` weeks after the first (0 the first) in the folder of the shown contacts.
QString ShownContactsFile(const QString& folder, int n) {
    return QDir(folder).filePath(QStringLiteral("week%1.txt").arg(n));
}

// Another program adds one activity to the shown week, for the quick refresh to find: after the
// moment `since`, as a user's addition between two refreshes is.
QString AddElsewhere(act::ActivityTable& added, rt::DateTime since, rt::DateTime firstDay, int n,
                     const QString& user) {
    while (rt::Now() <= since) {
    }
    added.Add();
    added.SetData(act::fldActyStart, QVariant::fromValue(firstDay + (n % 7) + (8 + n % 9) / 24.0));
    added.SetData(act::fldActyDuration, 30);
    if (!user.isEmpty()) added.SetData(act::fldActyScheduledFor, user);
    return added.Update();
}

constexpr int kRepeats = 15;
constexpr int kRefreshes = 20;

// ---- The load, in a fresh process ----

int LoadChild(const QString& database, int weeks, bool firstOnly, const QString& contacts) {
    kvbench::DemoWeek s(0, database, true);
    frmMainParts& main = s.main;
    QCoreApplication::sendPostedEvents(); // what start-up let go of, before anything else is timed
    Put("first", s.firstLoadMs);
    Put("faults", static_cast<double>(s.firstLoadFaults));
    if (firstOnly) return 0; // for a profile of the first load
    int singles = 0, series = 0;
    CountFiled(singles, series);
    Put("week", gFirstDate.Value());
    Put("days", gNbDays);
    Put("singles", singles);
    Put("series", series);
    std::printf("fields %s\n", qPrintable(ShownContactFields()));
    if (!contacts.isEmpty()) {
        const int shown = WriteShownContacts(ShownContactsFile(contacts, 0));
        if (shown < 0) return 1;
        Put("contacts", shown);
    }
    const auto move = [&](int days) {
        // What the arrow buttons do, but for the window's own parts.
        Remove_Holidays(main);
        gFirstDate = gFirstDate + days;
        gLastDate = gFirstDate + (gNbDays - 1);
        Write_ColTitles(main);
        Insert_Holidays(main);
        modColorOffSlot::Color_offSlots(main.Window, *s.msgSched, true);
        Refresh_Data(main);
    };
    for (int w = 1; w <= weeks; ++w) {
        QCoreApplication::sendPostedEvents();
        const auto t0 = Clock::now();
        move(gNbDays);
        Put("visit", MsSince(t0));
        if (!contacts.isEmpty() && WriteShownContacts(ShownContactsFile(contacts, w)) < 0) return 1;
    }
    QCoreApplication::sendPostedEvents();
    move(-weeks * gNbDays);
    std::vector<double> repeated;
    for (int k = 0; k < kRepeats; ++k) {
        QCoreApplication::sendPostedEvents();
        const auto t0 = Clock::now();
        Refresh_Data(main);
        repeated.push_back(MsSince(t0));
    }
    Put("repeat", Median(repeated));

    // The quick refresh, each after one activity added elsewhere; the first after a full load.
    QCoreApplication::sendPostedEvents();
    Refresh_Data(main);
    act::ActDatabase other;
    other.OpenEx(s.database);
    auto added = other.Activity();
    const QString user = gUserIDs.value(s.cboUsers->itemText(0));
    std::vector<double> refreshes;
    double longestRelease = 0;
    for (int n = 0; n < kRefreshes; ++n) {
        AddElsewhere(*added, gLastRefresh, gFirstDate, n, user);
        const auto t0 = Clock::now();
        modRefresh::Add_New(main, gLastRefresh);
        const auto t1 = Clock::now();
        // What it let go of, posted to the window's event loop (calls, not the grid's painting).
        QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
        const double release = MsSince(t1);
        refreshes.push_back(MsSince(t0));
        longestRelease = std::max(longestRelease, release);
        QCoreApplication::sendPostedEvents();
    }
    other.Close();
    Put("refresh", Median(refreshes));
    Put("release", longestRelease);
    Put("peak", PeakMb());
    return 0;
}

// ---- The yardstick, in a fresh process ----

struct Raw {
    sqlite3* db = nullptr;
    ~Raw() { sqlite3_close(db); }
    sqlite3_stmt* Prepare(const QString& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        return st;
    }
};

// Every column of what `st` selects, the week bound as ?1 (its first day) and ?2 (the day after
// its last); returns how many rows.
int ReadAll(sqlite3_stmt* st, double first, double afterLast) {
    sqlite3_bind_double(st, 1, first);
    sqlite3_bind_double(st, 2, afterLast);
    int rows = 0;
    volatile int sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                sink = sink + sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
            else
                sink = sink + static_cast<int>(sqlite3_column_double(st, c));
        }
        ++rows;
    }
    sqlite3_reset(st);
    return rows;
}

// The contact IDs of a file of WriteShownContacts; none where it cannot be read.
std::optional<std::vector<QByteArray>> ReadShownContacts(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    std::vector<QByteArray> ids;
    for (const QByteArray& line : in.readAll().split('\n'))
        if (!line.isEmpty()) ids.push_back(line);
    return ids;
}

// With `fields` (an SQL list of field numbers), after the rows the values of those fields of each
// contact that `contacts` names for the week, read once each: one look-up by the contact's ID, as
// an activity names its contact.
int RawChild(const QString& given, double firstDay, int days, int weeks, const QString& fields,
             const QString& contacts) {
    // A copy, as the load has: the refresh's figure writes to it.
    QTemporaryDir dir;
    const QString database = dir.filePath("demo.sqlite");
    if (!QFile::copy(given, database)) return 1;
    Raw raw;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &raw.db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(raw.db, 5000);
    // The load's connection settings.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                               "PRAGMA foreign_keys=ON", act::detail::kReadCacheSize})
        sqlite3_exec(raw.db, pragma, nullptr, nullptr, nullptr);
    sqlite3_stmt* singles = raw.Prepare("SELECT * FROM activity a WHERE a.rec_type = 0 AND a.cleared = 0"
                                        " AND a.start >= ?1 AND a.start < ?2");
    sqlite3_stmt* series =
        raw.Prepare("SELECT a.*, (SELECT group_concat(day) FROM activity_exception e WHERE e.acty = a.rid)"
                    " FROM activity a WHERE a.rec_type <> 0 AND a.cleared = 0 AND a.start < ?2"
                    " AND (a.rec_until = 0 OR a.rec_until >= ?1)");
    sqlite3_stmt* contact =
        fields.isEmpty()
            ? nullptr
            : raw.Prepare(QStringLiteral("SELECT v.field, v.value FROM contact c JOIN contact_value v"
                                         " ON v.contact = c.rid WHERE c.uid = ?1 AND v.field IN (%1)")
                              .arg(fields));
    // The contacts of each week, 0 the first, read before the clock starts.
    std::vector<std::vector<QByteArray>> shown;
    for (int w = 0; contact && w <= weeks; ++w) {
        auto ids = ReadShownContacts(ShownContactsFile(contacts, w));
        if (!ids) return std::fprintf(stderr, "no contacts of week %d in %s\n", w, qPrintable(contacts)), 1;
        shown.push_back(std::move(*ids));
    }
    const auto readContacts = [&](int w) {
        if (!contact) return;
        volatile int sink = 0;
        for (const QByteArray& id : shown[static_cast<size_t>(w)]) {
            sqlite3_bind_text(contact, 1, id.constData(), static_cast<int>(id.size()), SQLITE_STATIC);
            while (sqlite3_step(contact) == SQLITE_ROW)
                sink = sink + sqlite3_column_int(contact, 0) + sqlite3_column_bytes(contact, 1) +
                       (sqlite3_column_text(contact, 1) ? 1 : 0);
            sqlite3_reset(contact);
        }
    };
    // Week `w` after the first; through the load's connection this is one snapshot too.
    const auto week = [&](int w, int* nSingles = nullptr, int* nSeries = nullptr) {
        const double first = firstDay + w * days;
        sqlite3_exec(raw.db, "BEGIN", nullptr, nullptr, nullptr);
        const int a = ReadAll(singles, first, first + days);
        const int b = ReadAll(series, first, first + days);
        readContacts(w);
        sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
        if (nSingles) *nSingles = a;
        if (nSeries) *nSeries = b;
    };
    int nSingles = 0, nSeries = 0;
    auto t0 = Clock::now();
    week(0, &nSingles, &nSeries);
    Put("first", MsSince(t0));
    Put("singles", nSingles);
    Put("series", nSeries);
    for (int w = 1; w <= weeks; ++w) {
        t0 = Clock::now();
        week(w);
        Put("visit", MsSince(t0));
    }
    week(0);
    std::vector<double> repeated;
    for (int k = 0; k < kRepeats; ++k) {
        t0 = Clock::now();
        week(0);
        repeated.push_back(MsSince(t0));
    }
    Put("repeat", Median(repeated));

    // The added row, read after another connection's write.
    act::ActDatabase other;
    other.OpenEx(database);
    auto added = other.Activity();
    sqlite3_stmt* byUid = raw.Prepare("SELECT * FROM activity WHERE uid = ?1");
    std::vector<double> reads;
    QStringList ids;
    for (int n = 0; n < kRefreshes; ++n) {
        const QByteArray id = AddElsewhere(*added, rt::Now(), rt::DateTime(firstDay), n, QString()).toUtf8();
        ids << QString::fromUtf8(id);
        t0 = Clock::now();
        sqlite3_bind_text(byUid, 1, id.constData(), static_cast<int>(id.size()), SQLITE_STATIC);
        ReadAll(byUid, 0, 0);
        reads.push_back(MsSince(t0));
    }
    for (const QString& id : ids)
        if (added->Goto(id)) added->Delete();
    other.Close();
    Put("refresh", Median(reads));
    sqlite3_finalize(byUid);
    sqlite3_finalize(singles);
    sqlite3_finalize(series);
    sqlite3_finalize(contact);
    Put("peak", PeakMb());
    return 0;
}

// ---- The parent: fresh processes in turn, their figures side by side ----

using Figures = std::map<QString, std::vector<double>>;
struct Texts {
    QString fields;
};

bool RunChild(const QStringList& args, Figures& into, Texts* texts = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(1800000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(args.join(' ')));
        return false;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 2) continue;
        if (parts[0] == "fields") {
            if (texts) texts->fields = QString::fromUtf8(parts[1]);
            continue;
        }
        bool ok = false;
        const double v = parts[1].toDouble(&ok);
        if (ok) into[QString::fromUtf8(parts[0])].push_back(v);
    }
    return true;
}

// A figure beside both yardsticks: the rows alone, and the rows with their contacts' shown fields.
void Line(const char* what, const std::vector<double>& load, const std::vector<double>& rows,
          const std::vector<double>& withContacts) {
    const double l = Median(load), r = Median(rows), c = Median(withContacts);
    std::printf("  %-56s %8.2f ms | rows %8.3f ms, ratio %5.2f | with contacts %8.3f ms, ratio %5.2f\n", what,
                l, r, r > 0 ? l / r : 0.0, c, c > 0 ? l / c : 0.0);
}

int Parent(const QStringList& args) {
    QStringList scales = Arg(args, "scales", "10,100,300").split(',', Qt::SkipEmptyParts);
    const int runs = std::max(1, Arg(args, "runs", "5").toInt());
    const int weeks = std::max(1, Arg(args, "weeks", "4").toInt());
    QTemporaryDir temp;
    const QString folder = Arg(args, "folder", temp.path());
    QDir().mkpath(folder);
    for (const QString& scaleText : scales) {
        const int scale = std::max(1, scaleText.toInt());
        const QString database = QDir(folder).filePath(QStringLiteral("demo-%1.sqlite").arg(scale));
        if (!QFileInfo::exists(database)) {
            const auto t0 = Clock::now();
            act::MakeDemoDatabase(database, 1, scale, kvbench::kToday);
            std::printf("(demo database at scale %d made in %.0f s)\n", scale, MsSince(t0) / 1000);
        }
        Figures load, rows, withContacts;
        Texts texts;
        // The contacts each week of the load showed, for the yardstick with contacts.
        QTemporaryDir shown;
        const QString contactsArg = "--contacts=" + shown.path();
        const QStringList loadArgs{"--child=load", "--database=" + database,
                                   QStringLiteral("--weeks=%1").arg(weeks), contactsArg};
        for (int k = 0; k < runs; ++k) {
            if (!RunChild(loadArgs, load, &texts)) return 1;
            // The rows to read come from what the load showed.
            if (load["week"].empty() || texts.fields.isEmpty()) return std::fprintf(stderr, "no week\n"), 1;
            const QStringList rawArgs{"--child=raw", "--database=" + database,
                                      QStringLiteral("--weeks=%1").arg(weeks),
                                      QStringLiteral("--first=%1").arg(load["week"][0], 0, 'f', 1),
                                      QStringLiteral("--days=%1").arg(load["days"][0])};
            if (!RunChild(rawArgs, rows) ||
                !RunChild(rawArgs + QStringList{"--fields=" + texts.fields, contactsArg}, withContacts))
                return 1;
        }
        std::printf("\nScale %d: %s MB file; the week from %s, %d days; %d fresh processes of each kind\n",
                    scale, qPrintable(QString::number(QFileInfo(database).size() / 1048576.0, 'f', 1)),
                    qPrintable(rt::Format(rt::DateTime(load["week"][0]), "Short Date")),
                    static_cast<int>(load["days"][0]), runs);
        std::printf(
            "  The load filed %d single activities and %d series. The yardsticks read %d singles (those that"
            " pass the filter; the filing leaves out the ones outside every slot) and %d series (those that"
            " reach the week, with an occurrence in it or not); the second also the shown fields of the %d"
            " contacts the grid shows, each once\n",
            static_cast<int>(Median(load["singles"])), static_cast<int>(Median(load["series"])),
            static_cast<int>(Median(rows["singles"])), static_cast<int>(Median(rows["series"])),
            static_cast<int>(Median(load["contacts"])));
        Line("First load after opening, with recurrence", load["first"], rows["first"],
             withContacts["first"]);
        Line("First visit of another week (median of every visit)", load["visit"], rows["visit"],
             withContacts["visit"]);
        Line("Repeated load of the week (median per process)", load["repeat"], rows["repeat"],
             withContacts["repeat"]);
        Line("Quick refresh after one added elsewhere, with release", load["refresh"], rows["refresh"],
             withContacts["refresh"]);
        const auto& releases = load["release"];
        std::printf("  Longest release on the window's thread after a quick refresh: %.3f ms (median of the "
                    "processes' longest), %.3f ms (longest of all)\n",
                    Median(releases),
                    releases.empty() ? 0.0 : *std::max_element(releases.begin(), releases.end()));
        std::printf(
            "  Page faults in the first load: %.0f. Peak resident memory of the load's process: %.1f MB"
            " (the yardsticks': %.1f and %.1f MB)\n",
            Median(load["faults"]), Median(load["peak"]), Median(rows["peak"]), Median(withContacts["peak"]));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    kvbench::PrepareQt();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString child = Arg(args, "child");
    const QString database = Arg(args, "database");
    const int weeks = std::max(1, Arg(args, "weeks", "4").toInt());
    if (child == "load")
        return LoadChild(database, weeks, args.contains("--first-only"), Arg(args, "contacts"));
    if (child == "raw")
        return RawChild(database, Arg(args, "first").toDouble(), Arg(args, "days").toInt(), weeks,
                        Arg(args, "fields"), Arg(args, "contacts"));
    return Parent(args);
}
