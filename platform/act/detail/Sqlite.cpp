/*
 * Wraps an SQLite connection and turns every SQLite failure into a RuntimeError through Fail.
 * Connection opens the file in WAL mode, records its device and inode, and hands out Stmt objects
 * from a cache of persistent prepared statements. Each Stmt gives its statement back on
 * destruction: a cached one is reset for reuse and a one-off is finalized. Transaction and
 * ReadTransaction begin and end write and read transactions, nesting inside one already open, and
 * check that the path still names the opened file before taking one of their own. IdTexts lets
 * repeated 12-byte IDs share one QString.
 */
#include "platform/act/detail/Sqlite.h"
#include "platform/runtime/RuntimeError.h"
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>

namespace act::detail {

namespace {
// How long a statement waits for another connection's lock before it fails as busy.
constexpr int kBusyTimeoutMs = 10000;
}

// ---- Stmt ----

Stmt::Stmt(Connection& conn, sqlite3_stmt* stmt, CachedStmt* cached)
    : conn_(&conn), stmt_(stmt), cached_(cached) {}

Stmt::Stmt(Stmt&& other) noexcept
    : conn_(other.conn_), stmt_(other.stmt_), cached_(other.cached_), inUse_(other.inUse_) {
    // The moved-from Stmt no longer releases the statement, so the statement goes back to the
    // connection only once.
    other.inUse_ = false;
}

Stmt::~Stmt() {
    if (inUse_) conn_->Release(stmt_, cached_);
}

Stmt& Stmt::Bind(int i, long long v) {
    if (sqlite3_bind_int64(stmt_, i, v) != SQLITE_OK) conn_->Fail();
    return *this;
}

Stmt& Stmt::Bind(int i, double v) {
    if (sqlite3_bind_double(stmt_, i, v) != SQLITE_OK) conn_->Fail();
    return *this;
}

Stmt& Stmt::Bind(int i, const QString& v) {
    const QByteArray utf8 = v.toUtf8();
    if (sqlite3_bind_text(stmt_, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        conn_->Fail();
    return *this;
}

Stmt& Stmt::BindNull(int i) {
    if (sqlite3_bind_null(stmt_, i) != SQLITE_OK) conn_->Fail();
    return *this;
}

bool Stmt::Step() {
    // A write outside a transaction (one of its own): the file must still be the one opened.
    if (!sqlite3_stmt_busy(stmt_) && !sqlite3_stmt_readonly(stmt_) && !conn_->InTransaction())
        conn_->CheckStillAtPath();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Fail always throws, so no value is returned after it.
    conn_->Fail();
}

void Stmt::Run() {
    while (Step()) {
    }
}

long long Stmt::Int64(int col) const {
    return sqlite3_column_int64(stmt_, col);
}
int Stmt::Int(int col) const {
    return sqlite3_column_int(stmt_, col);
}
double Stmt::Double(int col) const {
    return sqlite3_column_double(stmt_, col);
}
bool Stmt::IsNull(int col) const {
    return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}
int Stmt::ColumnType(int col) const {
    return sqlite3_column_type(stmt_, col);
}

QByteArrayView Stmt::Utf8(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    if (!p) return QByteArrayView();
    return QByteArrayView(p, sqlite3_column_bytes(stmt_, col));
}

QString Stmt::Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    if (!p) return QString();
    return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, col));
}

QString Stmt::IdText(int col) const {
    // IDs go through the connection's IdTexts, so a 12-byte ID read many times shares one QString.
    return conn_->idTexts.Text(Utf8(col));
}

// ---- IdTexts ----

