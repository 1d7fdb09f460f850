#include "FileSave.h"
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace rt {

namespace {

// Closes on every path.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    // The close's own result: a write-back error may show only here.
    bool Close() {
        if (fd_ < 0) return true;
        const bool ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

QString ErrorText(const QString& what, int err) {
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
}

FileSaveResult Failed(const QString& what, int err) {
    return {false, FileSaveResult::None, ErrorText(what, err)};
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            return false;
        }
        done += w;
    }
    return true;
}

// An extended access list would not pass to a new file.
bool HasAccessList(const QByteArray& path) {
    return ::getxattr(path.constData(), "system.posix_acl_access", nullptr, 0) > 0;
}

FileSaveResult SaveInPlace(const QByteArray& path, const QByteArray& bytes) {
    // Without O_TRUNC: the old content goes only as far as the new one is written.
    Fd fd(::open(path.constData(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) return Failed(QStringLiteral("cannot open the file for writing"), errno);
    if (!WriteAll(fd.get(), bytes)) return Failed(QStringLiteral("cannot write the file"), errno);
    if (::ftruncate(fd.get(), off_t(bytes.size())) != 0)
        return Failed(QStringLiteral("cannot cut the file to its new length"), errno);
    if (::fsync(fd.get()) != 0) return Failed(QStringLiteral("cannot flush the file"), errno);
    if (!fd.Close()) return Failed(QStringLiteral("cannot close the file"), errno);
    return {true, FileSaveResult::InPlace, {}};
}

// The temporary files of saves of one file: ".NAME.tmp" and a hexadecimal number.
QByteArray TempPrefix(const QByteArray& path) {
    return "." + path.mid(path.lastIndexOf('/') + 1) + ".tmp";
}

bool LockedAndLinked(int fd, const QByteArray& name) {
    struct stat open, named;
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &open) == 0 &&
           ::lstat(name.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Removes the temporary files a save that was killed part-way left in the folder: those of the
// user that no running save holds locked.
void RemoveStale(const QByteArray& folder, const QByteArray& prefix) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (!name.startsWith(prefix) || name.size() == prefix.size()) continue;
        bool hex = true;
        for (char c : name.mid(prefix.size()))
            hex = hex && std::isxdigit(static_cast<unsigned char>(c));
        if (!hex) continue;
        const QByteArray full = folder + "/" + name;
        Fd fd(::open(full.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st;
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            continue;
        // Unlinked while locked: a save that starts now cannot have taken this name.
        if (LockedAndLinked(fd.get(), full)) ::unlink(full.constData());
    }
    ::closedir(dir);
}

std::function<void(const QString&)>& BeforeRename() {
    static std::function<void(const QString&)> hook;
    return hook;
}

// The temporary file's outcome: saved, or not possible here (write in place), or failed.
enum class Outcome { Saved, NotHere, Failed };

Outcome SaveByRename(const QByteArray& path, const QByteArray& folder, const QByteArray& bytes,
                     const struct stat* old, FileSaveResult& result) {
    QByteArray temp;
    Fd fd;
    const QByteArray prefix = TempPrefix(path);
    RemoveStale(folder, prefix);
    for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
        temp = folder + "/" + prefix + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        // 0666: the umask decides, as for any new file.
        fd.Reset(::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.get() < 0 && errno != EEXIST) break;
        // Locked while the save runs, so that another program's clean-up leaves it alone; one
        // that took it between the open and the lock has removed it: another name then.
        if (fd.get() >= 0 && !LockedAndLinked(fd.get(), temp)) {
            fd.Reset(-1);
            errno = EEXIST;
        }
    }
    if (fd.get() < 0) {
        const int err = errno;
        if (old && (err == EACCES || err == EPERM)) return Outcome::NotHere;
        result = Failed(QStringLiteral("cannot create a file in the folder"), err);
        return Outcome::Failed;
    }
    // Removed on every path but the rename.
    struct TempGuard {
        const QByteArray& name;
        bool keep = false;
        ~TempGuard() {
            if (!keep) ::unlink(name.constData());
        }
    } guard{temp};

    if (old) {
        if (old->st_gid != getegid() && ::fchown(fd.get(), uid_t(-1), old->st_gid) != 0)
            return Outcome::NotHere;
        if (::fchmod(fd.get(), old->st_mode & 07777) != 0) return Outcome::NotHere;
    }
    if (!WriteAll(fd.get(), bytes)) {
        result = Failed(QStringLiteral("cannot write the file"), errno);
        return Outcome::Failed;
    }
    // A second descriptor keeps the lock past the close until the file is in place: another
    // program's clean-up in between would take the finished file away.
    const Fd locked(::dup(fd.get()));
    if (locked.get() < 0) {
        result = Failed(QStringLiteral("cannot write the file"), errno);
        return Outcome::Failed;
    }
    if (::fsync(fd.get()) != 0 || !fd.Close()) {
        result = Failed(QStringLiteral("cannot flush the file"), errno);
        return Outcome::Failed;
    }
    if (BeforeRename()) BeforeRename()(QFile::decodeName(temp));
    if (::rename(temp.constData(), path.constData()) != 0) {
        const int err = errno;
        if (old && (err == EACCES || err == EPERM)) return Outcome::NotHere;
        result = Failed(QStringLiteral("cannot put the new file in place"), err);
        return Outcome::Failed;
    }
    guard.keep = true;
    // The rename itself reaches the disk with the folder.
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    result = {true, FileSaveResult::Replaced, {}};
    return Outcome::Saved;
}

} // namespace

FileSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty()) return {false, FileSaveResult::None, QStringLiteral("no file name")};
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty()) target = info.canonicalFilePath();
    const QByteArray native = QFile::encodeName(target);
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());

    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        if (errno != ENOENT) return Failed(QStringLiteral("cannot reach the file"), errno);
        FileSaveResult result;
        SaveByRename(native, folder, bytes, nullptr, result);
        return result;
    }
    if (!S_ISREG(st.st_mode))
        return {false, FileSaveResult::None,
                S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder, not a file")
                                    : QStringLiteral("not a file")};
    // A file its owner made read-only stays as it is, though a rename could replace it.
    if (::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0)
        return Failed(QStringLiteral("the file is not writable"), errno);

    const bool mine = st.st_uid == geteuid();
    if (mine && st.st_nlink == 1 && !HasAccessList(native)) {
        FileSaveResult result;
        if (SaveByRename(native, folder, bytes, &st, result) != Outcome::NotHere) return result;
    }
    return SaveInPlace(native, bytes);
}

void SetBeforeRenameHookForTesting(std::function<void(const QString& temp)> hook) {
    BeforeRename() = std::move(hook);
}

void RemoveStaleTempFiles(const QString& path) {
    const QFileInfo info(path);
    RemoveStale(QFile::encodeName(info.absolutePath()), TempPrefix(QFile::encodeName(info.fileName())));
}

} // namespace rt
