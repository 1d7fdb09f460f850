#include "platform/act/detail/Schema.h"
#include "platform/runtime/RuntimeError.h"

namespace act::detail {

namespace {
constexpr const char* kFormat = "kalvendo-act";
constexpr const char* kVersion = "1";
}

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
    conn.Prepare("INSERT INTO meta(key, value) VALUES(?1, ?2)").Bind(1, QStringLiteral("format")).Bind(2, QString::fromLatin1(kFormat)).Run();
    conn.Prepare("INSERT INTO meta(key, value) VALUES(?1, ?2)").Bind(1, QStringLiteral("version")).Bind(2, QString::fromLatin1(kVersion)).Run();
    tx.Commit();
}

void CheckSchema(Connection& conn) {
    bool ok = false;
    try {
        auto st = conn.Prepare("SELECT value FROM meta WHERE key = 'format'");
        ok = st.Step() && st.Text(0) == QLatin1String(kFormat);
    } catch (const rt::RuntimeError&) {
        ok = false;  // not a database, or one without our tables
    }
    if (!ok)
        throw rt::RuntimeError(3343, QStringLiteral("Unrecognized database format '%1'.").arg(conn.Path()));
}

}  // namespace act::detail
