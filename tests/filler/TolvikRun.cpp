#include "TolvikRun.h"
#include "filler/HandOver.h"
#include "platform/registry/Registry.h"
#include <QCoreApplication>
#include <QTest>

namespace kvtest {

bool WriteHandOver(const HandOverValues& values) {
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!reg::SetValue(HandOver::KeyPath(), it.key(), it.value())) return false;
    return true;
}

HandOverValues StoredHandOver() {
    HandOverValues out;
    for (const char* name :
         {"RecurringEdit", "Type", "Date", "Time", "Duration", "Regarding", "Priority", "For"})
        if (auto v = reg::GetValue(HandOver::KeyPath(), name)) out[name] = *v;
    return out;
}

bool TolvikRun::Start() {
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    clock_.start();
    process_->start(QCoreApplication::applicationDirPath() + "/tolvik", QStringList());
    return process_->waitForStarted(10000);
}

int TolvikRun::Wait(int ms) {
    if (!process_ || !QTest::qWaitFor([&] { return !Running(); }, ms)) return -1;
    elapsedMs_ = clock_.elapsed();
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

bool TolvikRun::Running() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

std::string TolvikRun::Output() {
    return process_ ? process_->readAll().toStdString() : std::string();
}

} // namespace kvtest
