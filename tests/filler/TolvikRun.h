#pragma once
// The real Tolvik from the program folder, and its hand-over section, for the filler's tests.
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QString>
#include <memory>
#include <vector>

namespace kvtest {

using HandOverValues = QMap<QString, QString>;

// Writes the values into section "Activity" of the test's registry store; false on a failure.
bool WriteHandOver(const HandOverValues& values);
// The values of the section still in the store.
HandOverValues StoredHandOver();

class TolvikRun {
public:
    // Starts the program; false when it could not be started.
    bool Start();
    // Its exit code once it has ended, while this process's windows keep working; -1 when it
    // did not end within the time or crashed.
    int Wait(int ms = 30000);
    int Run() { return Start() ? Wait() : -1; }
    bool Running() const;
    qint64 ElapsedMs() const { return elapsedMs_; } // start to end
    std::string Output();

private:
    std::unique_ptr<QProcess> process_;
    QElapsedTimer clock_;
    qint64 elapsedMs_ = 0;
};

// Prints the times, sorted, and their median.
void PrintTimes(const char* what, std::vector<qint64> ms);

} // namespace kvtest