std::size_t IdTexts::KeyHash::operator()(const Key& k) const noexcept {
    const std::uint64_t h = (k.head ^ (std::uint64_t{k.tail} << 17)) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

QString IdTexts::Text(QByteArrayView utf8) {
    // SQL NULL gives a null QString; a text whose length is not 12 is converted every time and
    // never cached.
    if (utf8.isNull()) return QString();
    if (utf8.size() != 12) return QString::fromUtf8(utf8);
    Key key{};
    std::memcpy(&key.head, utf8.data(), 8);
    std::memcpy(&key.tail, utf8.data() + 8, 4);
    if (const auto it = texts_.find(key); it != texts_.end()) return it->second;
    // The cache is emptied whole once it holds kMost texts, which bounds its memory.
    if (texts_.size() >= kMost) texts_.clear();
    return texts_.emplace(key, QString::fromUtf8(utf8)).first->second;
}

// ---- Connection ----

std::shared_ptr<Connection> Connection::Open(const QString& path, bool create) {
    // When not creating, a missing path or one that is not a regular file raises errFileNotFound.
    if (!create && !QFileInfo(path).isFile()) rt::Raise(rt::errFileNotFound);
    static std::atomic<long long> opened{0};
    std::shared_ptr<Connection> conn(new Connection());
    conn->path_ = path;
    // Every connection of the process gets its own serial, starting at 1.
    conn->serial_ = ++opened;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &conn->db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg =
            conn->db_ ? QString::fromUtf8(sqlite3_errmsg(conn->db_)) : QStringLiteral("out of memory");
        // SQLite may hand back a handle even when it fails; the message is read from that handle
        // first, and the handle is then closed.
        sqlite3_close_v2(conn->db_);
        conn->db_ = nullptr;
        throw rt::RuntimeError(rt::errAutomation,
                               QStringLiteral("Cannot open the ACT! database '%1': %2").arg(path, msg));
    }
    sqlite3_busy_timeout(conn->db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(conn->db_, 1);
    // Both programs have the file open at once: readers never wait for the writer in WAL mode.
    conn->Exec("PRAGMA journal_mode=WAL");
    conn->Exec("PRAGMA synchronous=NORMAL");
    conn->Exec("PRAGMA foreign_keys=ON");
    conn->Exec(kReadCacheSize);
    conn->native_ = QFile::encodeName(path);
    struct stat st;
    // Device and inode identify the opened file; when stat fails, identified_ stays false and
    // CheckStillAtPath never raises.
    if (::stat(conn->native_.constData(), &st) == 0) {
        conn->identified_ = true;
        conn->dev_ = st.st_dev;
        conn->ino_ = st.st_ino;
    }
    return conn;
}

void Connection::CheckStillAtPath() const {
    if (!identified_) return;
    struct stat st;
    // The path must still exist and name the same device and inode, so a file that was deleted,
    // moved away or replaced raises.
    if (::stat(native_.constData(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) return;
    throw rt::RuntimeError(
        rt::errAutomation,
        QStringLiteral("The ACT! database '%1' has been deleted, moved or replaced since it "
                       "was opened: nothing is read from it or written to it any more.")
            .arg(path_));
}

Connection::~Connection() {
    Close();
}

void Connection::Close() {
    if (!db_) return;
    // The holders of cached activity data go first, then every cached statement is finalized, and
    // only then does the handle close.
    activityIndex.reset();
    activityMemberships.reset();
    scopedRows.reset();
    for (auto& [sql, cached] : cache_)
        sqlite3_finalize(cached->stmt);
    cache_.clear();
    byAddress_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

CachedStmt& Connection::Cached(const char* sql) {
    // The lookup by address is a shortcut; comparing the text as well stops an address that now
    // holds another SQL text from getting the wrong statement.
    if (const auto at = byAddress_.find(sql); at != byAddress_.end() && at->second->sql == sql)
        return *at->second;
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        auto cached = std::make_unique<CachedStmt>();
        cached->sql = sql;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &cached->stmt, nullptr) != SQLITE_OK)
            Fail();
        it = cache_.emplace(cached->sql, std::move(cached)).first;
    }
    byAddress_[sql] = it->second.get();
    return *it->second;
}

Stmt Connection::Prepare(const char* sql) {
    if (!db_) rt::Raise(3420, QStringLiteral("Object invalid or no longer set."));
    CachedStmt& cached = Cached(sql);
    // A cached statement serves one Stmt at a time; a second user of the same text, as in a nested
    // loop, gets its own statement, which is finalized on release.
    if (!cached.busy) {
        cached.busy = true;
        return Stmt(*this, cached.stmt, &cached);
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail();
    return Stmt(*this, stmt, nullptr);
}

void Connection::Release(sqlite3_stmt* stmt, CachedStmt* cached) {
    if (!cached) {
        sqlite3_finalize(stmt);
        return;
    }
    if (!db_) return; // closed meanwhile: the cached statements are finalized already
    // Resetting and clearing the bindings leave the statement ready for the next Prepare of the
    // same text.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    cached->busy = false;
}

void Connection::Exec(const char* sql) {
    if (!db_) rt::Raise(3420, QStringLiteral("Object invalid or no longer set."));
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
}

void Connection::Fail() const {
    const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("database closed");
    throw rt::RuntimeError(rt::errAutomation, QStringLiteral("ACT! database error: %1").arg(msg));
}

long long Connection::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

bool Connection::InTransaction() const {
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

bool Connection::Writing() const {
    return db_ && sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE;
}

QString Connection::NewUniqueId(const char* existsSql) {
    static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Up to 100 tries: an ID from idGen_ whose length is not 12 is skipped, and one that existsSql
    // finds is drawn again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString id;
        if (idGen_) {
            id = idGen_();
        } else {
            id = QString(12, QChar(u'0'));
            auto* rng = QRandomGenerator::system();
            for (auto& c : id)
                c = QChar::fromLatin1(kChars[rng->bounded(62)]);
        }
        if (id.size() != 12) continue;
        auto st = Prepare(existsSql);
        st.Bind(1, id);
        if (!st.Step()) return id;
    }
    rt::Raise(rt::errAutomation, QStringLiteral("No unique ID could be made for a new record"));
}

std::pair<long long, long long> Connection::Generation() {
    auto st = Prepare("PRAGMA data_version");
    st.Step();
    // data_version changes when another connection commits, and total changes counts this
    // connection's own writes, so the pair changes after any write to the file.
    return {st.Int64(0), static_cast<long long>(sqlite3_total_changes64(db_))};
}

rt::DateTime Connection::Stamp() const {
    return clock_ ? clock_() : rt::Now();
}

// ---- Transaction ----

Transaction::Transaction(Connection& conn) : conn_(conn), nested_(conn.InTransaction()) {
    if (!nested_) conn_.CheckStillAtPath();
    // BEGIN IMMEDIATE takes the write lock at once, waiting up to the busy timeout; inside a
    // transaction, a savepoint nests instead.
    conn_.Exec(nested_ ? "SAVEPOINT kv_write" : "BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (done_ || !conn_.IsOpen()) return;
    // Never throws: the error that brought us here is already on its way.
    auto* db = conn_.db_;
    if (nested_)
        sqlite3_exec(db, "ROLLBACK TO kv_write; RELEASE kv_write", nullptr, nullptr, nullptr);
    else
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
    // Rolled back by the destructor: a change to a deleted file is no change.
    if (!nested_) conn_.CheckStillAtPath();
    conn_.Exec(nested_ ? "RELEASE kv_write" : "COMMIT");
    // Set only after a successful commit, so a failed path check or a failed COMMIT leaves the
    // rollback to the destructor.
    done_ = true;
}

// ---- ReadTransaction ----

ReadTransaction::ReadTransaction(Connection& conn) : conn_(conn), own_(!conn.InTransaction()) {
    if (!own_) return;
    conn_.CheckStillAtPath();
    // Cached, as the COMMIT below: a load takes and ends several snapshots.
    conn_.Prepare("BEGIN").Run();
    // readSerial goes up at both the start and the end of an owned snapshot, so the value seen
    // inside a snapshot changes once the snapshot ends.
    ++conn_.readSerial;
}

ReadTransaction::~ReadTransaction() {
    // Never throws; a read-only transaction has nothing to lose.
    if (!own_) return;
    // Rows scoped to the snapshot are dropped before it ends.
    conn_.scopedRows.reset();
    ++conn_.readSerial;
    // The connection may have closed, or an error may already have ended the transaction; in
    // either case there is nothing left to commit.
    if (!conn_.IsOpen() || !conn_.InTransaction()) return;
    try {
        conn_.Prepare("COMMIT").Run();
    } catch (const rt::RuntimeError&) {
        // A COMMIT that fails is followed by a ROLLBACK, so the connection does not stay inside
        // the snapshot.
        sqlite3_exec(conn_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

Connection& Live(const std::shared_ptr<Connection>& conn) {
    // A null or closed connection raises error 3420, as Prepare and Exec do.
    if (!conn || !conn->IsOpen()) rt::Raise(3420, QStringLiteral("Object invalid or no longer set."));
    return *conn;
}

} // namespace act::detail
