/*
 * Resolves the program folder and the per-user folder, and launches documents and programs
 * detached through QProcess, with arguments passed as a list rather than a command line. Two
 * function-local statics hold process-wide state: a folder override for tests and an optional
 * ShellHandler. Once a handler is set, every launch goes to it instead of QProcess. UserFile uses
 * ProgramFolder to seed a missing user file from the shipped copy.
 */
#include "Shell.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <utility>

namespace rt {
namespace {
QString& FolderOverride() {
    static QString f;
    return f;
}
ShellHandler& Handler() {
    static ShellHandler h;
    return h;
}
// When a handler is installed, its answer is returned, so a test sees the exact program and
// arguments and no process starts.
bool Launch(const QString& program, const QStringList& args) {
    if (Handler()) return Handler()(program, args);
    return QProcess::startDetached(program, args);
}
} // namespace

QString ProgramFolder() {
    if (!FolderOverride().isEmpty()) return FolderOverride();
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolderForTesting(const QString& folder) {
    FolderOverride() = folder;
}

QString JoinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return name;
    // JoinPath("a/", "b") and JoinPath("a", "b") both give "a/b"; an empty folder yields the bare
    // name.
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QString UserFolder() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME holding a relative path is not to be trusted: ignored, as the desktop does.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return JoinPath(config, QStringLiteral("kalvendo"));
}

QString UserFile(const QString& name) {
    const QString folder = UserFolder();
    const QString path = JoinPath(folder, name);
    // When the folder cannot be made, the path is still returned, and the caller's own open or
    // write meets the failure.
    if (!QDir().mkpath(folder) || QFileInfo::exists(path)) return path;
    const QString shipped = JoinPath(ProgramFolder(), name);
    if (!QFileInfo(shipped).isFile()) return path;
    // The copy is the user's own: writable for them even where the shipped file is read-only.
    if (QFile::copy(shipped, path))
        QFile::setPermissions(path,
                              QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

bool ShellOpen(const QString& document) {
    if (!QFileInfo::exists(document)) return false;
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    // Under a handler a missing xdg-open is tolerated and the bare name is passed on, so tests run
    // where it is not installed.
    if (opener.isEmpty() && !Handler()) return false;
    return Launch(opener.isEmpty() ? QStringLiteral("xdg-open") : opener,
                  {QFileInfo(document).absoluteFilePath()});
}

bool StartProgram(const QString& programName, const QStringList& arguments) {
    const QString path = JoinPath(ProgramFolder(), programName);
    // The executable check is skipped under a handler, so tests need no real program file.
    if (!Handler() && !QFileInfo(path).isExecutable()) return false;
    return Launch(path, arguments);
}

ShellHandler SetShellHandler(ShellHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

} // namespace rt
