#pragma once
// Shared test fixtures: scripted message boxes, a private registry store and a temp folder,
// and a guard that puts a replaced handler back.
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/RuntimeError.h"
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <ostream>
#include <sys/resource.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace kvtest {

// Records every message box and answers from a script (the default answer when the script
// runs out). Restores the previous handler when it goes out of scope.
class ScriptedMsgBoxes {
public:
    explicit ScriptedMsgBoxes(int defaultAnswer = rt::vbOK);
    ~ScriptedMsgBoxes();
    void Answer(int result) { script_.push_back(result); }
    const std::vector<rt::MsgBoxCall>& Calls() const { return calls_; }
    int Count() const { return static_cast<int>(calls_.size()); }
    int Beeps() const { return beeps_; }

private:
    std::deque<int> script_;
    std::vector<rt::MsgBoxCall> calls_;
    int default_;
    int beeps_ = 0;
    rt::MsgBoxHandler previous_;
    rt::BeepHandler previousBeep_;
};

// A temporary folder with a private registry store (KALVENDO_REGISTRY) and a private per-user
// configuration folder (XDG_CONFIG_HOME, "config" in it) for the test's lifetime.
class TempEnv {
public:
    TempEnv();
    ~TempEnv();
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Dir() const { return dir_.path(); }
    QString RegistryFile() const { return Path("registry.sqlite"); }
    // The folder of the files the user writes, as the program finds it (not made here).
    QString UserFolder() const { return Path("config/kalvendo"); }

private:
    QTemporaryDir dir_;
    QByteArray previousRegistry_, previousConfig_;
    bool hadRegistry_, hadConfig_;
};

// Runs f when it goes out of scope: a handler that a test replaced is put back on every path,
// also when an assertion ends the test early.
template <class F> class AtScopeEnd {
public:
    explicit AtScopeEnd(F f) : f_(std::move(f)) {}
    ~AtScopeEnd() { f_(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    F f_;
};
// Runs f in a forked child process as a user without privileges (nobody when the tests run as
// root, for whom permission bits do not count; else the test's own user) and gives what f
// returned; false when the child could not run. f must use no threads of the parent.
bool RunUnprivileged(const std::function<bool()>& f);
// The user and group such a child runs as.
uid_t UnprivilegedUid();
gid_t UnprivilegedGid();

// While it lives, no file of this process can be written (a write fails as on a full disk): the
// file-size limit is 0 and its signal ignored. Pipes and sockets are not files.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit previousLimit_{};
    void (*previousHandler_)(int) = nullptr;
};

// The program folder of the test executables (where the build copies icons and programs).
QString BuildProgramFolder();

// Names folder as the XDG documents folder in the user-dirs.dirs file of configHome (the test's
// XDG_CONFIG_HOME).
bool SetDocumentsFolder(const QString& configHome, const QString& folder);
// A folder in which no new file can be made: folder itself made read-only, or for root, whom
// permission bits do not stop, a folder of the kernel's. Make folder writable again at the end.
QString UnwritableFolder(const QString& folder);

// The runtime error number that calling f raises, or 0.
template <class F> int ErrorOf(F&& f) {
    try {
        f();
    } catch (const rt::RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

} // namespace kvtest

// Readable QString values in assertion messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
