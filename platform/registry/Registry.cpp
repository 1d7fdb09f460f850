#include "Registry.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <sqlite3.h>
#include <unordered_map>

namespace reg {

namespace {

// Long enough for another program's transaction to finish; each one is a few statements.
constexpr int kBusyTimeoutMs = 10000;

// Key paths without leading, trailing or doubled separators, so "A\\B\" and "a\b" are one key.
QString CleanPath(const QString& keyPath) {
    const QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

QString Fold(const QString& s) {
    return s.toCaseFolded();
}

// A use of one of the connection's prepared statements (Store::Prepared); left reset and unbound.
class Stmt {
public:
    explicit Stmt(sqlite3_stmt* st) : st_(st), ok_(st != nullptr) {}
    ~Stmt() {
        if (!st_) return;
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    bool Ok() const { return ok_; }
    Stmt& Bind(int i, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        if (ok_)
            ok_ =
                sqlite3_bind_text(st_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    int Step() { return ok_ ? sqlite3_step(st_) : SQLITE_ERROR; }
    QString Column(int i) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        return QString::fromUtf8(p ? p : "", sqlite3_column_bytes(st_, i));
    }

private:
    sqlite3_stmt* st_ = nullptr;
    bool ok_ = false;
};

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A write transaction taken at once (BEGIN IMMEDIATE), so that two writers queue on the busy
// timeout instead of one failing when it upgrades a read lock. Rolled back unless committed.
class WriteTransaction {
public:
    explicit WriteTransaction(sqlite3* db) : db_(db) { begun_ = Exec(db_, "BEGIN IMMEDIATE"); }
    ~WriteTransaction() {
        if (begun_) Exec(db_, "ROLLBACK");
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    bool Begun() const { return begun_; }
    bool Commit() {
        if (!begun_ || !Exec(db_, "COMMIT")) return false;
        begun_ = false;
        return true;
    }

private:
    sqlite3* db_;
    bool begun_ = false;
};

// One connection per process, kept open; reopened when the store's path changes.
class Store {
public:
    ~Store() { Close(); }

    std::mutex mutex;

    sqlite3* Db() {
        const QString path = StorePath();
        if (db_ && path == path_) return db_;
        Close();
        if (path.isEmpty()) return nullptr;
        if (qEnvironmentVariableIsEmpty("KALVENDO_REGISTRY"))
            QDir().mkpath(QFileInfo(path).absolutePath()); // only the default place is ours to create
        sqlite3* db = nullptr;
        const int rc =
            sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK || !Prepare(db)) {
            problem_ = QFileInfo(path).isDir() ? QStringLiteral("a folder stands in its place")
                                               : QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
            sqlite3_close(db);
            return nullptr;
        }
        db_ = db;
        path_ = path;
        problem_.clear();
        return db_;
    }

    // Why the last opening failed.
    const QString& Problem() const { return problem_; }

    // The statement of this text on the open connection, compiled once: the export writes its
    // progress after every cell, and compiling costs more than the write itself.
    sqlite3_stmt* Prepared(const char* sql) {
        sqlite3_stmt*& st = statements_[sql];
        if (!st && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
        }
        return st;
    }

private:
    static bool Prepare(sqlite3* db) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // WAL lets readers go on while another program writes; the mode stays with the file.
        Exec(db, "PRAGMA journal_mode=WAL");
        Exec(db, "PRAGMA synchronous=NORMAL");
        WriteTransaction tx(db);
        return tx.Begun() &&
               Exec(db, "CREATE TABLE IF NOT EXISTS reg_keys("
                        " fold TEXT PRIMARY KEY, path TEXT NOT NULL) WITHOUT ROWID") &&
               Exec(db, "CREATE TABLE IF NOT EXISTS reg_values("
                        " key_fold TEXT NOT NULL, name_fold TEXT NOT NULL, name TEXT NOT NULL,"
                        " value TEXT NOT NULL, PRIMARY KEY(key_fold, name_fold)) WITHOUT ROWID") &&
               tx.Commit();
    }

    void Close() {
        for (const auto& [sql, st] : statements_)
            sqlite3_finalize(st);
        statements_.clear();
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        path_.clear();
    }

    sqlite3* db_ = nullptr;
    QString path_;
    std::unordered_map<const char*, sqlite3_stmt*> statements_; // by the text's address
    QString problem_;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Why the last write of this thread failed.
thread_local QString gWriteProblem;

// A write that failed: why, kept for WriteProblem; false, for the caller to return.
bool Failed(const QString& why) {
    gWriteProblem = why;
    return false;
}
bool Failed(sqlite3* db) {
    return Failed(QString::fromUtf8(sqlite3_errmsg(db)));
}
bool Unopened(const Store& store) {
    return Failed(store.Problem().isEmpty() ? QStringLiteral("it cannot be opened") : store.Problem());
}

} // namespace

QString StorePath() {
    const QString fromEnv = qEnvironmentVariable("KALVENDO_REGISTRY");
    if (!fromEnv.isEmpty()) return fromEnv;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/kalvendo/registry.sqlite");
}

QString WriteProblem() {
    return gWriteProblem;
}

QString StoreProblem() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (store.Db()) return {};
    return StorePath().isEmpty() ? QStringLiteral("no place for it is known") : store.Problem();
}

bool SetValue(const QString& keyPath, const QString& name, const QString& value) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    gWriteProblem.clear();
    sqlite3* db = store.Db();
    if (!db) return Unopened(store);
    const QString path = CleanPath(keyPath);
    WriteTransaction tx(db);
    if (!tx.Begun()) return Failed(db);
    Stmt key(store.Prepared("INSERT INTO reg_keys(fold, path) VALUES(?1, ?2) ON CONFLICT(fold) DO NOTHING"));
    if (key.Bind(1, Fold(path)).Bind(2, path).Step() != SQLITE_DONE) return Failed(db);
    // An existing value keeps the spelling of its name, as the registry does.
    Stmt val(store.Prepared("INSERT INTO reg_values(key_fold, name_fold, name, value) VALUES(?1, ?2, ?3, ?4)"
                            " ON CONFLICT(key_fold, name_fold) DO UPDATE SET value = excluded.value"));
    if (val.Bind(1, Fold(path)).Bind(2, Fold(name)).Bind(3, name).Bind(4, value).Step() != SQLITE_DONE)
        return Failed(db);
    return tx.Commit() || Failed(db);
}

std::optional<QString> GetValue(const QString& keyPath, const QString& name) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    sqlite3* db = store.Db();
    if (!db) return std::nullopt;
    Stmt get(store.Prepared("SELECT value FROM reg_values WHERE key_fold = ?1 AND name_fold = ?2"));
    if (get.Bind(1, Fold(CleanPath(keyPath))).Bind(2, Fold(name)).Step() != SQLITE_ROW) return std::nullopt;
    return get.Column(0);
}

bool DeleteValue(const QString& keyPath, const QString& name) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    gWriteProblem.clear();
    sqlite3* db = store.Db();
    if (!db) return Unopened(store);
    Stmt del(store.Prepared("DELETE FROM reg_values WHERE key_fold = ?1 AND name_fold = ?2"));
    if (del.Bind(1, Fold(CleanPath(keyPath))).Bind(2, Fold(name)).Step() != SQLITE_DONE) return Failed(db);
    return sqlite3_changes(db) > 0;
}

bool DeleteKey(const QString& keyPath) {
    const QString fold = Fold(CleanPath(keyPath));
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    gWriteProblem.clear();
    if (fold.isEmpty()) return false;
    sqlite3* db = store.Db();
    if (!db) return Unopened(store);
    WriteTransaction tx(db);
    if (!tx.Begun()) return Failed(db);
    // Subkeys are the paths between "key\" and "key]" (']' follows '\' in code order).
    Stmt keys(
        store.Prepared("DELETE FROM reg_keys WHERE fold = ?1 OR (fold > ?1 || '\\' AND fold < ?1 || ']')"));
    if (keys.Bind(1, fold).Step() != SQLITE_DONE) return Failed(db);
    const bool existed = sqlite3_changes(db) > 0;
    Stmt vals(store.Prepared(
        "DELETE FROM reg_values WHERE key_fold = ?1 OR (key_fold > ?1 || '\\' AND key_fold < ?1 || ']')"));
    if (vals.Bind(1, fold).Step() != SQLITE_DONE) return Failed(db);
    if (!tx.Commit()) return Failed(db);
    return existed;
}

} // namespace reg
