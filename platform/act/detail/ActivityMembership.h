#pragma once
// Which activities pass a table's filters, for the quick refresh's search: known for the records
// asked about (after a list of the table, for every record), and kept up to date from the file's
// change log, so that a search costs what changed since the last one, not the table's size.
// Kept per connection for the last few sets of filters; a set may borrow from a narrower one.
#include "platform/act/detail/ActivityFilters.h"
#include "platform/act/detail/ListedIds.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <set>
#include <vector>

namespace act::detail {

class Connection;
class Stmt;

// The identity of the file's activity change log ("" where it has none) and its last entry.
QString ChangeLogIdentity(Connection& conn);
long long LastChange(Connection& conn);
// The columns of ActivityItem, as a statement selecting "rid, uid, created, rec_type, type,
// priority, cleared, start, rec_until" gives them.
ActivityItem ItemOf(const Stmt& st);
// The records written or deleted (no activity row left, uid NULL) since the change log entry ?1,
// as ItemOf reads them, with the entry's number last.
inline constexpr const char* kSelectChangedActivities =
    "SELECT c.rid, a.uid, a.created, a.rec_type, a.type, a.priority, a.cleared, a.start, a.rec_until, c.seq"
    " FROM activity_change c LEFT JOIN activity a ON a.rid = c.rid WHERE c.seq > ?1";

class ActivityMemberships {
public:
    // Call inside one snapshot (ReadTransaction), as every member below: brings every set up to
    // date with the change log, and forgets those that followed another log.
    void Follow(Connection& conn);
    // The set of `filters`, made empty at the log's last entry when there is none.
    void Use(Connection& conn, const ActivityFilters& filters);
    // Whether the record of `uid` passes the filters of the set in use.
    bool Listed(Connection& conn, QStringView uid);
    // The IDs of `known` (12-character IDs run together) whose records the set in use does not
    // let through, in their order. A search whose known IDs begin with those of the search before
    // (of this set, or of one with narrower filters) looks again only at the records changed
    // since and at the IDs added. `fromLists` (Seed's numbers) vouches that every known ID was
    // listed by those lists, read in one snapshot: a first search then looks only at the records
    // changed since them, where it can follow them all.
    QStringList NotListed(Connection& conn, const QString& known, const std::vector<long long>& fromLists);
    // A list under `filters` read in this snapshot: every record that passes. Its number for
    // NotListed, 0 where no change log can be followed.
    long long Seed(Connection& conn, const ActivityFilters& filters, const std::vector<ActivityItem>& listed);
    void Clear() { sets_.clear(); }
    size_t Count() const { return sets_.size(); }

private:
    struct Presence {
        long long rid;
        bool listed;
    };
    struct Set {
        ActivityFilters filters;
        QString log;           // the change log followed
        long long seq = 0;     // its last entry taken in
        bool complete = false; // every record that passes is known by ID
        // What is known of each record: by ID and by number, the list's (all listed) unless
        // learnt since; an empty ID in uidOfRid hides the list's.
        ListedIds seeded;
        QHash<QString, Presence> byUid;
        QHash<long long, QString> uidOfRid;
        QSet<QString> touched; // IDs whose records changed since the last search
        // The known IDs of the last search, and where those not listed begin.
        QString known;
        bool searched = false;
        std::set<qsizetype> notListed;
        long long id = 0;        // unique among the connection's sets
        long long snapshot = -1; // the read snapshot of the list that seeded it
        bool pristine = false;   // a list's, never searched: `touched` holds every change since
        // Sets whose records this one follows as its own: those it took a search from, whose
        // known IDs it has not looked at itself.
        std::vector<long long> delegates;
        void Note(const ActivityItem& it);
        std::optional<Presence> PresenceOf(QStringView uid) const;
        QString UidOf(long long rid) const;
        void Forget(long long rid);
    };
    Set& Fresh(Connection& conn, const ActivityFilters& filters);
    Set* Find(long long id);

    std::vector<Set> sets_; // the most recently used first
    long long lastId_ = 0;
};

} // namespace act::detail
