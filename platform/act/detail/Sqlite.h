#pragma once
// The SQLite connection under the ACT! database object: cached prepared statements (every value
// bound as a parameter), write transactions, unique IDs and the created stamp.
#include "platform/runtime/DateTime.h"
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace act::detail {

class Connection;
struct CachedStmt;
struct ActivityIndex;
class ActivityMemberships;
struct ScopedRows;

// One use of a prepared statement; resets it and clears its bindings when it goes out of scope.
class Stmt {
public:
    // `cached`: the connection's cache entry the statement returns to; nullptr for a private copy.
    Stmt(Connection& conn, sqlite3_stmt* stmt, CachedStmt* cached);
    Stmt(Stmt&& other) noexcept;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt& operator=(Stmt&&) = delete;
    ~Stmt();

    // Parameters are numbered from 1.
    Stmt& Bind(int i, long long v);
    Stmt& Bind(int i, int v) { return Bind(i, static_cast<long long>(v)); }
    Stmt& Bind(int i, double v);
    Stmt& Bind(int i, const QString& v);
    Stmt& BindNull(int i);

    bool Step(); // true: a row is ready; false: done
    void Run();  // a statement without result rows

    long long Int64(int col) const;
    int Int(int col) const;
    double Double(int col) const;
    QString Text(int col) const;
    // Text(col) of a column of record IDs: the same ID read again is the same shared text.
    QString IdText(int col) const;
    QByteArrayView Utf8(int col) const; // as stored, valid until the next step; null for NULL
    bool IsNull(int col) const;
    int ColumnType(int col) const; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_NULL ...

private:
    Connection* conn_;
    sqlite3_stmt* stmt_;
    CachedStmt* cached_;
    bool inUse_ = true;
};

// The page cache each connection keeps for its reads.
inline constexpr const char* kReadCacheSize = "PRAGMA cache_size=-16000";

struct CachedStmt {
    std::string sql;
    sqlite3_stmt* stmt = nullptr;
    bool busy = false;
};

// The texts of 12-character record IDs read from the file, made once and shared by every later
// read of the same ID: a load reads the same few thousand IDs again and again, and making each
// anew costs an allocation. Found by their bytes, so a text is always what the file holds.
class IdTexts {
public:
    QString Text(QByteArrayView utf8);

private:
    struct Key {
        std::uint64_t head;
        std::uint32_t tail;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept;
    };
    static constexpr std::size_t kMost = 65536; // then made afresh
    std::unordered_map<Key, QString, KeyHash> texts_;
};

class Connection {
public:
    // Opens an existing database (create = false: a missing file raises File not found) or
    // creates a new one. WAL mode, a busy timeout, foreign keys on.
    static std::shared_ptr<Connection> Open(const QString& path, bool create);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    const QString& Path() const { return path_; }
    // Raises error 440 when the file at Path() is no longer the one opened (deleted, moved away
    // or replaced): what would be read or written then goes to a file nobody will see again.
    // Checked as each read snapshot and write begins, and before a write is committed.
    void CheckStillAtPath() const;

    // A cached statement; a second use while the first is still running gets a private copy. The
    // texts are nearly always string constants: the cache finds them by address first, and by
    // text where an address is new or now holds another text.
    Stmt Prepare(const char* sql);
    void Exec(const char* sql); // fixed statements without parameters (schema, pragmas)

    [[noreturn]] void Fail() const; // raises the SQLite error as rt::RuntimeError
    long long LastInsertRowId() const;
    bool InTransaction() const;
    bool Writing() const; // inside a transaction that holds the write lock

    // A new 12-character unique ID that `existsSql` (one parameter, the ID) finds nowhere. Call it
    // inside a write transaction, so that no other writer can take the same ID meanwhile.
    QString NewUniqueId(const char* existsSql);
    // The moment written into created and edited stamps, to the millisecond.
    rt::DateTime Stamp() const;
    // Moves on whenever this connection or another one has committed a change to the file.
    std::pair<long long, long long> Generation();
    // Unique among the connections this process opens.
    long long Serial() const { return serial_; }
    // What the activity tables' list reads of every record, kept while the generation stays and
    // brought up to date from the activity change log when it moves on.
    std::shared_ptr<ActivityIndex> activityIndex;
    std::pair<long long, long long> activityIndexGeneration{-1, -1};
    long long activityIndexSeq = -1; // the last change log entry the index holds; -1: none
    QString activityIndexLog;        // the identity of that change log
    // What the quick refresh's searches learnt of which records pass which filters.
    std::shared_ptr<ActivityMemberships> activityMemberships;
    // The last scoped activity list read inside the read snapshot numbered `readSerial`: a
    // narrower list in the same snapshot is taken from it. Dropped when the snapshot ends.
    std::shared_ptr<ScopedRows> scopedRows;
    // Moves on as each read snapshot begins and again as it ends: a value taken inside one names
    // it, and only while it lasts.
    long long readSerial = 0;
    // Whether the read snapshot named `serial` still holds and this connection wrote nothing in it.
    bool InReadSnapshot(long long serial) const {
        return serial == readSerial && InTransaction() && !Writing();
    }

    IdTexts idTexts;

    void SetIdGenerator(std::function<QString()> gen) { idGen_ = std::move(gen); }
    void SetClock(std::function<rt::DateTime()> clock) { clock_ = std::move(clock); }

private:
    friend class Stmt;
    friend class Transaction;
    friend class ReadTransaction;
    Connection() = default;
    void Release(sqlite3_stmt* stmt, CachedStmt* cached);
    CachedStmt& Cached(const char* sql);

    sqlite3* db_ = nullptr;
    QString path_;
    QByteArray native_;
    bool identified_ = false; // the file's device and inode are known
    unsigned long long dev_ = 0, ino_ = 0;
    long long serial_ = 0;
    std::unordered_map<std::string, std::unique_ptr<CachedStmt>> cache_;
    std::unordered_map<const char*, CachedStmt*> byAddress_;
    std::function<QString()> idGen_;
    std::function<rt::DateTime()> clock_;
};

// A write transaction: BEGIN IMMEDIATE (so that the busy timeout covers the wait for the other
// process's writer), or a savepoint inside an open one. Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Connection& conn_;
    bool nested_;
    bool done_ = false;
};

// One snapshot of the file for several reads (BEGIN DEFERRED); nothing inside an open transaction,
// which is one snapshot already. Ends with the scope.
class ReadTransaction {
public:
    explicit ReadTransaction(Connection& conn);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    bool Own() const { return own_; } // false: inside a transaction begun before

private:
    Connection& conn_;
    bool own_;
};

// Raises "Object invalid or no longer set." when the database was closed under a table.
Connection& Live(const std::shared_ptr<Connection>& conn);

} // namespace act::detail
