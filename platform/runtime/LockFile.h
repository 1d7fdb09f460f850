#pragma once
// An exclusive lock on a file, taken without waiting. The kernel drops it when the holder ends,
// also when it crashes, so a dead holder never keeps the next one out. The file is made private
// to the user (0600) and is not inherited by the programs the holder starts.
#include <QString>

namespace rt {

class LockFile {
public:
    enum class State { Held, Busy, Unavailable };

    LockFile() = default;
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Held: this object holds the lock now (or already did). Busy: another holder has it.
    // Unavailable: the file cannot be opened or locked at all.
    State TryLock(const QString& path);
    bool Held() const { return fd_ >= 0; }
    void Unlock();

private:
    int fd_ = -1;
};

} // namespace rt
