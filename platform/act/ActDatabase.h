#pragma once
// The database side of ACT!'s automation interface ("ACTOLE.DATABASE"): the database object and
// its tables, over one SQLite file that the stand-in ACT! program and Kalvendo open at the same
// time (WAL mode, busy timeout). Every table object has its own cursor; each call of Contact(),
// Activity(), Users() or Group() gives a new one without filters.
//
// OpenEx(""): the database the running ACT! has open. It is the path that the installed resolver
// gives (the application side installs one that asks the running stand-in, GetOpenDBName), or
// else the path in the environment variable KALVENDO_ACT_DB. When neither names a file, OpenEx
// raises "No ACT! database is open".
//
// Errors are rt::RuntimeError: 53 for a missing file, 3343 for a file that is no ACT! database,
// 440 for a failure of the database itself, 3420 for a table used after Close, 3021 "No current
// record.", 3020 for a write outside Edit/Add, 3027 for a read-only field, 3167 for a record
// deleted meanwhile, 5 for a field number a table does not have.
#include "platform/act/ActivityTable.h"
#include "platform/act/ContactTable.h"
#include "platform/act/FieldNumbers.h"
#include <QString>
#include <functional>
#include <memory>

namespace act {

namespace detail {
class Connection;
class Transaction;
class ReadTransaction;
} // namespace detail

class ActDatabase {
public:
    ActDatabase();
    ~ActDatabase();
    ActDatabase(const ActDatabase&) = delete;
    ActDatabase& operator=(const ActDatabase&) = delete;

    void OpenEx(const QString& path); // closes the database open before
    void Close();                     // tables taken from it raise 3420 afterwards
    bool IsOpen() const;
    QString Path() const;

    std::shared_ptr<ContactTable> Contact();
    std::shared_ptr<ActivityTable> Activity();
    std::shared_ptr<UserList> Users();
    std::shared_ptr<GroupTable> Group();

    // How OpenEx("") finds the open database; an empty function removes the resolver.
    static void SetOpenDatabaseResolver(std::function<QString()> resolver);
    static QString ResolveOpenDatabase(); // "" when nothing names one

    // ---- Stand-in administration (the demo maker, actsim, tests) ----

    // Creates a new, empty ACT! database file; raises when the file exists.
    static void CreateNew(const QString& path);
    // Adds a user at the end of the user list; returns its unique ID.
    QString AddUser(const QString& name, int security, int access);
    // The source of new unique IDs (12 characters; default: the system's random generator) and
    // of the created stamp (default: rt::Now), so that the demo maker is repeatable.
    void SetIdGenerator(std::function<QString()> gen);
    void SetClock(std::function<rt::DateTime()> clock);
    // A setting of the stand-in ACT! kept in the database file (its preferences travel with the
    // data they act on); "" when never set.
    QString StandInSetting(const QString& key) const;
    void SetStandInSetting(const QString& key, const QString& value);

    // Holds one write transaction around many writes (the demo maker's thousands of records);
    // rolls back unless committed.
    class WriteBatch {
    public:
        explicit WriteBatch(ActDatabase& db);
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;
        void Commit();

    private:
        std::unique_ptr<detail::Transaction> tx_;
    };

    // One snapshot of the file held around many reads (a full load, a series scan, a quick
    // refresh): every read in its scope sees the same state of the file, and the file's read lock
    // is taken once instead of once per statement. Inside a transaction already open it changes
    // nothing. Another program's writes meanwhile are seen after it ends. Meant for reading: a
    // write inside it must first take the write lock, which fails once another program has
    // written since the snapshot began.
    class ReadSnapshot {
    public:
        explicit ReadSnapshot(ActDatabase& db);
        ~ReadSnapshot();
        ReadSnapshot(const ReadSnapshot&) = delete;
        ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    private:
        std::shared_ptr<detail::Connection> conn_; // kept open while the snapshot lasts
        std::unique_ptr<detail::ReadTransaction> tx_;
    };

private:
    detail::Connection& Conn() const;
    std::shared_ptr<detail::Connection> conn_;
};

} // namespace act
