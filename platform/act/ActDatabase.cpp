#include "platform/act/ActDatabase.h"
#include "platform/act/detail/Schema.h"
#include "platform/act/detail/Sqlite.h"
#include "platform/runtime/RuntimeError.h"
#include <QFileInfo>
#include <mutex>

namespace act {

namespace {
// Guards gResolver, which is static and shared by every ActDatabase.
std::mutex gResolverMutex;
std::function<QString()> gResolver;
} // namespace

ActDatabase::ActDatabase() = default;

ActDatabase::~ActDatabase() {
    // Closes the connection even while tables made from it still hold it.
    Close();
}

void ActDatabase::SetOpenDatabaseResolver(std::function<QString()> resolver) {
    std::lock_guard lock(gResolverMutex);
    gResolver = std::move(resolver);
}

QString ActDatabase::ResolveOpenDatabase() {
    std::function<QString()> resolver;
    {
        std::lock_guard lock(gResolverMutex);
        // Copied under the lock and called outside it, so a slow resolver does not hold the mutex.
        // A resolver that installs a resolver does not deadlock.
        resolver = gResolver;
    }
    if (resolver) {
        const QString path = resolver();
        // An empty answer falls through to the environment variable instead of ending the search.
        if (!path.isEmpty()) return path;
    }
    return qEnvironmentVariable("KALVENDO_ACT_DB");
}

void ActDatabase::OpenEx(const QString& path) {
    // Closed first: if opening, checking or upgrading the new file throws, the database is left
    // closed rather than on the old file.
    Close();
    QString file = path;
    if (file.isEmpty()) {
        file = ResolveOpenDatabase();
        if (file.isEmpty())
            throw rt::RuntimeError(rt::errAutomation, QStringLiteral("No ACT! database is open"));
    }
    auto conn = detail::Connection::Open(file, false);
    detail::CheckSchema(*conn);
    detail::UpgradeSchema(*conn);
    // Kept only once check and upgrade have passed; a throw before this lets the local connection
    // go.
    conn_ = std::move(conn);
}

void ActDatabase::Close() {
    if (conn_) conn_->Close();
    conn_.reset();
}

bool ActDatabase::IsOpen() const {
    return conn_ && conn_->IsOpen();
}

QString ActDatabase::Path() const {
    return conn_ ? conn_->Path() : QString();
}

detail::Connection& ActDatabase::Conn() const {
    return detail::Live(conn_);
}

std::shared_ptr<ContactTable> ActDatabase::Contact() {
    // Called for its check alone: a closed database raises here, before any table is made.
    Conn();
    return std::make_shared<ContactTable>(conn_);
}

std::shared_ptr<ActivityTable> ActDatabase::Activity() {
    Conn();
    return std::make_shared<ActivityTable>(conn_);
}

std::shared_ptr<UserList> ActDatabase::Users() {
    Conn();
    return std::make_shared<UserList>(conn_);
}

std::shared_ptr<GroupTable> ActDatabase::Group() {
    Conn();
    return std::make_shared<GroupTable>(conn_);
}

void ActDatabase::CreateNew(const QString& path) {
    if (QFileInfo::exists(path))
        throw rt::RuntimeError(58, QStringLiteral("File already exists: '%1'").arg(path));
    // Let go at the end: CreateNew leaves nothing open, and the file must be opened with OpenEx to
    // be used.
    auto conn = detail::Connection::Open(path, true);
    detail::CreateSchema(*conn);
}

QString ActDatabase::AddUser(const QString& name, int security, int access) {
    auto& conn = Conn();
    // The unique-ID lookup and the insert run in one transaction; if either throws, nothing is
    // committed.
    detail::Transaction tx(conn);
    const QString uid = conn.NewUniqueId("SELECT 1 FROM users WHERE uid = ?1");
    conn.Prepare("INSERT INTO users(uid, name, security, access) VALUES(?1, ?2, ?3, ?4)")
        .Bind(1, uid)
        .Bind(2, name)
        .Bind(3, security)
        .Bind(4, access)
        .Run();
    tx.Commit();
    return uid;
}

void ActDatabase::SetIdGenerator(std::function<QString()> gen) {
    Conn().SetIdGenerator(std::move(gen));
}

void ActDatabase::SetClock(std::function<rt::DateTime()> clock) {
    Conn().SetClock(std::move(clock));
}

namespace {
// Kept apart from the file's own meta keys.
QString StandInKey(const QString& key) {
    // Example: key "zoom" is stored as "actsim.zoom".
    return QStringLiteral("actsim.") + key;
}
} // namespace

QString ActDatabase::StandInSetting(const QString& key) const {
    auto st = Conn().Prepare("SELECT value FROM meta WHERE key = ?1");
    st.Bind(1, StandInKey(key));
    return st.Step() ? st.Text(0) : QString();
}

void ActDatabase::SetStandInSetting(const QString& key, const QString& value) {
    Conn()
        .Prepare("REPLACE INTO meta(key, value) VALUES(?1, ?2)")
        .Bind(1, StandInKey(key))
        .Bind(2, value)
        .Run();
}

ActDatabase::WriteBatch::WriteBatch(ActDatabase& db)
    : tx_(std::make_unique<detail::Transaction>(db.Conn())) {}

ActDatabase::WriteBatch::~WriteBatch() = default;

void ActDatabase::WriteBatch::Commit() {
    tx_->Commit();
}

ActDatabase::ReadSnapshot::ReadSnapshot(ActDatabase& db)
    : conn_(db.conn_), tx_(std::make_unique<detail::ReadTransaction>(db.Conn())) {}

ActDatabase::ReadSnapshot::~ReadSnapshot() = default;

} // namespace act
