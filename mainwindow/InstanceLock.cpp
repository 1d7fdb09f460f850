#include "InstanceLock.h"
#include "platform/registry/Registry.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::~InstanceLock() {
    Release();
}

QString InstanceLock::LockPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::tempPath() + QStringLiteral("/kalvendo-%1").arg(::getuid());
    else
        folder += QStringLiteral("/kalvendo");
    const QByteArray store = QFileInfo(reg::StorePath()).absoluteFilePath().toUtf8();
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(store, QCryptographicHash::Sha1).toHex().left(16));
    return folder + QStringLiteral("/instance-") + name + QStringLiteral(".lock");
}

bool InstanceLock::Acquire() {
    if (fd_ >= 0) return true;
    const QString path = LockPath();
    const QString folder = QFileInfo(path).path();
    // Private to the user: nobody else can take or hold the lock.
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // O_CLOEXEC: the programs Kalvendo starts must not inherit (and keep) the lock.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true; // no place for a lock: do not keep the user from working
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return !busy;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}
