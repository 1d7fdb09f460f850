#pragma once
// What tells one state of a file on disk from another: device, inode, size and the
// modification and change times. A cache keeps the stamp of what it read and compares it with
// the file's stamp now; a file replaced by another one, rewritten in place or touched back to
// its old modification time gets another stamp (its change time moves).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <ctime>

namespace rt {

struct FileStamp {
    bool exists = false;
    bool regular = false; // a plain file, not a folder or a device
    std::uint64_t dev = 0, ino = 0;
    std::int64_t size = 0;
    timespec mtime{}, ctime{};

    // The stamp of the file at path now; exists is false when there is none.
    static FileStamp Of(const QString& path);
    static FileStamp OfNative(const QByteArray& nativePath);
    // The stamp of an open file.
    static FileStamp OfOpen(int fd);

    // True when a change made after the moment `readAt` (taken with FileClockNow) must show in
    // the stamp: the file's times are older than that moment by more than the file system's
    // resolution. A file changed within the same clock tick as it was read may still hold a
    // stamp equal to the one read, so such a stamp proves nothing.
    bool SettledBefore(const timespec& readAt) const;

    bool operator==(const FileStamp& other) const;
};

// The clock the kernel stamps files with, for SettledBefore.
timespec FileClockNow();

// The whole content of a regular file with the stamp of what was read, taken from the open
// file. complete is false when a read failed part-way; exists is false when nothing could be
// opened (no file, no permission, not a plain file).
struct FileSnapshot {
    QByteArray bytes;
    FileStamp stamp;
    timespec readAt{};
    bool exists = false;
    bool complete = false;
    // The stamp proves the content: a later change will change the stamp.
    bool Settled() const { return complete && (!exists || stamp.SettledBefore(readAt)); }
};
FileSnapshot ReadFileSnapshot(const QByteArray& nativePath);

} // namespace rt
