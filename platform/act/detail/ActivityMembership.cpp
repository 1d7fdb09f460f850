#include "platform/act/detail/ActivityMembership.h"
#include "platform/act/detail/Sqlite.h"
#include "platform/runtime/RuntimeError.h"
#include <algorithm>
#include <cstring>
#include <utility>

namespace act::detail {

namespace {

constexpr size_t kSetsKept = 8;

constexpr const char* kSelectItemByUid = "SELECT rid, uid, created, rec_type, type, priority, cleared, "
                                         "start, rec_until FROM activity WHERE uid = ?1";

// Whether `text` begins with `prefix`, compared as plain code units: the lists are long and
// hold IDs, where no comparison rule but equality applies.
bool SamePrefix(const QString& text, const QString& prefix) {
    return text.constData() == prefix.constData() ||
           std::memcmp(text.constData(), prefix.constData(),
                       static_cast<size_t>(prefix.size()) * sizeof(QChar)) == 0;
}

} // namespace

QString ChangeLogIdentity(Connection& conn) {
    auto st = conn.Prepare("SELECT value FROM meta WHERE key = 'activity_log'");
    return st.Step() ? st.Text(0) : QString();
}

long long LastChange(Connection& conn) {
    auto st = conn.Prepare("SELECT IFNULL(MAX(seq), 0) FROM activity_change");
    return st.Step() ? st.Int64(0) : 0;
}

ActivityItem ItemOf(const Stmt& st) {
    return {st.Int64(0), st.IdText(1), st.Double(2), st.Double(7), st.Double(8),
            st.Int(3),   st.Int(4),    st.Int(5),    st.Int(6)};
}

void ActivityMemberships::Set::Note(const ActivityItem& it) {
    if (const auto was = PresenceOf(it.uid); was && was->rid != it.rid) Forget(was->rid);
    byUid.insert(it.uid, Presence{it.rid, filters.Passes(it)});
    uidOfRid.insert(it.rid, it.uid);
    touched.insert(it.uid);
}

std::optional<ActivityMemberships::Presence> ActivityMemberships::Set::PresenceOf(QStringView uid) const {
    // Looked up in place: the key is copied only where it is kept.
    if (const auto at = byUid.constFind(QString::fromRawData(uid.data(), uid.size())); at != byUid.constEnd())
        return *at;
    if (const auto rid = seeded.RidOf(uid)) return Presence{*rid, true};
    return std::nullopt;
}

QString ActivityMemberships::Set::UidOf(long long rid) const {
    if (const auto at = uidOfRid.constFind(rid); at != uidOfRid.constEnd()) return *at;
    return seeded.UidOf(rid).toString();
}

void ActivityMemberships::Set::Forget(long long rid) {
    if (seeded.Has(rid))
        uidOfRid.insert(rid, QString());
    else
        uidOfRid.remove(rid);
}

void ActivityMemberships::Follow(Connection& conn) {
    if (sets_.empty()) return;
    QString log;
    try {
        log = ChangeLogIdentity(conn);
    } catch (const rt::RuntimeError&) {
        log.clear();
    }
    std::erase_if(sets_, [&](const Set& s) { return log.isEmpty() || s.log != log; });
    if (sets_.empty()) return;
    struct Change {
        ActivityItem item;
        bool gone;
        long long seq;
    };
    std::vector<Change> changes;
    long long since = sets_.front().seq;
    for (const Set& s : sets_)
        since = std::min(since, s.seq);
    long long last = since;
    try {
        auto st = conn.Prepare(kSelectChangedActivities);
        st.Bind(1, since);
        while (st.Step()) {
            changes.push_back({ItemOf(st), st.IsNull(1), st.Int64(9)});
            last = std::max(last, changes.back().seq);
        }
    } catch (const rt::RuntimeError&) {
        sets_.clear(); // the log is named but gone: nothing can be followed
        return;
    }
    // A set that follows the records of others loses its search when one of them is gone.
    for (Set& s : sets_) {
        if (std::all_of(s.delegates.begin(), s.delegates.end(), [&](long long id) { return Find(id); }))
            continue;
        s.searched = false;
        s.delegates.clear();
    }
    // What each set knew of every changed record before any of them takes the changes in: the ID
    // its number had, and whether it had looked at the ID.
    std::vector<std::vector<QString>> uidBefore(sets_.size());
    std::vector<std::vector<bool>> knewBefore(sets_.size());
    for (size_t k = 0; k < sets_.size(); ++k) {
        for (const Change& c : changes) {
            uidBefore[k].push_back(sets_[k].UidOf(c.item.rid));
            knewBefore[k].push_back(!c.gone && sets_[k].PresenceOf(c.item.uid));
        }
    }
    for (size_t k = 0; k < sets_.size(); ++k) {
        Set& s = sets_[k];
        std::vector<size_t> from{k}; // the set itself, then the sets whose records it follows
        for (const long long id : s.delegates)
            from.push_back(static_cast<size_t>(Find(id) - sets_.data()));
        // A record's row may have gone, or its number may have passed to another record: what the
        // set knew of the number goes first, then what is there now comes in.
        for (size_t i = 0; i < changes.size(); ++i) {
            const Change& c = changes[i];
            if (c.seq <= s.seq) continue;
            QString was;
            for (const size_t f : from)
                if (was.isEmpty()) was = uidBefore[f][i];
            if (was.isEmpty() || (!c.gone && was == c.item.uid)) continue;
            s.byUid.insert(was, Presence{0, false});
            s.touched.insert(was);
            s.Forget(c.item.rid);
        }
        for (size_t i = 0; i < changes.size(); ++i) {
            const Change& c = changes[i];
            if (c.seq <= s.seq || c.gone) continue;
            const bool knew =
                std::any_of(from.begin() + 1, from.end(), [&](size_t f) { return knewBefore[f][i]; });
            if (s.complete || knew || s.PresenceOf(c.item.uid)) s.Note(c.item);
        }
        s.seq = std::max(s.seq, last);
    }
}

ActivityMemberships::Set* ActivityMemberships::Find(long long id) {
    const auto it = std::find_if(sets_.begin(), sets_.end(), [&](const Set& s) { return s.id == id; });
    return it == sets_.end() ? nullptr : &*it;
}

ActivityMemberships::Set& ActivityMemberships::Fresh(Connection& conn, const ActivityFilters& filters) {
    // The storage of a list's IDs passes from the set this one replaces, or from the set it drops.
    ListedIds spare;
    if (const auto same =
            std::find_if(sets_.begin(), sets_.end(), [&](const Set& s) { return s.filters == filters; });
        same != sets_.end()) {
        spare = std::move(same->seeded);
        sets_.erase(same); // the only one: no two sets share their filters
    }
    if (sets_.size() >= kSetsKept) {
        spare = std::move(sets_.back().seeded);
        sets_.pop_back();
    }
    Set s;
    s.seeded = std::move(spare);
    s.seeded.Clear();
    s.filters = filters;
    s.id = ++lastId_;
    try {
        s.log = ChangeLogIdentity(conn);
        if (!s.log.isEmpty()) s.seq = LastChange(conn);
    } catch (const rt::RuntimeError&) {
        s.log.clear();
    }
    sets_.insert(sets_.begin(), std::move(s));
    return sets_.front();
}

void ActivityMemberships::Use(Connection& conn, const ActivityFilters& filters) {
    const auto it =
        std::find_if(sets_.begin(), sets_.end(), [&](const Set& s) { return s.filters == filters; });
    if (it == sets_.end()) {
        Fresh(conn, filters);
    } else {
        std::rotate(sets_.begin(), it, it + 1);
    }
}

bool ActivityMemberships::Listed(Connection& conn, QStringView id) {
    Set& s = sets_.front();
    if (const auto at = s.PresenceOf(id)) return at->listed;
    if (s.complete) return false;
    const QString uid = id.toString();
    // What narrower filters let through, these let through too.
    for (size_t k = 1; k < sets_.size(); ++k) {
        const Set& narrower = sets_[k];
        if (!narrower.filters.Within(s.filters)) continue;
        const auto at = narrower.PresenceOf(uid);
        if (at && at->listed) {
            s.byUid.insert(uid, *at);
            s.uidOfRid.insert(at->rid, uid);
            return true;
        }
    }
    auto st = conn.Prepare(kSelectItemByUid);
    st.Bind(1, uid);
    if (!st.Step()) {
        s.byUid.insert(uid, Presence{0, false});
        return false;
    }
    const ActivityItem it = ItemOf(st);
    s.Note(it);
    return s.byUid.value(uid).listed;
}

QStringList ActivityMemberships::NotListed(Connection& conn, const QString& known,
                                           const std::vector<long long>& fromLists) {
    constexpr qsizetype kId = 12;
    Set& s = sets_.front();
    // Whether `known` goes on from the known IDs of a set's last search. A partial ID at the end
    // may grow into another: such a list is looked at whole.
    const auto goesOn = [&](const Set& last) {
        return last.searched && known.size() % kId == 0 && last.known.size() % kId == 0 &&
               known.size() >= last.known.size() && SamePrefix(known, last.known);
    };
    const auto look = [&](qsizetype at) {
        if (Listed(conn, QStringView(known).mid(at, kId)))
            s.notListed.erase(at);
        else
            s.notListed.insert(at);
    };
    QSet<QString> touched = std::exchange(s.touched, {});
    std::vector<qsizetype> again; // places to look at again, besides those of changed records
    if (!goesOn(s)) {
        std::vector<Set*> lists;
        for (const long long id : fromLists)
            lists.push_back(Find(id));
        const auto narrower = std::find_if(sets_.begin() + 1, sets_.end(), [&](const Set& n) {
            return n.log == s.log && n.filters.Within(s.filters) && goesOn(n);
        });
        if (narrower != sets_.end()) {
            // Filters that widened (a re-read drops the load's) take over the search of narrower
            // ones: what those listed and what has not changed since, these list too; the rest is
            // looked at again. The narrower set follows its records on, and searches whole if it
            // is used again.
            s.known = narrower->known;
            s.notListed = std::move(narrower->notListed);
            again.assign(s.notListed.begin(), s.notListed.end());
            // The narrower set follows every known record: its changes are the ones that count.
            touched = std::move(narrower->touched);
            s.delegates = std::move(narrower->delegates);
            s.delegates.push_back(narrower->id);
            s.searched = true;
            narrower->searched = false;
            narrower->known.clear();
            narrower->notListed.clear();
            narrower->touched.clear();
            narrower->delegates.clear();
        } else if (!lists.empty() && std::all_of(lists.begin(), lists.end(), [&](const Set* l) {
                       return l && l->pristine && l->log == s.log && l->filters.Within(s.filters);
                   })) {
            // Every known ID was listed by these lists when they were read, and these filters let
            // through all they did: only the records changed since may have gone.
            if (!s.pristine) touched.clear(); // what this set saw before concerns other known IDs
            s.known = known;
            s.notListed.clear();
            s.delegates.clear();
            for (const Set* l : lists) {
                if (l == &s) continue; // its own changes are in `touched` already
                touched.unite(l->touched);
                s.delegates.push_back(l->id);
            }
            s.searched = true;
        }
    }
    qsizetype from = 0;
    if (goesOn(s)) {
        // A changed record's place among the known IDs: its first, at an ID's boundary. Few
        // records change between two searches; the known IDs are read straight through.
        for (const QString& uid : std::as_const(touched)) {
            for (qsizetype at = s.known.indexOf(uid); at >= 0; at = s.known.indexOf(uid, at + 1)) {
                if (at % kId == 0) {
                    again.push_back(at);
                    break;
                }
            }
        }
        for (const qsizetype at : again)
            look(at);
        from = s.known.size();
    } else {
        // Every known ID is looked at here, and followed by this set from now on.
        s.notListed.clear();
        s.delegates.clear();
    }
    for (qsizetype at = from; at < known.size(); at += kId)
        look(at);
    s.touched.clear(); // what the looks above learnt is up to date
    s.known = known;
    s.searched = true;
    s.pristine = false;
    QStringList out;
    for (const qsizetype at : s.notListed)
        out << known.mid(at, kId);
    return out;
}

long long ActivityMemberships::Seed(Connection& conn, const ActivityFilters& filters,
                                    const std::vector<ActivityItem>& listed) {
    Fresh(conn, filters);
    if (sets_.front().log.isEmpty()) {
        sets_.erase(sets_.begin()); // nothing to follow it by
        return 0;
    }
    // A list of another week, read before this snapshot, is not what is shown any more: its set
    // (one ID of every record of a week) is let go of rather than kept among the last few.
    if (filters.scope)
        sets_.erase(std::remove_if(sets_.begin() + 1, sets_.end(),
                                   [&](const Set& other) {
                                       return other.filters.scope && other.filters.scope != filters.scope &&
                                              other.snapshot != conn.readSerial;
                                   }),
                    sets_.end());
    Set& s = sets_.front();
    s.snapshot = conn.readSerial;
    s.complete = true;
    s.pristine = true;
    s.seeded.Assign(listed);
    return s.id;
}

} // namespace act::detail
