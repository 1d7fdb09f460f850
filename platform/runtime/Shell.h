#pragma once
// The program folder, opening documents and starting programs; never through a shell command line.
#include <QString>
#include <QStringList>
#include <functional>

namespace rt {

// The folder of the running executable (tests may point it elsewhere).
QString ProgramFolder();
void SetProgramFolderForTesting(const QString& folder); // empty restores the real one
QString JoinPath(const QString& folder, const QString& name);

// The folder of the files the user writes (the default settings file, the holidays): the
// program folder belongs to whoever installed the program. $XDG_CONFIG_HOME/kalvendo, or
// ~/.config/kalvendo when that is unset.
QString UserFolder();
// The path of NAME in the user folder, which is made when missing. A user without that file
// starts from the program folder's copy where one is shipped (an administrator's defaults).
QString UserFile(const QString& name);

// Opens a document with the desktop's default handler; false when that could not be started.
bool ShellOpen(const QString& document);
// Starts a program of the program folder without waiting; false when it could not be started.
bool StartProgram(const QString& programName, const QStringList& arguments = {});

// Tests can watch what would be opened or started instead of launching it.
using ShellHandler = std::function<bool(const QString& program, const QStringList& arguments)>;
ShellHandler SetShellHandler(ShellHandler handler);

} // namespace rt
