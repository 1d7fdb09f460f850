#include "platform/act/detail/Schema.h"
#include "platform/runtime/RuntimeError.h"
#include <QRandomGenerator>

namespace act::detail {

namespace {
constexpr const char* kFormat = "kalvendo-act";
constexpr const char* kVersion = "4";

// The change log of the activity table: for every record written since the log was made, the
// sequence number of its latest insert, update or delete (a deleted record keeps its row as a
// tombstone). Triggers keep it, so every writer of the file keeps it, in the writer's own
// transaction. Writers take turns, so the numbers grow in commit order and a reader that has
// seen number n learns everything after n from the rows above n. One row per record ID: the log
// never needs cutting back. A log made anew gets a new identity (meta "activity_log"), so that a
// reader that followed the old one reads the table whole instead of trusting numbers that
// started again.
constexpr const char* kChangeLog = R"sql(
CREATE TABLE IF NOT EXISTS activity_change(rid INTEGER PRIMARY KEY, seq INTEGER NOT NULL UNIQUE);
CREATE TRIGGER IF NOT EXISTS activity_change_insert AFTER INSERT ON activity BEGIN
  REPLACE INTO activity_change(rid, seq)
    VALUES(new.rid, (SELECT IFNULL(MAX(seq), 0) + 1 FROM activity_change));
END;
CREATE TRIGGER IF NOT EXISTS activity_change_update AFTER UPDATE ON activity BEGIN
  REPLACE INTO activity_change(rid, seq)
    VALUES(new.rid, (SELECT IFNULL(MAX(seq), 0) + 1 FROM activity_change));
END;
CREATE TRIGGER IF NOT EXISTS activity_change_renumber AFTER UPDATE OF rid ON activity
  WHEN old.rid <> new.rid BEGIN
  REPLACE INTO activity_change(rid, seq)
    VALUES(old.rid, (SELECT IFNULL(MAX(seq), 0) + 1 FROM activity_change));
END;
CREATE TRIGGER IF NOT EXISTS activity_change_delete AFTER DELETE ON activity BEGIN
  REPLACE INTO activity_change(rid, seq)
    VALUES(old.rid, (SELECT IFNULL(MAX(seq), 0) + 1 FROM activity_change));
END;
)sql";

// The indexes the reads need: a date scope's single activities by their start, with what the
// filters test, its series (few among many) by theirs, with all that a list holds of each, and
// the quick refresh's new records by their created stamp. Earlier files' indexes on the start
// held the start alone.
constexpr const char* kIndexes = R"sql(
CREATE INDEX IF NOT EXISTS activity_start_kinds ON activity(start, rec_type, type, priority, cleared);
CREATE INDEX IF NOT EXISTS activity_series_items
  ON activity(start, rec_until, rec_type, type, priority, cleared, created, uid) WHERE rec_type <> 0;
CREATE INDEX IF NOT EXISTS activity_created ON activity(created);
DROP INDEX IF EXISTS activity_start;
DROP INDEX IF EXISTS activity_series;
)sql";

void SetMeta(Connection& conn, const QString& key, const QString& value) {
    conn.Prepare("REPLACE INTO meta(key, value) VALUES(?1, ?2)").Bind(1, key).Bind(2, value).Run();
}

// Inside the caller's write transaction.
void MakeChangeLog(Connection& conn) {
    conn.Exec(kChangeLog);
    const QString identity = QString::number(QRandomGenerator::system()->generate64(), 16);
    SetMeta(conn, QStringLiteral("activity_log"), identity);
}

bool HasIndexes(Connection& conn) {
    auto st = conn.Prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN"
                           " ('activity_start_kinds', 'activity_series_items', 'activity_created')");
    return st.Step() && st.Int(0) == 3;
}

bool UpToDate(Connection& conn) {
    return HasActivityChangeLog(conn) && HasIndexes(conn);
}
} // namespace

