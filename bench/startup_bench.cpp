// Start-up to the filled grid: frmMain::Form_Load, from its call to the first paint of the grid
// after it, in process, against a running stand-in ACT! on a demo database made around today (so
// that the week start-up shows is full), at the scale --scale=N (default 10), or on the file
// --database=FILE made before with `actsim --make-demo FILE --scale N --today <today>`. Beside
// it, as a yardstick, the raw read of that week's activity rows straight from SQLite. Also the
// peak resident memory of the run beside the size of the database file. It leaves out the
// process's start, Qt's set-up and the bus connection, and drops the first start: for start-up as
// the user sees it, startup_outside_bench.
#include "mainwindow/frmMain.h"
#include "platform/act/app/ActBus.h"
#include "platform/act/detail/Sqlite.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/Shell.h"
#include "schedule/ScheduleState.h"
#include <QApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace {

// Notes the first paint of a widget after it is armed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) {
        w->installEventFilter(this);
        for (QWidget* child : w->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// The stand-in ACT! under a bus name of this run alone, so that a running one is never used.
class StandIn {
public:
    StandIn() {
        service_ = QStringLiteral("org.kalvendo.ActSim.bench%1").arg(QCoreApplication::applicationPid());
        qputenv(act::bus::kServiceEnv, service_.toUtf8());
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(act::bus::kServiceEnv, service_);
    }
    ~StandIn() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    static QString Program() { return QCoreApplication::applicationDirPath() + "/actsim"; }
    int MakeDemo(const QString& file, int scale) {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(Program(), {"--make-demo", file, "--scale", QString::number(scale), "--today",
                            QDate::currentDate().toString("yyyy-MM-dd")});
        if (!p.waitForFinished(600000)) return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    bool Start(const QString& database) {
        QDBusServiceWatcher watcher(service_, QDBusConnection::sessionBus(),
                                    QDBusServiceWatcher::WatchForRegistration);
        QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
        process_.setProcessEnvironment(env_);
        process_.start(Program(), {database});
        if (!process_.waitForStarted(10000)) return false;
        return registered.wait(30000) || act::bus::IsRegistered();
    }

private:
    QString service_;
    QProcessEnvironment env_;
    QProcess process_;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The week start-up shows: Sunday to Saturday around today, read raw.
double RawReadOfTheWeekMs(const QString& file, rt::DateTime first, int days, int* rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 0;
    sqlite3_stmt* st = nullptr;
    // The load's page cache, and the single activities the default filter lets through.
    sqlite3_exec(db, act::detail::kReadCacheSize, nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(
        db, "SELECT * FROM activity WHERE rec_type = 0 AND cleared = 0 AND start >= ?1 AND start < ?2", -1,
        &st, nullptr);
    std::vector<double> times;
    for (int k = 0; k < 15; ++k) {
        QElapsedTimer t;
        t.start();
        sqlite3_bind_double(st, 1, first.Value());
        sqlite3_bind_double(st, 2, first.Value() + days);
        *rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
                if (sqlite3_column_type(st, c) == SQLITE_TEXT) sqlite3_column_text(st, c);
            ++*rows;
        }
        sqlite3_reset(st);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return Median(times);
}

} // namespace

int main(int argc, char** argv) {
    int scale = 10;
    QString given;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--scale="))) scale = std::max(1, a.mid(8).toInt());
        if (a.startsWith(QLatin1String("--database="))) given = a.mid(11);
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QTemporaryDir dir;
    // Never the user's registry store, settings file or program folder; the icons come along.
    qputenv("KALVENDO_REGISTRY", QFile::encodeName(dir.filePath("registry.sqlite")));
    const QString programFolder = rt::ProgramFolder();
    for (const QString& icon : QDir(programFolder).entryList({"*.gif"}))
        QFile::copy(QDir(programFolder).filePath(icon), dir.filePath(icon));
    rt::SetProgramFolderForTesting(dir.path());

    StandIn act;
    const QString database = dir.filePath("startup.dbf");
    if (given.isEmpty()) {
        if (act.MakeDemo(database, scale) != 0)
            return std::fprintf(stderr, "the demo database could not be made\n"), 1;
    } else if (!QFile::copy(given, database)) {
        return std::fprintf(stderr, "cannot copy %s\n", qPrintable(given)), 1;
    }
    if (!act.Start(database)) return std::fprintf(stderr, "the stand-in ACT! did not start\n"), 1;

    std::vector<double> times;
    int filled = 0;
    for (int k = 0; k < 11; ++k) {
        ResetScheduleState();
        auto window = std::make_unique<frmMain>();
        PaintWatch watch(window.get());
        QElapsedTimer t;
        t.start();
        window->Form_Load();
        if (window->Unloaded()) return std::fprintf(stderr, "start-up refused\n"), 1;
        window->show();
        const bool painted = QTest::qWaitFor([&] { return watch.painted; }, 30000);
        const double ms = t.nsecsElapsed() / 1e6;
        if (!painted) return std::fprintf(stderr, "no paint\n"), 1;
        if (k > 0) times.push_back(ms); // the first start warms the file cache
        filled = static_cast<int>(gShownIDs.size() / 12);
        window->close();
        window.reset();
        QApplication::processEvents();
    }
    int rows = 0;
    const double raw = RawReadOfTheWeekMs(database, gFirstDate, gNbDays, &rows);
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMb = usage.ru_maxrss / 1024.0;
    const double fileMb = QFileInfo(database).size() / (1024.0 * 1024.0);
    std::printf(
        "Start-up (Form_Load to the first paint of the filled grid), %d activities shown, median of %zu: "
        "%.1f ms; raw SQLite read of the week's %d rows: %.3f ms; ratio %.1f\n",
        filled, times.size(), Median(times), rows, raw, raw > 0 ? Median(times) / raw : 0.0);
    std::printf("Peak resident memory of this process: %.1f MB; database file: %.1f MB; ratio %.1f\n", peakMb,
                fileMb, peakMb / fileMb);
    return 0;
}
