// Start-up as the user sees it: from the moment `kalvendo` is started to the moment its filled grid
// is on the screen, watched from outside the process by an X client that follows every change of
// the screen (the damage extension on the root window). Beside it, as a yardstick, the same for a
// bare Qt window that shows a filled table of the same window size (`bare_table`). The two take
// turns, --runs=N times each (default 7); a run ends when nothing larger than a text caret has
// changed on the screen for a second, and its time is that of the last change before. Kalvendo runs
// against the stand-in ACT! (started here under a bus name of this run alone) on a demo database
// made around today, so that the week start-up shows is full, at each of --scales=10,100 (or the
// files kept in --folder=DIR). Run it on a display of its own, without a window manager:
//
//   xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- bin/startup_outside_bench
//
// Also the peak resident memory of Kalvendo's process (VmHWM) at each scale. --shot=PREFIX writes
// the screen as the first start left it to PREFIX<scale>.png, to see that the grid was filled.
#include "bench/Figures.h"
#include "platform/act/app/ActBus.h"
#include "settings/SettingsKeys.h"
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <vector>

namespace {

using namespace kvbench;

// The changes of the whole screen, and the top-level windows mapped.
class ScreenWatch {
public:
    ScreenWatch() {
        dpy_ = XOpenDisplay(nullptr);
        if (!dpy_) return;
        int error = 0;
        if (!XDamageQueryExtension(dpy_, &damageEvent_, &error)) {
            XCloseDisplay(dpy_);
            dpy_ = nullptr;
            return;
        }
        root_ = DefaultRootWindow(dpy_);
        XSelectInput(dpy_, root_, SubstructureNotifyMask);
        damage_ = XDamageCreate(dpy_, root_, XDamageReportRawRectangles);
        XSync(dpy_, False);
    }
    ~ScreenWatch() {
        if (dpy_) XCloseDisplay(dpy_);
    }
    bool Usable() const { return dpy_ != nullptr; }

    struct Seen {
        bool changed = false;
        Clock::time_point last;    // the last change larger than a caret
        int width = 0, height = 0; // the largest top-level window mapped
    };

    // Follows the screen until nothing larger than a caret changed for `quietMs` after the first
    // such change, or `limitMs` passed.
    Seen Follow(int quietMs, int limitMs) {
        Seen seen;
        const auto start = Clock::now();
        for (;;) {
            while (XPending(dpy_)) {
                XEvent e;
                XNextEvent(dpy_, &e);
                if (e.type == damageEvent_ + XDamageNotify) {
                    const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
                    if (d.area.width * d.area.height >= 64) {
                        seen.changed = true;
                        seen.last = Clock::now();
                    }
                } else if (e.type == ConfigureNotify) {
                    if (e.xconfigure.width * e.xconfigure.height > seen.width * seen.height) {
                        seen.width = e.xconfigure.width;
                        seen.height = e.xconfigure.height;
                    }
                }
            }
            const auto now = Clock::now();
            if (seen.changed && now - seen.last >= std::chrono::milliseconds(quietMs)) return seen;
            if (now - start >= std::chrono::milliseconds(limitMs)) return seen;
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, 5);
        }
    }
    // Lets whatever is still drawing finish and forgets it.
    void Settle(int ms) { Follow(ms, ms); }

    // The screen as it is now, into a PNG file.
    bool Shot(const QString& file) {
        XWindowAttributes a;
        XGetWindowAttributes(dpy_, root_, &a);
        XImage* image = XGetImage(dpy_, root_, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!image) return false;
        QImage shot(a.width, a.height, QImage::Format_RGB32);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                shot.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)));
        XDestroyImage(image);
        return shot.save(file, "PNG");
    }

private:
    Display* dpy_ = nullptr;
    Window root_ = 0;
    Damage damage_ = 0;
    int damageEvent_ = 0;
};