void CreateSchema(Connection& conn) {
    Transaction tx(conn);
    conn.Exec(R"sql(
-- The activity table's columns run from those every list reads to the long texts, which are
-- read only for the record the cursor stands on.
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE users(
  rid INTEGER PRIMARY KEY, uid TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
  security INTEGER NOT NULL DEFAULT 3, access INTEGER NOT NULL DEFAULT 0);
CREATE TABLE groups(rid INTEGER PRIMARY KEY, uid TEXT NOT NULL UNIQUE, name TEXT NOT NULL DEFAULT '');
CREATE TABLE contact(rid INTEGER PRIMARY KEY, uid TEXT NOT NULL UNIQUE);
CREATE TABLE contact_value(
  contact INTEGER NOT NULL REFERENCES contact(rid) ON DELETE CASCADE,
  field INTEGER NOT NULL, value, PRIMARY KEY(contact, field)) WITHOUT ROWID;
CREATE TABLE activity(
  rid INTEGER PRIMARY KEY, uid TEXT NOT NULL UNIQUE, created REAL NOT NULL,
  rec_type INTEGER NOT NULL DEFAULT 0, type INTEGER NOT NULL DEFAULT 0, priority INTEGER NOT NULL DEFAULT 1,
  cleared INTEGER NOT NULL DEFAULT 0, start REAL NOT NULL, rec_until REAL NOT NULL DEFAULT 0,
  end_at REAL NOT NULL, duration INTEGER NOT NULL DEFAULT 0, alarm INTEGER NOT NULL DEFAULT 0,
  lead_time INTEGER NOT NULL DEFAULT 0, private INTEGER NOT NULL DEFAULT 0, color INTEGER NOT NULL DEFAULT 0,
  contact_count INTEGER NOT NULL DEFAULT 0, rec_freq INTEGER NOT NULL DEFAULT 1,
  rec_dow INTEGER NOT NULL DEFAULT 0, rec_dom INTEGER NOT NULL DEFAULT 0, rec_wom INTEGER NOT NULL DEFAULT 0,
  edited REAL NOT NULL DEFAULT 0, scheduled_for TEXT NOT NULL DEFAULT '', grp TEXT NOT NULL DEFAULT '',
  contact TEXT NOT NULL DEFAULT '', regarding TEXT NOT NULL DEFAULT '', details TEXT NOT NULL DEFAULT '');
CREATE TABLE activity_contact(
  acty INTEGER NOT NULL REFERENCES activity(rid) ON DELETE CASCADE,
  pos INTEGER NOT NULL, contact TEXT NOT NULL, PRIMARY KEY(acty, pos)) WITHOUT ROWID;
CREATE TABLE activity_exception(
  acty INTEGER NOT NULL REFERENCES activity(rid) ON DELETE CASCADE,
  day REAL NOT NULL, PRIMARY KEY(acty, day)) WITHOUT ROWID;
)sql");
    SetMeta(conn, QStringLiteral("format"), QString::fromLatin1(kFormat));
    MakeChangeLog(conn);
    conn.Exec(kIndexes);
    SetMeta(conn, QStringLiteral("version"), QString::fromLatin1(kVersion));
    tx.Commit();
}

void CheckSchema(Connection& conn) {
    bool ok = false;
    try {
        auto st = conn.Prepare("SELECT value FROM meta WHERE key = 'format'");
        ok = st.Step() && st.Text(0) == QLatin1String(kFormat);
    } catch (const rt::RuntimeError&) {
        ok = false; // not a database, or one without our tables
    }
    if (!ok)
        throw rt::RuntimeError(3343, QStringLiteral("Unrecognized database format '%1'.").arg(conn.Path()));
    // A damaged file may have lost a table; nothing can be shown without these (a series without
    // its exceptions would be shown on days it was taken off).
    for (const char* table : {"users", "contact", "activity", "activity_contact", "activity_exception"}) {
        auto st = conn.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
        if (!st.Bind(1, QString::fromLatin1(table)).Step())
            throw rt::RuntimeError(3343,
                                   QStringLiteral("Unrecognized database format '%1': it has no %2 table.")
                                       .arg(conn.Path(), table));
    }
}

bool HasActivityChangeLog(Connection& conn) {
    auto st = conn.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'activity_change'");
    return st.Step();
}

bool UpgradeSchema(Connection& conn) {
    if (UpToDate(conn)) return true;
    // Making an index reads and sorts the whole table: through SQLite's default page cache, not
    // the larger one the reads keep, so that a one-time upgrade leaves no lasting memory behind.
    struct DefaultCache {
        Connection& conn;
        explicit DefaultCache(Connection& c) : conn(c) { conn.Exec("PRAGMA cache_size=-2000"); }
        ~DefaultCache() {
            try {
                conn.Exec(kReadCacheSize);
            } catch (const rt::RuntimeError&) {
                // the connection keeps the smaller cache; reads stay correct
            }
        }
    } cache(conn);
    try {
        Transaction tx(conn);
        // Another program may have added them while this one waited for the write lock.
        if (!HasActivityChangeLog(conn)) MakeChangeLog(conn);
        conn.Exec(kIndexes);
        SetMeta(conn, QStringLiteral("version"), QString::fromLatin1(kVersion));
        tx.Commit();
        return true;
    } catch (const rt::RuntimeError&) {
        return false; // a file we may not write, or a writer that kept it locked too long
    }
}

} // namespace act::detail
