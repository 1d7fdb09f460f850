#include "InstanceLock.h"
#include "platform/registry/Registry.h"
#include <QDir>
#include <QFileInfo>

QString InstanceLock::LockPath() {
    // Beside the registry store, which every start of the user opens whatever else its
    // environment says (a runtime folder set or not, another temporary folder).
    return QFileInfo(reg::StorePath()).absoluteFilePath() + QStringLiteral(".instance.lock");
}

bool InstanceLock::Acquire() {
    if (lock_.Held()) return true;
    const QString path = LockPath();
    QDir().mkpath(QFileInfo(path).path());
    // No place for a lock: do not keep the user from working.
    return lock_.TryLock(path) != rt::LockFile::State::Busy;
}

void InstanceLock::Release() {
    lock_.Unlock();
}
