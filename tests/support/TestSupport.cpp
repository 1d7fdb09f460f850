#include "TestSupport.h"
#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvtest {

ScriptedMsgBoxes::ScriptedMsgBoxes(int defaultAnswer) : default_(defaultAnswer) {
    previous_ = rt::SetMsgBoxHandler([this](const rt::MsgBoxCall& call) {
        calls_.push_back(call);
        if (script_.empty()) return default_;
        int r = script_.front();
        script_.pop_front();
        return r;
    });
    previousBeep_ = rt::SetBeepHandler([this] { ++beeps_; });
}

ScriptedMsgBoxes::~ScriptedMsgBoxes() {
    rt::SetMsgBoxHandler(std::move(previous_));
    rt::SetBeepHandler(std::move(previousBeep_));
}

TempEnv::TempEnv() {
    hadRegistry_ = qEnvironmentVariableIsSet("KALVENDO_REGISTRY");
    previousRegistry_ = qgetenv("KALVENDO_REGISTRY");
    qputenv("KALVENDO_REGISTRY", RegistryFile().toUtf8());
    hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    previousConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path("config")));
}

TempEnv::~TempEnv() {
    if (hadRegistry_)
        qputenv("KALVENDO_REGISTRY", previousRegistry_);
    else
        qunsetenv("KALVENDO_REGISTRY");
    if (hadConfig_)
        qputenv("XDG_CONFIG_HOME", previousConfig_);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

uid_t UnprivilegedUid() {
    return ::geteuid() == 0 ? 65534 : ::geteuid();
}

gid_t UnprivilegedGid() {
    return ::geteuid() == 0 ? 65534 : ::getegid();
}

bool RunUnprivileged(const std::function<bool()>& f) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedGid()) != 0 ||
                                 ::setuid(UnprivilegedUid()) != 0))
            ::_exit(3);
        ::_exit(f() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

FullDisk::FullDisk() {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previousLimit_);
    rlimit none = previousLimit_;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
}

FullDisk::~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &previousLimit_);
    std::signal(SIGXFSZ, previousHandler_);
}

QString BuildProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

bool SetDocumentsFolder(const QString& configHome, const QString& folder) {
    QFile dirs(configHome + "/user-dirs.dirs");
    return dirs.open(QIODevice::WriteOnly) &&
           dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\n").arg(folder).toUtf8()) > 0;
}

QString UnwritableFolder(const QString& folder) {
    if (::geteuid() == 0) return QStringLiteral("/sys");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return folder;
}

} // namespace kvtest
