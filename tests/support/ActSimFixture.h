#pragma once
// A real stand-in ACT! process for end-to-end tests: a demo database in a temporary folder, an
// actsim started on it under a bus name of this test alone, and the client side pointed at it.
#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace kvtest {

class ActSim {
public:
    // The demo database's reference day, so that tests know where its activities fall.
    static QDate DemoToday() { return QDate(2024, 6, 12); }

    // Makes the demo database (seed 7) and points the client side at a bus name of its own.
    ActSim();
    ~ActSim(); // ends actsim if it still runs

    QString DatabasePath() const { return database_; }
    QString Dir() const { return dir_.path(); }
    QString ServiceName() const { return service_; }
    // The stand-in's own settings file (its auxiliary commands), kept in the temporary folder.
    QString SettingsPath() const { return dir_.filePath("actsim.ini"); }
    QProcessEnvironment& Environment() { return env_; }

    // Starts actsim with the given arguments (the database by default) and waits until it serves
    // the bus; false when it did not come up.
    bool Start(const QStringList& arguments);
    bool Start() { return Start({database_}); }
    // Waits until actsim has ended; false when it did not within the time.
    bool WaitForExit(int ms = 15000);
    void Kill();
    QProcess& Process() { return *process_; }
    QString Output(); // what actsim printed so far

    // Runs actsim once to the end (for the command-line forms that do not stay up).
    static int RunToEnd(const QStringList& arguments, const QProcessEnvironment& env,
                        QString* output = nullptr);

private:
    QTemporaryDir dir_;
    QString database_;
    QString service_;
    QByteArray previousService_;
    QProcessEnvironment env_;
    std::unique_ptr<QProcess> process_;
};

QString ActSimProgram();

} // namespace kvtest