double PeakMbOf(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct Start {
    double ms = -1;
    int width = 0, height = 0;
    double peakMb = 0;
};

// Starts `program`, follows the screen until it settles, then ends the program.
Start TimeStart(ScreenWatch& watch, const QString& program, const QStringList& args,
                const QProcessEnvironment& env, const QString& shot = {}) {
    watch.Settle(300);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    const auto t0 = Clock::now();
    p.start(program, args);
    Start s;
    if (!p.waitForStarted(10000)) return s;
    const ScreenWatch::Seen seen = watch.Follow(1000, 60000);
    if (seen.changed && p.state() == QProcess::Running) {
        s.ms = std::chrono::duration<double, std::milli>(seen.last - t0).count();
        s.width = seen.width;
        s.height = seen.height;
        s.peakMb = PeakMbOf(p.processId());
        if (!shot.isEmpty()) watch.Shot(shot);
    }
    p.kill();
    p.waitForFinished(10000);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QStringList scales = Arg(args, "scales", "10,100").split(',', Qt::SkipEmptyParts);
    const int runs = std::max(1, Arg(args, "runs", "7").toInt());
    ScreenWatch watch;
    if (!watch.Usable()) return std::fprintf(stderr, "needs an X display with the damage extension\n"), 1;

    // Never the user's registry store, settings file or stand-in ACT!.
    QTemporaryDir dir;
    QTemporaryDir made;
    const QString folder = Arg(args, "folder", made.path());
    QDir().mkpath(folder);
    const QString service =
        QStringLiteral("org.kalvendo.ActSim.outside%1").arg(QCoreApplication::applicationPid());
    qputenv("KALVENDO_REGISTRY", QFile::encodeName(dir.filePath("registry.sqlite")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    qputenv(act::bus::kServiceEnv, service.toUtf8());
    const QString settings = dir.filePath("Kalvendo.ini");
    QFile(settings).open(QIODevice::WriteOnly); // the defaults
    SettingsKeys::Write(SettingsKeys::SettingsFile, settings);
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    const QString bin = QCoreApplication::applicationDirPath();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    for (const QString& scaleText : scales) {
        const int scale = std::max(1, scaleText.toInt());
        const QString database =
            QDir(folder).filePath(QStringLiteral("startup-%1-%2.sqlite").arg(scale).arg(today));
        if (!QFileInfo::exists(database)) {
            QProcess maker;
            maker.setProcessEnvironment(env);
            maker.start(bin + "/actsim",
                        {"--make-demo", database, "--scale", QString::number(scale), "--today", today});
            if (!maker.waitForFinished(1800000) || maker.exitCode() != 0)
                return std::fprintf(stderr, "the demo database could not be made\n"), 1;
        }
        QProcess actsim;
        actsim.setProcessEnvironment(env);
        actsim.start(bin + "/actsim", {database});
        for (int k = 0; k < 300 && !act::bus::IsRegistered(); ++k)
            QThread::msleep(100);
        if (!act::bus::IsRegistered()) return std::fprintf(stderr, "the stand-in ACT! did not start\n"), 1;

        // A first start of each, untimed, warms the file cache and tells the main window's size.
        const QString shot = Arg(args, "shot");
        const Start first = TimeStart(watch, bin + "/kalvendo", {}, env,
                                      shot.isEmpty() ? shot : shot + QString::number(scale) + ".png");
        if (first.ms < 0 || first.width == 0) return std::fprintf(stderr, "Kalvendo showed nothing\n"), 1;
        const QStringList bareArgs{QStringLiteral("--width=%1").arg(first.width),
                                   QStringLiteral("--height=%1").arg(first.height)};
        TimeStart(watch, bin + "/bare_table", bareArgs, env);
        std::vector<double> kalvendo, bare, peaks;
        for (int k = 0; k < runs; ++k) {
            const Start a = TimeStart(watch, bin + "/kalvendo", {}, env);
            const Start b = TimeStart(watch, bin + "/bare_table", bareArgs, env);
            if (a.ms < 0 || b.ms < 0) return std::fprintf(stderr, "a start showed nothing\n"), 1;
            kalvendo.push_back(a.ms);
            bare.push_back(b.ms);
            peaks.push_back(a.peakMb);
        }
        actsim.kill();
        actsim.waitForFinished(10000);
        const auto list = [](const std::vector<double>& v) {
            QStringList l;
            for (double x : v)
                l << QString::number(x, 'f', 0);
            return l.join(' ');
        };
        std::printf(
            "Scale %d (window %dx%d): start-up to the filled grid on screen, median of %d: %.0f ms (%s); "
            "bare Qt window with a filled table: %.0f ms (%s); ratio %.2f\n",
            scale, first.width, first.height, runs, Median(kalvendo), qPrintable(list(kalvendo)),
            Median(bare), qPrintable(list(bare)), Median(kalvendo) / Median(bare));
        std::printf("  Peak resident memory of Kalvendo's process: %.1f MB\n", Median(peaks));
        std::fflush(stdout);
    }
    return 0;
}
