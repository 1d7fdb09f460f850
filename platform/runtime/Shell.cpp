#include "Shell.h"
#include <QCoreApplication>
#include <QDir>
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
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool ShellOpen(const QString& document) {
    if (!QFileInfo::exists(document)) return false;
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty() && !Handler()) return false;
    return Launch(opener.isEmpty() ? QStringLiteral("xdg-open") : opener,
                  {QFileInfo(document).absoluteFilePath()});
}

bool StartProgram(const QString& programName, const QStringList& arguments) {
    const QString path = JoinPath(ProgramFolder(), programName);
    if (!Handler() && !QFileInfo(path).isExecutable()) return false;
    return Launch(path, arguments);
}

ShellHandler SetShellHandler(ShellHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

} // namespace rt
