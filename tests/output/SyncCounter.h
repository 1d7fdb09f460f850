#pragma once
// Counts the syncs to disk that SQLite asks for, by putting a thin file layer of our own in
// front of the default one for as long as the counter lives. Connections opened meanwhile go
// through it; each xSync is counted and passed on.
#include <atomic>
#include <sqlite3.h>

namespace kvtest {

class SyncCounter {
public:
    SyncCounter() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "kv_sync_counter";
        vfs_.szOsFile = static_cast<int>(sizeof(Shim)) + base_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
        Count() = 0;
    }
    ~SyncCounter() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }
    SyncCounter(const SyncCounter&) = delete;
    SyncCounter& operator=(const SyncCounter&) = delete;

    int Syncs() const { return Count().load(); }

private:
    struct Shim {
        sqlite3_file file;
        sqlite3_file* real;
    };
    static std::atomic<int>& Count() {
        static std::atomic<int> n{0};
        return n;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<Shim*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<SyncCounter*>(vfs->pAppData);
        auto* shim = reinterpret_cast<Shim*>(file);
        shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
        const int rc = self->base_->xOpen(self->base_, name, shim->real, flags, outFlags);
        file->pMethods = rc == SQLITE_OK && shim->real->pMethods ? &Methods() : nullptr;
        return rc;
    }
    static const sqlite3_io_methods& Methods() {
        static const sqlite3_io_methods m = {
            3,
            [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
            [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
                return Real(f)->pMethods->xRead(Real(f), p, n, o);
            },
            [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
                return Real(f)->pMethods->xWrite(Real(f), p, n, o);
            },
            [](sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); },
            [](sqlite3_file* f, int flags) {
                ++Count();
                return Real(f)->pMethods->xSync(Real(f), flags);
            },
            [](sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); },
            [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
            [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
            [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); },
            [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
            [](sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
                return Real(f)->pMethods->xShmMap(Real(f), pg, sz, ext, p);
            },
            [](sqlite3_file* f, int o, int n, int fl) {
                return Real(f)->pMethods->xShmLock(Real(f), o, n, fl);
            },
            [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
            [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); },
            [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return Real(f)->pMethods->xFetch(Real(f), o, n, p);
            },
            [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return Real(f)->pMethods->xUnfetch(Real(f), o, p);
            },
        };
        return m;
    }

    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
};

} // namespace kvtest
