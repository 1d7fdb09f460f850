/*
 * Runs the actsim program for end-to-end tests. The constructor picks a session-bus name of its
 * own, sets it in this process's environment so the client side calls that instance, and in the
 * child's environment. It then makes a demo database with one run to the end. Start kills any
 * earlier run, launches actsim and waits until its name is registered. The destructor kills the
 * process and restores the earlier value of the bus variable.
 */
#include "tests/support/ActSimFixture.h"
#include "platform/act/app/ActBus.h"
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QSignalSpy>
#include <atomic>

namespace kvtest {

// The program is looked for beside the test binary.
QString ActSimProgram() {
    return QCoreApplication::applicationDirPath() + "/actsim";
}

namespace {

QProcessEnvironment ChildEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The same short dates as the test process, which pins en_US.
    env.insert("LC_ALL", "en_US.UTF-8");
    env.insert("LANG", "en_US.UTF-8");
    // Without a display the child gets the offscreen platform, so it can start headless.
    if (!env.contains("DISPLAY") && !env.contains("WAYLAND_DISPLAY"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

} // namespace

ActSim::ActSim() : env_(ChildEnvironment()) {
    // The pid keeps concurrent test processes apart and the counter keeps instances in one process
    // apart: pid 4120 and a second instance give org.kalvendo.ActSim.test4120_2.
    static std::atomic<int> serial{0};
    service_ =
        QStringLiteral("org.kalvendo.ActSim.test%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    // An empty result covers both an unset and an empty variable; the destructor unsets it in both
    // cases.
    previousService_ = qgetenv(act::bus::kServiceEnv);
    qputenv(act::bus::kServiceEnv, service_.toUtf8());
    env_.insert(act::bus::kServiceEnv, service_);
    env_.insert(act::bus::kTestHooksEnv, "1");
    env_.insert("KALVENDO_ACTSIM_SETTINGS", SettingsPath());
    database_ = dir_.filePath("demo.dbf");
    // The exit code is not checked here; Start checks that the database file exists instead.
    RunToEnd({"--make-demo", database_, "--seed", "7", "--today", DemoToday().toString("yyyy-MM-dd")}, env_);
}

ActSim::~ActSim() {
    Kill();
    if (previousService_.isEmpty())
        qunsetenv(act::bus::kServiceEnv);
    else
        qputenv(act::bus::kServiceEnv, previousService_);
}

bool ActSim::Start(const QStringList& arguments) {
    Kill();
    if (!QFileInfo::exists(database_)) return false; // the demo maker failed
    // The watcher is made before the launch, so a registration during startup is not missed.
    QDBusServiceWatcher watcher(service_, QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForRegistration);
    QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(env_);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(ActSimProgram(), arguments);
    if (!process_->waitForStarted(10000)) return false;
    // When no signal came within 20 s, act::bus::IsRegistered() still decides.
    return registered.wait(20000) || act::bus::IsRegistered();
}

bool ActSim::WaitForExit(int ms) {
    // No process, or one that has already ended, counts as exited.
    if (!process_ || process_->state() == QProcess::NotRunning) return true;
    return process_->waitForFinished(ms);
}

void ActSim::Kill() {
    if (!process_) return;
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(10000);
    }
}

// Channels are merged, so this returns stdout and stderr together; readAll consumes, so each call
// returns only output not read before.
QString ActSim::Output() {
    return process_ ? QString::fromLocal8Bit(process_->readAll()) : QString();
}

int ActSim::RunToEnd(const QStringList& arguments, const QProcessEnvironment& env, QString* output) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ActSimProgram(), arguments);
    // After 60 s the process is killed and -1 returned; a crash also gives -1.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output) *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace kvtest
