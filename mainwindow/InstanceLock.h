#pragma once
// One running Kalvendo per user: an exclusive lock on a file beside the user's registry store.
// The kernel drops the lock when the holder ends, also when it crashes, so a dead instance
// never keeps the next one out. The lock is taken per registry store, so that a program started
// with a store of its own (KALVENDO_REGISTRY) counts as another user.
#include "platform/runtime/LockFile.h"
#include <QString>

class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this object now holds the lock (or already held it); false when another
    // instance holds it. A lock file that cannot be made at all lets the program run.
    bool Acquire();
    bool Held() const { return lock_.Held(); }
    void Release();

    // The registry store's path with ".instance.lock" added (the lock file is private, 0600).
    static QString LockPath();

private:
    rt::LockFile lock_;
};
