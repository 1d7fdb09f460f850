/*
 * Builds file stamps from stat results and reads whole files along with the stamp of the open
 * descriptor, so a caller can later compare that stamp with the file's current one. SettledBefore
 * decides whether such a comparison can be trusted, given a clock time taken before the read.
 */
#include "FileStamp.h"
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace {

FileStamp FromStat(const struct stat& st) {
    FileStamp s;
    s.exists = true;
    s.regular = S_ISREG(st.st_mode);
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    s.ctime = st.st_ctim;
    return s;
}

bool Same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Before(const timespec& t, const timespec& limit) {
    return t.tv_sec < limit.tv_sec || (t.tv_sec == limit.tv_sec && t.tv_nsec < limit.tv_nsec);
}

} // namespace

FileStamp FileStamp::Of(const QString& path) {
    return OfNative(QFile::encodeName(path));
}

FileStamp FileStamp::OfNative(const QByteArray& nativePath) {
    struct stat st;
    // An empty path or any stat failure gives the default stamp with exists false.
    if (nativePath.isEmpty() || ::stat(nativePath.constData(), &st) != 0) return {};
    return FromStat(st);
}

FileStamp FileStamp::OfOpen(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return {};
    return FromStat(st);
}

bool FileStamp::SettledBefore(const timespec& readAt) const {
    // Read at 100.5 s with whole-second times, the limit becomes 98.5 s: a file stamped 99 s is
    // not settled, one stamped 98 s is.
    timespec limit = readAt;
    // File systems that keep whole (even) seconds.
    if (mtime.tv_nsec == 0 && ctime.tv_nsec == 0) limit.tv_sec -= 2;
    return Before(mtime, limit) && Before(ctime, limit);
}

bool FileStamp::operator==(const FileStamp& o) const {
    // Two missing stamps are equal whatever their other fields; a missing and a present one never
    // are.
    if (!exists || !o.exists) return exists == o.exists;
    return regular == o.regular && dev == o.dev && ino == o.ino && size == o.size && Same(mtime, o.mtime) &&
           Same(ctime, o.ctime);
}

timespec FileClockNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

FileSnapshot ReadFileSnapshot(const QByteArray& nativePath) {
    FileSnapshot snap;
    snap.readAt = FileClockNow(); // before the read: a change during it is not settled
    snap.complete = true;
    const int fd = nativePath.isEmpty() ? -1 : ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    // An unopenable file still yields complete true with exists false, which Settled accepts as
    // proven.
    if (fd < 0) return snap;
    snap.stamp = FileStamp::OfOpen(fd);
    if (snap.stamp.exists && snap.stamp.regular) {
        snap.exists = true;
        snap.bytes.reserve(qsizetype(snap.stamp.size));
        char buf[65536];
        for (;;) {
            const ssize_t r = ::read(fd, buf, sizeof buf);
            if (r > 0) {
                snap.bytes.append(buf, r);
            } else if (r < 0 && errno == EINTR) {
                continue;
            } else {
                // Only end of file (zero) marks the snapshot complete; any other read error keeps
                // the bytes read so far but leaves it incomplete.
                snap.complete = r == 0;
                break;
            }
        }
    }
    ::close(fd);
    return snap;
}

} // namespace rt
