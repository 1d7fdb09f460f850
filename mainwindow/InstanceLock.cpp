#include "InstanceLock.h"
#include "platform/registry/Registry.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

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
    if (lock_.Held()) return true;
    const QString path = LockPath();
    const QString folder = QFileInfo(path).path();
    // Private to the user: nobody else can take or hold the lock.
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // No place for a lock: do not keep the user from working.
    return lock_.TryLock(path) != rt::LockFile::State::Busy;
}

void InstanceLock::Release() {
    lock_.Unlock();
}
