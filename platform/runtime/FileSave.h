#pragma once
// The one way the program writes a whole file (the settings file, the holidays file, ...).
//
// Where the folder lets us put a new file in place of the old one, the content goes to a
// temporary file beside it, is flushed to disk and renamed over the old one: a crash, a full
// disk or a failed write leaves the old file whole. The new file keeps the old one's permission
// bits and group.
//
// Where that would change what others rely on, the file is written in place instead, which
// keeps its owner, permission bits, access list and links:
// - the file belongs to another user (a settings file shared by several users: a rename would
//   give it to the writer and could lock the others out),
// - it has an access list of its own or more than one name (hard links),
// - its group cannot be given to a new file,
// - the folder is not writable although the file is (a program folder the user cannot write).
#include <QByteArray>
#include <QString>
#include <functional>

namespace rt {

struct FileSaveResult {
    enum Method { None, Replaced, InPlace };
    bool ok = false;
    Method method = None;
    QString error; // why it failed, for a message
    explicit operator bool() const { return ok; }
};

// Writes bytes as the whole content of the file at path, creating it when missing (with the
// permission bits the process's umask gives). A symbolic link is followed: its target is saved.
// A file the writer may not write is refused, as is a path that is no plain file.
// Each save first removes the temporary files of saves of the same file that were killed
// part-way (those no running save holds).
FileSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes);

// The same clean-up alone, for a program's start.
void RemoveStaleTempFiles(const QString& path);

// For tests: called in each save through a temporary file once it is written and flushed, just
// before it is put in place, with its path; an empty function removes the hook.
void SetBeforeRenameHookForTesting(std::function<void(const QString& temp)> hook);

} // namespace rt
