/*
 * Runs the tolvik executable from the test binary's folder and reads and writes the hand-over
 * values in the registry store. TolvikRun owns one QProcess: Start starts the clock and the
 * program, Wait keeps events flowing until the process ends and then records the elapsed time.
 * Output reads what the merged channels have buffered. PrintTimes reports a series of runs.
 */
#include "TolvikRun.h"
#include "filler/HandOver.h"
#include "platform/registry/Registry.h"
#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <iostream>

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
    // Merged channels make Output return stdout and stderr together.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    clock_.start();
    process_->start(QCoreApplication::applicationDirPath() + "/tolvik", QStringList());
    return process_->waitForStarted(10000);
}

int TolvikRun::Wait(int ms) {
    // qWaitFor processes events while it waits, so this process's windows can answer Tolvik.
    // Calling Wait before Start returns -1.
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

void PrintTimes(const char* what, std::vector<qint64> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    std::cout << what << ", ms:";
    for (qint64 t : ms)
        std::cout << ' ' << t;
    const size_t n = ms.size();
    // For {10, 20, 30, 40} the median is (20 + 30) / 2 = 25, and for {5, 9, 12} it is 9; integer
    // division drops any half.
    std::cout << "; median " << (n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2) << '\n';
}

} // namespace kvtest
