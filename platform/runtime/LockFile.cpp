/*
 * Takes a non-blocking exclusive flock on a file it opens or creates, and holds the descriptor as
 * the lock until Unlock or destruction closes it.
 */
#include "LockFile.h"
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace rt {

LockFile::~LockFile() {
    Unlock();
}

LockFile::State LockFile::TryLock(const QString& path) {
    if (fd_ >= 0) return State::Held;
    // O_NOFOLLOW: a link planted in the folder cannot send the lock elsewhere.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return State::Unavailable;
    // EINTR retries; EWOULDBLOCK means Busy; any other failure is Unavailable. The descriptor is
    // closed in both cases.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? State::Busy : State::Unavailable;
    }
    fd_ = fd;
    return State::Held;
}

void LockFile::Unlock() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace rt
