#include "platform/act/ActivityTable.h"
#include "platform/act/detail/ActivityMembership.h"
#include "platform/act/detail/Sqlite.h"
#include "platform/act/detail/Values.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace act {

using detail::Connection;
using detail::Live;
using detail::Stmt;
using detail::Transaction;

namespace {

#define ACTY_COLUMNS                                                                                         \
    "rid, uid, created, alarm, type, priority, regarding, start, end_at, duration, lead_time, private, "     \
    "color, scheduled_for, grp, contact, contact_count, cleared, details, rec_type, rec_freq, rec_until, "   \
    "rec_dow, rec_dom, rec_wom"

constexpr const char* kSelectIndex = "SELECT rid, uid, created, rec_type, type, priority, cleared, start, "
                                     "rec_until FROM activity ORDER BY rid";
// A date scope's candidates (?1 its first day, ?2 the day after its last), through the indexes on
// the start; the filters decide on them. Its single activities, read whole, where the index
// already shows that the filters let them through (?3 the hidden types, ?4 the hidden
// priorities, ?5 1 when cleared ones are hidden), so that the records they hide are not read:
constexpr const char* kSelectScopedSingles =
    "SELECT " ACTY_COLUMNS " FROM activity WHERE start >= ?1 AND start < ?2 AND rec_type = 0"
    " AND (type NOT BETWEEN 0 AND 30 OR ((?3 >> type) & 1) = 0)"
    " AND (priority NOT BETWEEN 0 AND 30 OR ((?4 >> priority) & 1) = 0) AND (?5 = 0 OR cleared = 0)";
// and its series: what the list holds of each (the columns of ItemOf, all in the index of the
// series), and their whole records with their exception dates, a row for each date.
#define SCOPED_SERIES "rec_type <> 0 AND start < ?2 AND (rec_until = 0 OR rec_until >= ?1)"
constexpr const char* kSelectScopedSeriesItems =
    "SELECT rid, uid, created, rec_type, type, priority, cleared, start, rec_until FROM activity "
    "WHERE " SCOPED_SERIES;
constexpr const char* kSelectScopedSeries =
    "SELECT " ACTY_COLUMNS
    ", e.day FROM activity LEFT JOIN activity_exception e ON e.acty = rid WHERE " SCOPED_SERIES;
constexpr int kScopedSeriesDay = 25;
// Which series they are, from the index of the series alone.
constexpr const char* kSelectScopedSeriesRids = "SELECT rid FROM activity WHERE " SCOPED_SERIES;
constexpr const char* kSelectExceptionDays = "SELECT day FROM activity_exception WHERE acty = ?1";
// Their records alone, for a list read whole.
constexpr const char* kSelectScopedSeriesWhole = "SELECT " ACTY_COLUMNS " FROM activity WHERE " SCOPED_SERIES;

// The records created after a moment, through the index on the created stamp.
constexpr const char* kSelectCreatedAfter = "SELECT rid, uid, created, rec_type, type, priority, cleared, "
                                            "start, rec_until FROM activity WHERE created > ?1";
constexpr const char* kSelectByUid = "SELECT " ACTY_COLUMNS " FROM activity WHERE uid = ?1";
constexpr const char* kSelectByRid = "SELECT " ACTY_COLUMNS " FROM activity WHERE rid = ?1";

// The columns of ACTY_COLUMNS but the texts, which a list need not read of a record its filters
// hide.
void ReadNumbers(const Stmt& st, ActivityTable::Row& r) {
    r.rid = st.Int64(0);
    r.created = st.Double(2);
    r.alarm = st.Int(3);
    r.type = st.Int(4);
    r.priority = st.Int(5);
    r.start = st.Double(7);
    r.end = st.Double(8);
    r.duration = st.Int64(9);
    r.leadTime = st.Int(10);
    r.priv = st.Int(11);
    r.color = st.Int(12);
    r.contactCount = st.Int(16);
    r.cleared = st.Int(17);
    r.recType = st.Int(19);
    r.recFreq = st.Int(20);
    r.recUntil = st.Double(21);
    r.recDow = st.Int(22);
    r.recDom = st.Int(23);
    r.recWom = st.Int(24);
}

// The few texts that come again and again in the records of a list (the users activities are
// scheduled for, their groups): made once per list and shared by its records.
class RepeatedTexts {
public:
    QString Text(const Stmt& st, int col) {
        const QByteArrayView utf8 = st.Utf8(col);
        if (utf8.isNull()) return QString();
        for (const auto& [bytes, text] : kept_)
            if (bytes == utf8) return text;
        QString text = QString::fromUtf8(utf8);
        if (kept_.size() < kKept) kept_.emplace_back(utf8.toByteArray(), text);
        return text;
    }

private:
    static constexpr size_t kKept = 16;
    std::vector<std::pair<QByteArray, QString>> kept_;
};

void ReadTexts(const Stmt& st, ActivityTable::Row& r, RepeatedTexts& repeated) {
    r.uid = st.IdText(1);
    r.regarding = st.Text(6);
    r.scheduledFor = repeated.Text(st, 13);
    r.group = repeated.Text(st, 14);
    r.contact = st.IdText(15);
    r.details = st.Text(18);
}

// The texts a record of a list keeps as bytes until asked for, by their bit in Row::pending.
enum : std::uint8_t { kUidText = 1, kRegardingText = 2, kContactText = 4, kDetailsText = 8, kEveryText = 15 };
constexpr int kStoredColumns[] = {1, 6, 15, 18};
constexpr std::uint32_t kNullText = 0xffffffffu; // the length of a NULL column

// The next of the texts kept at `p`, each after its length: its bytes (null for a NULL column),
// and `p` moved past them.
QByteArrayView NextStored(const char*& p) {
    std::uint32_t n;
    std::memcpy(&n, p, sizeof n);
    p += sizeof n;
    if (n == kNullText) return {};
    const QByteArrayView bytes(p, n);
    p += n;
    return bytes;
}

// The bytes of the four texts, each after its length, in blocks that never move: a list's rows
// point into them for as long as the list lives.
class StoredTexts {
public:
    const char* Keep(const Stmt& st) {
        QByteArrayView texts[4];
        size_t size = 0;
        for (int k = 0; k < 4; ++k) {
            texts[k] = st.Utf8(kStoredColumns[k]);
            size += sizeof(std::uint32_t) + static_cast<size_t>(texts[k].size());
        }
        char* at = Room(size);
        char* p = at;
        for (const QByteArrayView& t : texts) {
            const std::uint32_t n = t.isNull() ? kNullText : static_cast<std::uint32_t>(t.size());
            std::memcpy(p, &n, sizeof n);
            p += sizeof n;
            if (!t.isEmpty()) std::memcpy(p, t.data(), static_cast<size_t>(t.size()));
            p += t.size();
        }
        return at;
    }
    // The same bytes, kept here, of a record of another store.
    const char* Keep(const char* stored) {
        const char* end = stored;
        for (int k = 0; k < 4; ++k)
            NextStored(end);
        const auto size = static_cast<size_t>(end - stored);
        char* at = Room(size);
        std::memcpy(at, stored, size);
        return at;
    }

private:
    static constexpr size_t kBlock = 64 * 1024;
    char* Room(size_t size) {
        // Not zeroed: every byte handed out is written at once.
        if (size > kBlock / 4) return blocks_.emplace_back(new char[size]).get();
        if (!block_ || used_ + size > kBlock) {
            block_ = blocks_.emplace_back(new char[kBlock]).get();
            used_ = 0;
        }
        char* at = block_ + used_;
        used_ += size;
        return at;
    }
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* block_ = nullptr; // the block being filled
    size_t used_ = 0;
};

// Makes the texts of `which` that the record still holds as bytes, as ReadTexts makes them.
void MakeTexts(const ActivityTable::Row& row, std::uint8_t which, detail::IdTexts& ids) {
    which &= row.pending;
    if (!which) return;
    // The records of a list are not const; what the list hands out is.
    auto& r = const_cast<ActivityTable::Row&>(row);
    const char* p = r.stored;
    for (int k = 0; k < 4; ++k) {
        const QByteArrayView bytes = NextStored(p);
        if (!(which & (1u << k))) continue;
        switch (k) {
        case 0:
            r.uid = ids.Text(bytes);
            break;
        case 1:
            r.regarding = QString::fromUtf8(bytes);
            break;
        case 2:
            r.contact = ids.Text(bytes);
            break;
        default:
            r.details = QString::fromUtf8(bytes);
            break;
        }
    }
    r.pending &= static_cast<std::uint8_t>(~which);
}

ActivityTable::Row ReadRow(const Stmt& st, RepeatedTexts& repeated) {
    ActivityTable::Row r;
    ReadNumbers(st, r);
    ReadTexts(st, r, repeated);
    return r;
}

ActivityTable::Row ReadRow(const Stmt& st) {
    RepeatedTexts once;
    return ReadRow(st, once);
}

detail::ActivityItem ItemOfRow(const ActivityTable::Row& r) {
    return {r.rid, r.uid, r.created, r.start, r.recUntil, r.recType, r.type, r.priority, r.cleared};
}

// Binds the writable columns as ?2..?22 in the order of the INSERT and UPDATE statements below.
void BindValues(Stmt& st, const ActivityTable::Row& r) {
    st.Bind(2, r.alarm)
        .Bind(3, r.type)
        .Bind(4, r.priority)
        .Bind(5, r.regarding)
        .Bind(6, r.start)
        .Bind(7, r.end);
    st.Bind(8, r.duration).Bind(9, r.leadTime).Bind(10, r.priv).Bind(11, r.color).Bind(12, r.scheduledFor);
    st.Bind(13, r.group).Bind(14, r.cleared).Bind(15, r.details).Bind(16, r.recType).Bind(17, r.recFreq);
    st.Bind(18, r.recUntil).Bind(19, r.recDow).Bind(20, r.recDom).Bind(21, r.recWom);
}

double Day(double serial) {
    return rt::DateTime(serial).DatePart().Value();
}

int WeekdayBit(double serial) {
    return 1 << (rt::Weekday(rt::DateTime(serial)) - 1);
}

// A series that names no days falls on the days of its start.
void NormalizeRecurrence(ActivityTable::Row& r) {
    if (r.recType == recurNone) {
        r.recFreq = 1;
        r.recUntil = 0;
        r.recDow = r.recDom = r.recWom = 0;
        return;
    }
    if (r.recUntil >= kOpenEndedUntil.Value()) r.recUntil = 0;
    if (r.recUntil != 0) r.recUntil = Day(r.recUntil);
    const rt::DateTime start(r.start);
    if (r.recType == recurWeekly && r.recDow == 0) r.recDow = WeekdayBit(r.start);
    if (r.recType == recurCustom && r.recDom == 0) r.recDom = 1 << (rt::Day(start) - 1);
    if (r.recType == recurMonthly) {
        if (r.recDow == 0) r.recDow = WeekdayBit(r.start);
        if (r.recWom == 0) r.recWom = 1 << ((rt::Day(start) - 1) / 7);
    }
}

void CopyField(ActivityTable::Row& dst, const ActivityTable::Row& src, int field) {
    switch (field) {
    case fldActyAlarm:
        dst.alarm = src.alarm;
        break;
    case fldActyType:
        dst.type = src.type;
        break;
    case fldActyPriority:
        dst.priority = src.priority;
        break;
    case fldActyRegarding:
        dst.regarding = src.regarding;
        break;
    case fldActyStart:
        dst.start = src.start;
        break;
    case fldActyEnd:
        dst.end = src.end;
        break;
    case fldActyDuration:
        dst.duration = src.duration;
        break;
    case fldActyLeadTime:
        dst.leadTime = src.leadTime;
        break;
    case fldActyPrivate:
        dst.priv = src.priv;
        break;
    case fldActyColor:
        dst.color = src.color;
        break;
    case fldActyScheduledFor:
        dst.scheduledFor = src.scheduledFor;
        break;
    case fldActyGroup:
        dst.group = src.group;
        break;
    case fldActyContact:
        dst.contact = src.contact;
        break;
    case fldActyCleared:
        dst.cleared = src.cleared;
        break;
    case fldActyDetails:
        dst.details = src.details;
        break;
    default:
        break;
    }
}

void CopyRecurrence(ActivityTable::Row& dst, const ActivityTable::Row& src) {
    dst.recType = src.recType;
    dst.recFreq = src.recFreq;
    dst.recUntil = src.recUntil;
    dst.recDow = src.recDow;
    dst.recDom = src.recDom;
    dst.recWom = src.recWom;
}

QStringList ReadContacts(Connection& conn, long long rid) {
    QStringList ids;
    auto st = conn.Prepare("SELECT contact FROM activity_contact WHERE acty = ?1 ORDER BY pos");
    st.Bind(1, rid);
    while (st.Step())
        ids << st.Text(0);
    return ids;
}

} // namespace

// What the list needs of every activity, in table order: the columns that the filters and the
// scope test, and the ID and created stamp that the quick refresh reads of every record.
struct detail::ActivityIndex {
    std::vector<ActivityItem> items;
};

// A list read whole: what the filters test of each entry, in table order, and where each one's
// record is (a row of `store`, or one of `series`), from which its entry is made again.
struct detail::ScopedListing {
    static constexpr std::uint32_t kInSeries = UINT32_MAX;
    std::vector<ActivityItem> items;
    std::vector<std::uint32_t> rowOf;
    std::shared_ptr<RowStore> store;
    std::shared_ptr<ScopedSeries> series;

    ActivityTable::Entry EntryAt(size_t i) const;
    std::vector<ActivityTable::Entry> Entries() const {
        std::vector<ActivityTable::Entry> entries;
        entries.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            entries.push_back(EntryAt(i));
        return entries;
    }
};

struct detail::ScopedRows {
    long long serial;
    ActivityFilters filters;
    std::shared_ptr<const ScopedListing> listing; // shared with the table's kept list
};

// The records of a list, allocated together, with the bytes of the texts they keep for later.
struct detail::RowStore {
    std::vector<ActivityTable::Row> rows;
    StoredTexts texts;
    size_t dropped = 0; // records let go of whose texts' bytes are still kept

    // Reads the record `st` stands on, keeping the texts for later but the uid where `uidNow`.
    ActivityTable::Row& Add(const Stmt& st, RepeatedTexts& repeated, bool uidNow) {
        ActivityTable::Row& r = rows.emplace_back();
        ReadNumbers(st, r);
        KeepTexts(st, r, repeated, uidNow);
        return r;
    }
    void KeepTexts(const Stmt& st, ActivityTable::Row& r, RepeatedTexts& repeated, bool uidNow) {
        r.scheduledFor = repeated.Text(st, 13);
        r.group = repeated.Text(st, 14);
        if (uidNow) r.uid = st.IdText(1);
        r.stored = texts.Keep(st);
        r.pending = uidNow ? kEveryText & ~kUidText : kEveryText;
    }
    // A record of another store, its texts kept here.
    void Take(const ActivityTable::Row& from) {
        ActivityTable::Row& r = rows.emplace_back(from);
        if (r.pending) r.stored = texts.Keep(from.stored);
    }
};

ActivityTable::Entry detail::ScopedListing::EntryAt(size_t i) const {
    const ActivityItem& it = items[i];
    if (rowOf[i] == kInSeries) return {it.rid, it.uid, it.created, nullptr, series, it.recType, false};
    return {it.rid,     it.uid,
            it.created, std::shared_ptr<const ActivityTable::Row>(store, &store->rows[rowOf[i]]),
            nullptr,    it.recType,
            false};
}

// The series of a scoped list read inside a snapshot the caller holds: their records and
// exception dates, read all at once in that snapshot when the first is needed.
struct detail::ScopedSeries {
    long long serial; // the snapshot the list was read in
    std::pair<double, double> scope;
    std::shared_ptr<RowStore> rows;                       // null until read
    std::vector<std::pair<long long, size_t>> byRid;      // where each record is in rows
    std::vector<std::pair<long long, double>> exceptions; // by rid and day
    bool asked = false;                                   // a record or its dates were asked for
    std::pair<long long, long long> generation{-1, -1};   // the file's, when the records were read
    // The series of the table's list before (another week), whose records this one takes where
    // nobody has written to the file since they were read: it is let go of once this one is read.
    std::shared_ptr<ScopedSeries> before;

    // The record of `rid` as the list's snapshot has it; null where the records were not read
    // before the snapshot ended.
    std::shared_ptr<const ActivityTable::Row> Row(Connection& conn, long long rid);
    // The exception dates of `rid`; none where the snapshot has ended or was written in.
    std::optional<std::vector<double>> ExceptionDays(Connection& conn, long long rid);
    // Reads the records and dates, where not done yet; false where the snapshot has ended.
    bool Read(Connection& conn);
};

namespace {

using IndexItem = detail::ActivityItem;
using detail::ItemOf;

constexpr std::pair<long long, long long> kNoGeneration{-1, -1};
// Above this many changes one merge pass beats moving the list's tail once per change.
constexpr size_t kChangesInPlace = 16;

// Call inside one snapshot (ReadTransaction).
void ReadWholeIndex(Connection& conn) {
    auto index = std::make_shared<detail::ActivityIndex>();
    long long seq = -1;
    QString log = detail::ChangeLogIdentity(conn);
    if (!log.isEmpty()) {
        try {
            seq = detail::LastChange(conn);
        } catch (const rt::RuntimeError&) {
            log.clear(); // named in meta but gone
        }
    }
    auto st = conn.Prepare(kSelectIndex);
    while (st.Step())
        index->items.push_back(ItemOf(st));
    conn.activityIndex = std::move(index);
    conn.activityIndexSeq = seq;
    conn.activityIndexLog = log;
}

// Brings the index up to date with the records written or deleted since the log entry it
// holds. False when the log cannot tell (it is gone, or another log took its place): the caller
// reads the index whole. Call inside one snapshot (ReadTransaction).
bool ApplyChanges(Connection& conn) {
    struct Change {
        IndexItem item;
        bool gone;
    };
    std::vector<Change> changes;
    long long last = conn.activityIndexSeq;
    try {
        if (detail::ChangeLogIdentity(conn) != conn.activityIndexLog) return false;
        auto st = conn.Prepare(detail::kSelectChangedActivities);
        st.Bind(1, conn.activityIndexSeq);
        while (st.Step()) {
            last = std::max(last, st.Int64(9));
            changes.push_back({ItemOf(st), st.IsNull(1)});
        }
    } catch (const rt::RuntimeError&) {
        return false;
    }
    std::sort(changes.begin(), changes.end(),
              [](const Change& a, const Change& b) { return a.item.rid < b.item.rid; });
    auto& items = conn.activityIndex->items;
    const auto byRid = [](const IndexItem& i, long long rid) { return i.rid < rid; };
    if (changes.size() <= kChangesInPlace) {
        for (auto& c : changes) {
            auto it = std::lower_bound(items.begin(), items.end(), c.item.rid, byRid);
            const bool listed = it != items.end() && it->rid == c.item.rid;
            if (c.gone) {
                if (listed) items.erase(it);
            } else if (listed) {
                *it = std::move(c.item);
            } else {
                items.insert(it, std::move(c.item));
            }
        }
    } else {
        std::vector<IndexItem> merged;
        merged.reserve(items.size() + changes.size());
        auto it = items.begin();
        for (auto& c : changes) {
            while (it != items.end() && it->rid < c.item.rid)
                merged.push_back(std::move(*it++));
            if (it != items.end() && it->rid == c.item.rid) ++it; // replaced, or deleted
            if (!c.gone) merged.push_back(std::move(c.item));
        }
        std::move(it, items.end(), std::back_inserter(merged));
        items = std::move(merged);
    }
    conn.activityIndexSeq = last;
    return true;
}

} // namespace

// ---- ExceptionList ----

ExceptionList::ExceptionList(std::shared_ptr<detail::Connection> conn, long long rid,
                             std::vector<double> days)
    : conn_(std::move(conn)), rid_(rid), days_(std::move(days)) {}

ExceptionList::ExceptionList(std::shared_ptr<detail::Connection> conn, long long rid)
    : conn_(std::move(conn)), rid_(rid) {
    auto st = Live(conn_).Prepare("SELECT day FROM activity_exception WHERE acty = ?1 ORDER BY day");
    st.Bind(1, rid_);
    while (st.Step())
        days_.push_back(st.Double(0));
}

void ExceptionList::Add(rt::DateTime date) {
    const double day = date.DatePart().Value();
    Live(conn_)
        .Prepare("INSERT OR IGNORE INTO activity_exception(acty, day) VALUES(?1, ?2)")
        .Bind(1, rid_)
        .Bind(2, day)
        .Run();
    auto it = std::lower_bound(days_.begin(), days_.end(), day);
    if (it == days_.end() || *it != day) days_.insert(it, day);
}

void ExceptionList::Remove(rt::DateTime date) {
    const double day = date.DatePart().Value();
    Live(conn_)
        .Prepare("DELETE FROM activity_exception WHERE acty = ?1 AND day = ?2")
        .Bind(1, rid_)
        .Bind(2, day)
        .Run();
    days_.erase(std::remove(days_.begin(), days_.end(), day), days_.end());
}

rt::DateTime ExceptionList::value(int i) const {
    rt::CheckIndex(i, 1, Count());
    return rt::DateTime(days_[static_cast<size_t>(i - 1)]);
}

// ---- ActivityTable ----

ActivityTable::ActivityTable(std::shared_ptr<detail::Connection> conn)
    : conn_(std::move(conn)), cursor_([this] { return LoadList(); }) {
    detail::RegisterDateTimeVariant();
}

// The list. Under a date scope: the scope's candidates read whole through the indexes on the
// start, in one snapshot. Otherwise: the index of every activity, brought up to date when this or
// another connection has changed the file since (from the change log, or read whole where the
// log cannot tell). The filters decide here.
std::vector<ActivityTable::Entry> ActivityTable::LoadList() {
    auto& conn = Live(conn_);
    if (filters_.scope) return LoadScopedList(conn);
    const auto generation = conn.Generation();
    if (!conn.activityIndex || conn.activityIndexGeneration != generation) {
        // Inside this connection's own write the index sees what a rollback may take back: it
        // serves this list only, and the next one reads it whole again. A read transaction
        // held around many reads is no such write.
        const bool writing = conn.Writing();
        detail::ReadTransaction snapshot(conn);
        if (writing || !conn.activityIndex || conn.activityIndexSeq < 0 || !ApplyChanges(conn))
            ReadWholeIndex(conn);
        conn.activityIndexGeneration = writing ? kNoGeneration : generation;
        if (writing) conn.activityIndexSeq = -1;
    }
    std::vector<Entry> list;
    list.reserve(conn.activityIndex->items.size());
    for (const auto& it : conn.activityIndex->items) {
        if (filters_.Passes(it))
            list.push_back(Entry{it.rid, it.uid, it.created, nullptr, nullptr, it.recType, false});
    }
    return list;
}

// What this list lets through is noted for the quick refresh's search, which then follows the
// change log from here.
std::vector<ActivityTable::Entry> ActivityTable::LoadScopedList(Connection& conn) {
    detail::ReadTransaction snapshot(conn);
    // Inside the caller's snapshot the series' records can wait: they are read in it if needed.
    const bool held = !snapshot.Own() && !conn.Writing();
    std::vector<Entry> list;
    std::vector<IndexItem> narrowed;
    // The entries and items of a list read whole, or kept from before: one copy, shared by the
    // lists of the same snapshot and the kept list; the cursor has its own entries.
    std::shared_ptr<const detail::ScopedListing> shared;
    // A list of the same snapshot whose filters let through all this one does (the series scan
    // after the full load's walk) serves without reading the file again.
    const auto& kept = conn.scopedRows;
    if (held && kept && kept->serial == conn.readSerial && filters_ == kept->filters) {
        // The same list again: its entries, without a second copy of what the filters test.
        shared = kept->listing;
        list = shared->Entries();
    } else if (held && kept && kept->serial == conn.readSerial && filters_.Within(kept->filters)) {
        const auto& from = *kept->listing;
        size_t passing = 0;
        for (const IndexItem& it : from.items)
            passing += filters_.Passes(it) ? 1 : 0;
        list.reserve(passing);
        narrowed.reserve(passing);
        for (size_t i = 0; i < from.items.size(); ++i) {
            if (!filters_.Passes(from.items[i])) continue;
            list.push_back(from.EntryAt(i));
            narrowed.push_back(from.items[i]);
        }
    } else if (keptList_ && !conn.Writing() && keptList_->held == held && keptList_->filters == filters_ &&
               keptList_->generation == conn.Generation()) {
        // Nobody has written since the same list was read: the records are those read then.
        shared = keptList_->listing;
        list = shared->Entries();
        if (const auto& series = keptList_->series) {
            series->serial = conn.readSerial;
            lastSeries_ = series;
        }
        if (held)
            conn.scopedRows =
                std::make_shared<detail::ScopedRows>(detail::ScopedRows{conn.readSerial, filters_, shared});
    } else {
        // What the lists before held goes first: at a large scale a week's records are megabytes.
        const bool wanted = lastSeries_ && lastSeries_->asked;
        std::shared_ptr<detail::ScopedSeries> earlierSeries;
        if (lastSeries_ && lastSeries_->rows) earlierSeries = std::move(lastSeries_);
        keptList_.reset();
        lastSeries_.reset();
        conn.scopedRows.reset();
        // Whole records, allocated together; the entries share them.
        auto store = std::make_shared<detail::RowStore>();
        auto& rows = store->rows;
        rows.reserve(scopedRowsRead_ + scopedRowsRead_ / 4);
        RepeatedTexts repeated;
        const auto scope = *filters_.scope;
        const auto readRows = [&](const char* sql) {
            auto st = conn.Prepare(sql);
            st.Bind(1, scope.first).Bind(2, scope.second);
            if (sql == kSelectScopedSingles)
                st.Bind(3, filters_.hiddenTypes)
                    .Bind(4, filters_.hiddenPriorities)
                    .Bind(5, filters_.hideCleared ? 1 : 0);
            while (st.Step()) {
                Row& r = rows.emplace_back();
                ReadNumbers(st, r);
                if (!filters_.Passes(ItemOfRow(r))) {
                    rows.pop_back();
                    continue;
                }
                store->KeepTexts(st, r, repeated, true);
            }
        };
        readRows(kSelectScopedSingles);
        std::shared_ptr<detail::ScopedSeries> series;
        std::vector<IndexItem> seriesItems;
        if (held) {
            // Where the table's last list had its series' records asked for (the load expands
            // them), this one reads them at once instead of what it holds of them first.
            series = std::make_shared<detail::ScopedSeries>(detail::ScopedSeries{conn.readSerial,
                                                                                 *filters_.scope,
                                                                                 nullptr,
                                                                                 {},
                                                                                 {},
                                                                                 false,
                                                                                 {-1, -1},
                                                                                 std::move(earlierSeries)});
            lastSeries_ = series;
            if (wanted && series->Read(conn)) {
                for (const auto& [rid, at] : series->byRid) {
                    const Row& r = series->rows->rows[at];
                    MakeTexts(r, kUidText, conn.idTexts);
                    IndexItem it = ItemOfRow(r);
                    if (filters_.Passes(it)) seriesItems.push_back(std::move(it));
                }
            } else {
                auto st = conn.Prepare(kSelectScopedSeriesItems);
                st.Bind(1, scope.first).Bind(2, scope.second);
                while (st.Step()) {
                    IndexItem it = ItemOf(st);
                    if (filters_.Passes(it)) seriesItems.push_back(std::move(it));
                }
            }
        } else {
            readRows(kSelectScopedSeriesWhole);
        }
        scopedRowsRead_ = rows.size();
        std::vector<IndexItem> listed;
        listed.reserve(rows.size() + seriesItems.size());
        list.reserve(listed.capacity());
        for (const Row& r : rows) {
            listed.push_back(ItemOfRow(r));
            list.push_back(Entry{r.rid, r.uid, r.created, std::shared_ptr<const Row>(store, &r), nullptr,
                                 r.recType, false});
        }
        for (IndexItem& it : seriesItems) {
            list.push_back(Entry{it.rid, it.uid, it.created, nullptr, series, it.recType, false});
            listed.push_back(std::move(it));
        }
        // Table order; the items follow their entries.
        std::vector<unsigned> order(list.size());
        for (unsigned i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](unsigned a, unsigned b) { return list[a].rid < list[b].rid; });
        // Put in that order where they are, cycle by cycle, rather than into copies of both.
        for (unsigned i = 0; i < order.size(); ++i) {
            if (order[i] == i) continue;
            Entry entry = std::move(list[i]);
            IndexItem item = std::move(listed[i]);
            unsigned to = i;
            while (order[to] != i) {
                const unsigned from = order[to];
                list[to] = std::move(list[from]);
                listed[to] = std::move(listed[from]);
                order[to] = to;
                to = from;
            }
            list[to] = std::move(entry);
            listed[to] = std::move(item);
            order[to] = to;
        }
        std::vector<std::uint32_t> rowOf;
        rowOf.reserve(list.size());
        for (const Entry& e : list)
            rowOf.push_back(e.full ? static_cast<std::uint32_t>(e.full.get() - rows.data())
                                   : detail::ScopedListing::kInSeries);
        shared = std::make_shared<const detail::ScopedListing>(
            detail::ScopedListing{std::move(listed), std::move(rowOf), store, series});
        if (held)
            conn.scopedRows =
                std::make_shared<detail::ScopedRows>(detail::ScopedRows{conn.readSerial, filters_, shared});
        if (!conn.Writing()) keptList_ = KeptList{conn.Generation(), filters_, held, shared, series};
    }
    const std::vector<IndexItem>& listed = shared ? shared->items : narrowed;
    auto& sets = Memberships(conn);
    // The lists of one snapshot together are the ones the quick refresh's search may be told of.
    if (lists_.serial != conn.readSerial) lists_ = {conn.readSerial, {}};
    if (conn.Writing()) {
        sets.Clear();
        lists_.seeds.clear();
    } else if (const long long seed = sets.Seed(conn, filters_, listed)) {
        lists_.seeds.push_back(seed);
    }
    return list;
}

bool detail::ScopedSeries::Read(Connection& conn) {
    if (rows) return true;
    const std::shared_ptr<ScopedSeries> earlier = std::move(before);
    if (!conn.InReadSnapshot(serial)) return false;
    auto read = std::make_shared<RowStore>();
    RepeatedTexts repeated;
    generation = conn.Generation();
    // Most series that reach one week reach the next too: those read for the week before are
    // taken from it while nobody has written since, and only the others are read.
    bool taken = false;
    if (earlier && earlier->rows && earlier->generation == generation) {
        // Where nobody else holds the records before (the lists that handed them out are gone),
        // they are kept where they are and the others dropped, rather than copied: two weeks'
        // records at once are megabytes at a large scale.
        const RowStore& from = *earlier->rows;
        const bool own = earlier.use_count() == 1 && earlier->rows.use_count() == 1;
        std::vector<bool> kept;
        if (own) {
            read = earlier->rows;
            kept.assign(from.rows.size(), false);
        } else {
            // Room for those taken and for as many others as are read one by one (see below).
            read->rows.reserve(from.rows.size() + from.rows.size() / 8 + 16);
        }
        size_t matched = 0;
        std::vector<long long> missing;
        auto st = conn.Prepare(kSelectScopedSeriesRids);
        st.Bind(1, scope.first).Bind(2, scope.second);
        while (st.Step()) {
            const long long rid = st.Int64(0);
            const auto it = std::lower_bound(earlier->byRid.begin(), earlier->byRid.end(),
                                             std::make_pair(rid, size_t{0}));
            if (it == earlier->byRid.end() || it->first != rid) {
                missing.push_back(rid);
                continue;
            }
            ++matched;
            if (own) {
                kept[it->second] = true;
            } else {
                byRid.emplace_back(rid, read->rows.size());
                read->Take(from.rows[it->second]);
            }
            for (auto e = std::lower_bound(earlier->exceptions.begin(), earlier->exceptions.end(),
                                           std::make_pair(rid, -HUGE_VAL));
                 e != earlier->exceptions.end() && e->first == rid; ++e)
                exceptions.push_back(*e);
        }
        // Each one missing costs a statement or two: past a few, one pass over them all is cheaper.
        taken = missing.size() <= matched / 8;
        if (taken && own) {
            auto& rows = read->rows;
            size_t to = 0;
            for (size_t i = 0; i < rows.size(); ++i) {
                if (!kept[i]) continue;
                if (to != i) rows[to] = std::move(rows[i]);
                byRid.emplace_back(rows[to].rid, to);
                ++to;
            }
            read->dropped += rows.size() - to;
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(to), rows.end());
            rows.reserve(to + missing.size());
            // The bytes of the texts of those dropped go once they are a quarter of those kept.
            if (read->dropped * 4 > rows.size()) {
                StoredTexts texts;
                for (auto& r : rows)
                    if (r.pending) r.stored = texts.Keep(r.stored);
                read->texts = std::move(texts);
                read->dropped = 0;
            }
        }
        if (taken) {
            for (const long long rid : missing) {
                auto row = conn.Prepare(kSelectByRid);
                row.Bind(1, rid);
                if (!row.Step()) continue;
                byRid.emplace_back(rid, read->rows.size());
                read->Add(row, repeated, false);
                auto days = conn.Prepare(kSelectExceptionDays);
                days.Bind(1, rid);
                while (days.Step())
                    exceptions.emplace_back(rid, days.Double(0));
            }
        } else {
            read = std::make_shared<RowStore>();
            byRid.clear();
            exceptions.clear();
        }
    }
    if (!taken) {
        auto st = conn.Prepare(kSelectScopedSeries);
        st.Bind(1, scope.first).Bind(2, scope.second);
        while (st.Step()) {
            const long long rid = st.Int64(0);
            if (read->rows.empty() || read->rows.back().rid != rid) {
                byRid.emplace_back(rid, read->rows.size());
                read->Add(st, repeated, false);
            }
            if (!st.IsNull(kScopedSeriesDay)) exceptions.emplace_back(rid, st.Double(kScopedSeriesDay));
        }
    }
    // A record's rows come together; should one come back later, it is the same record.
    std::sort(byRid.begin(), byRid.end());
    byRid.erase(std::unique(byRid.begin(), byRid.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                byRid.end());
    std::sort(exceptions.begin(), exceptions.end());
    exceptions.erase(std::unique(exceptions.begin(), exceptions.end()), exceptions.end());
    rows = std::move(read);
    return true;
}

std::shared_ptr<const ActivityTable::Row> detail::ScopedSeries::Row(Connection& conn, long long rid) {
    asked = true;
    if (!Read(conn)) return nullptr;
    const auto it = std::lower_bound(byRid.begin(), byRid.end(), std::make_pair(rid, size_t{0}));
    if (it == byRid.end() || it->first != rid) return nullptr;
    return std::shared_ptr<const ActivityTable::Row>(rows, &rows->rows[it->second]);
}

std::optional<std::vector<double>> detail::ScopedSeries::ExceptionDays(Connection& conn, long long rid) {
    asked = true;
    if (!conn.InReadSnapshot(serial) || !Read(conn)) return std::nullopt;
    auto it = std::lower_bound(exceptions.begin(), exceptions.end(), std::make_pair(rid, -HUGE_VAL));
    std::vector<double> days;
    for (; it != exceptions.end() && it->first == rid; ++it)
        days.push_back(it->second);
    return days;
}

detail::ActivityMemberships& ActivityTable::Memberships(Connection& conn) {
    if (!conn.activityMemberships) conn.activityMemberships = std::make_shared<detail::ActivityMemberships>();
    return *conn.activityMemberships;
}

ActivityTable::NewAndGone ActivityTable::FindNew(rt::DateTime since, const QString& known,
                                                 bool knownFromLists) {
    auto& conn = Live(conn_);
    detail::ReadTransaction snapshot(conn);
    auto& sets = Memberships(conn);
    sets.Follow(conn);
    sets.Use(conn, filters_);
    NewAndGone found;
    found.gone = sets.NotListed(conn, known, knownFromLists ? lists_.seeds : std::vector<long long>{});

    std::vector<IndexItem> created;
    auto st = conn.Prepare(kSelectCreatedAfter);
    st.Bind(1, since.Value());
    while (st.Step()) {
        IndexItem it = ItemOf(st);
        if (filters_.Passes(it)) created.push_back(std::move(it));
    }
    std::sort(created.begin(), created.end(),
              [](const IndexItem& a, const IndexItem& b) { return a.rid < b.rid; });
    for (const IndexItem& it : created)
        found.created << it.uid;
    // Inside this connection's own write what was learnt may be rolled back.
    if (conn.Writing()) sets.Clear();
    return found;
}

std::optional<ActivityTable::Row> ActivityTable::Fetch(const char* sql, const QString* uid, long long rid) {
    auto st = Live(conn_).Prepare(sql);
    if (uid)
        st.Bind(1, *uid);
    else
        st.Bind(1, rid);
    if (!st.Step()) return std::nullopt;
    return ReadRow(st);
}

void ActivityTable::Reset() {
    CancelEdit();
    cursor_.Reset();
}

bool ActivityTable::Goto(const QString& id) {
    CancelEdit();
    Live(conn_);
    if (auto row = Fetch(kSelectByUid, &id, 0)) {
        cursor_.StandOn(EntryOf(std::move(*row)));
        return true;
    }
    cursor_.SetEOF();
    return false;
}

void ActivityTable::MoveFirst() {
    CancelEdit();
    Live(conn_);
    cursor_.MoveFirst();
}

void ActivityTable::MoveNext() {
    CancelEdit();
    Live(conn_);
    cursor_.MoveNext();
}

bool ActivityTable::isEOF() {
    Live(conn_);
    return cursor_.IsEOF();
}

void ActivityTable::Rebuild() {
    Reset();
}

void ActivityTable::SetDateScope(rt::DateTime from, rt::DateTime to) {
    filters_.scope = std::make_pair(from.DatePart().Value(), to.DatePart().Value() + 1.0);
    Reset();
}

void ActivityTable::ClearDateScope() {
    filters_.scope.reset();
    Reset();
}

void ActivityTable::SetTypeFilter(int type) {
    filters_.hiddenTypes |= 1 << detail::ToInt(type, actyCall, actyTodo);
    Reset();
}

void ActivityTable::ClearTypeFilter() {
    filters_.hiddenTypes = 0;
    Reset();
}

void ActivityTable::SetPriorityFilter(int priority) {
    filters_.hiddenPriorities |= 1 << detail::ToInt(priority, priHigh, priLow);
    Reset();
}

void ActivityTable::ClearPriorityFilter() {
    filters_.hiddenPriorities = 0;
    Reset();
}

void ActivityTable::SetClearedFilter() {
    filters_.hideCleared = true;
    Reset();
}

void ActivityTable::ClearClearedFilter() {
    filters_.hideCleared = false;
    Reset();
}

ActivityTable::Entry ActivityTable::EntryOf(Row row) {
    Entry e{row.rid, row.uid, row.created, nullptr, nullptr, row.recType, false};
    e.full = std::make_shared<const Row>(std::move(row));
    return e;
}

const ActivityTable::Row* ActivityTable::Full(Entry& e) {
    if (!e.full && !e.gone && e.series) e.full = e.series->Row(Live(conn_), e.rid);
    if (!e.full && !e.gone) {
        if (auto row = Fetch(kSelectByRid, nullptr, e.rid))
            e.full = std::make_shared<const Row>(std::move(*row));
        else
            e.gone = true;
    }
    return e.full.get();
}

const ActivityTable::Row* ActivityTable::Current() {
    Live(conn_);
    if (mode_ != Mode::None) return &edit_;
    Entry* e = cursor_.Current();
    return e ? Full(*e) : nullptr;
}

const ActivityTable::Row& ActivityTable::CurrentOrRaise() {
    const Row* r = Current();
    if (!r) detail::RaiseNoCurrentRecord();
    return *r;
}

// The cursor stands on the record as it now is in the database.
void ActivityTable::StandOnFresh(long long rid) {
    if (auto fresh = Fetch(kSelectByRid, nullptr, rid)) cursor_.StandOn(EntryOf(std::move(*fresh)));
}

QVariant ActivityTable::Read(const Row& r, int field, detail::IdTexts* ids) {
    const auto made = [&](std::uint8_t text) -> const Row& {
        if (ids && (r.pending & text)) MakeTexts(r, text, *ids);
        return r;
    };
    switch (field) {
    case fldActyID:
        return made(kUidText).uid;
    case fldActyCreated:
        return QVariant::fromValue(rt::DateTime(r.created));
    case fldActyAlarm:
        return r.alarm;
    case fldActyType:
        return r.type;
    case fldActyPriority:
        return r.priority;
    case fldActyRegarding:
        return made(kRegardingText).regarding;
    case fldActyStart:
        return QVariant::fromValue(rt::DateTime(r.start));
    case fldActyEnd:
        return QVariant::fromValue(rt::DateTime(r.end));
    case fldActyDuration:
        // A Long as ACT! gives it; a number beyond one stays whole, for the reader to refuse.
        if (r.duration >= std::numeric_limits<int>::min() && r.duration <= std::numeric_limits<int>::max())
            return static_cast<int>(r.duration);
        return r.duration;
    case fldActyLeadTime:
        return r.leadTime;
    case fldActyPrivate:
        return r.priv;
    case fldActyColor:
        return r.color;
    case fldActyScheduledFor:
        return r.scheduledFor;
    case fldActyGroup:
        return r.group;
    case fldActyContact:
        return made(kContactText).contact;
    case fldActyCleared:
        return r.cleared;
    case fldActyDetails:
        return made(kDetailsText).details;
    case fldActyContactCount:
        return r.contactCount;
    case fldActySeriesLength:
        return static_cast<int>(std::llround((r.end - r.start) * 1440.0));
    case fldActyDay:
        return QVariant::fromValue(rt::DateTime(r.start).DatePart());
    default:
        detail::RaiseNoField("Activity", field);
    }
}

QVariant ActivityTable::Data(int field) {
    static const Row empty;
    auto& conn = Live(conn_);
    if (mode_ != Mode::None) return Read(edit_, field);
    Entry* e = cursor_.Current();
    // The list answers the two fields that a walk over every record reads.
    if (e && field == fldActyID) return e->uid;
    if (e && field == fldActyCreated) return QVariant::fromValue(rt::DateTime(e->created));
    const Row* r = e ? Full(*e) : nullptr;
    if (!r) {
        Read(empty, field); // an unknown field raises here too
        return QVariant();
    }
    return Read(*r, field, &conn.idTexts);
}

QVariant ActivityTable::Data(const QString& field) {
    return Data(static_cast<int>(rt::CLng(field)));
}

ActivityTable::Row& ActivityTable::Pending() {
    Live(conn_);
    if (mode_ == Mode::None) detail::RaiseNotEditing();
    return edit_;
}

void ActivityTable::SetData(int field, const QVariant& value) {
    static const Row empty;
    Read(empty, field); // unknown fields raise before anything else
    Row& r = Pending();
    switch (field) {
    case fldActyAlarm:
        r.alarm = detail::ToInt(value, 0, 1);
        break;
    case fldActyType:
        r.type = detail::ToInt(value, actyCall, actyTodo);
        break;
    case fldActyPriority:
        r.priority = detail::ToInt(value, priHigh, priLow);
        break;
    case fldActyRegarding:
        r.regarding = detail::ToText(value);
        break;
    case fldActyStart:
        r.start = detail::ToDate(value).Value();
        break;
    case fldActyEnd:
        r.end = detail::ToDate(value).Value();
        break;
    case fldActyDuration:
        r.duration = detail::ToInt(value, 0, 32767);
        break;
    case fldActyLeadTime:
        r.leadTime = detail::ToInt(value, -32768, 32767);
        break;
    case fldActyPrivate:
        r.priv = detail::ToInt(value, 0, 1);
        break;
    case fldActyColor:
        r.color = detail::ToInt(value, INT32_MIN, INT32_MAX);
        break;
    case fldActyScheduledFor:
        r.scheduledFor = detail::ToText(value);
        break;
    case fldActyGroup:
        r.group = detail::ToText(value);
        break;
    case fldActyContact:
        r.contact = detail::ToText(value);
        break;
    case fldActyCleared:
        r.cleared = detail::ToInt(value, INT32_MIN, INT32_MAX) != 0 ? 1 : 0;
        break;
    case fldActyDetails:
        r.details = detail::ToText(value);
        break;
    default:
        detail::RaiseReadOnly(field);
    }
    written_[field] = true;
}

void ActivityTable::Edit() {
    CancelEdit();
    const Row& current = CurrentOrRaise();
    MakeTexts(current, kEveryText, Live(conn_).idTexts);
    edit_ = current;
    edit_.stored = nullptr; // the list's bytes are not the edit's
    mode_ = Mode::Edit;
    written_.clear();
    recurrenceWritten_ = false;
    recurringChangeMode_ = true;
}

void ActivityTable::Add() {
    auto& conn = Live(conn_);
    edit_ = Row{};
    // A new activity starts now, to the minute, unless its start is written.
    const double now = conn.Stamp().Value();
    edit_.start = std::floor(now * 1440.0 + 1e-7) / 1440.0;
    mode_ = Mode::Add;
    written_.clear();
    recurrenceWritten_ = false;
    addContacts_.clear();
    recurringChangeMode_ = true;
}

QString ActivityTable::Update() {
    Row& pending = Pending();
    auto& conn = Live(conn_);
    Row row;
    {
        Transaction tx(conn);
        if (mode_ == Mode::Add) {
            row = pending;
            if (!written_.count(fldActyEnd)) row.end = row.start + row.duration / 1440.0;
            NormalizeRecurrence(row);
            row.created = conn.Stamp().Value();
            row.uid = conn.NewUniqueId("SELECT 1 FROM activity WHERE uid = ?1");
            auto ins = conn.Prepare("INSERT INTO activity(uid, alarm, type, priority, regarding, start, "
                                    "end_at, duration, lead_time, private,"
                                    " color, scheduled_for, grp, cleared, details, rec_type, rec_freq, "
                                    "rec_until, rec_dow, rec_dom, rec_wom,"
                                    " created, edited)"
                                    " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                                    "?15, ?16, ?17, ?18, ?19, ?20, ?21,"
                                    " ?22, ?22)");
            ins.Bind(1, row.uid);
            BindValues(ins, row);
            ins.Bind(22, row.created);
            ins.Run();
            row.rid = conn.LastInsertRowId();
            QStringList contacts = addContacts_;
            if (written_.count(fldActyContact)) {
                contacts.removeAll(row.contact);
                if (!row.contact.isEmpty()) contacts.prepend(row.contact);
            }
            WriteContacts(row.rid, contacts, true);
        } else {
            auto fresh = Fetch(kSelectByRid, nullptr, pending.rid);
            if (!fresh) throw rt::RuntimeError(3167, QStringLiteral("Record is deleted."));
            row = *fresh;
            for (const auto& [field, on] : written_)
                CopyField(row, pending, field);
            if (recurrenceWritten_) CopyRecurrence(row, pending);
            NormalizeRecurrence(row);
            auto upd = conn.Prepare(
                "UPDATE activity SET alarm = ?2, type = ?3, priority = ?4, regarding = ?5, start = ?6, "
                "end_at = ?7,"
                " duration = ?8, lead_time = ?9, private = ?10, color = ?11, scheduled_for = ?12, grp = ?13,"
                " cleared = ?14, details = ?15, rec_type = ?16, rec_freq = ?17, rec_until = ?18, rec_dow = "
                "?19,"
                " rec_dom = ?20, rec_wom = ?21, edited = ?22 WHERE rid = ?1");
            upd.Bind(1, row.rid);
            BindValues(upd, row);
            upd.Bind(22, conn.Stamp().Value());
            upd.Run();
            if (written_.count(fldActyContact)) {
                QStringList contacts = ReadContacts(conn, row.rid);
                if (contacts.isEmpty())
                    contacts << pending.contact;
                else
                    contacts[0] = pending.contact;
                if (pending.contact.isEmpty()) contacts.removeFirst();
                WriteContacts(row.rid, contacts, true);
            }
        }
        tx.Commit();
    }
    mode_ = Mode::None;
    StandOnFresh(row.rid);
    return row.uid;
}

void ActivityTable::Delete() {
    if (mode_ == Mode::Add) detail::RaiseNoCurrentRecord();
    CancelEdit();
    const Row& r = CurrentOrRaise();
    Live(conn_).Prepare("DELETE FROM activity WHERE rid = ?1").Bind(1, r.rid).Run();
    cursor_.MarkDeleted();
}

// Writes the contact list of a record (replacing it, or appending to it) and the first-contact
// and count columns that the list derives.
void ActivityTable::WriteContacts(long long rid, const QStringList& ids, bool replace) {
    auto& conn = Live(conn_);
    Transaction tx(conn);
    QStringList have;
    if (replace)
        conn.Prepare("DELETE FROM activity_contact WHERE acty = ?1").Bind(1, rid).Run();
    else
        have = ReadContacts(conn, rid);
    for (const QString& id : ids) {
        if (id.isEmpty() || have.contains(id)) continue;
        conn.Prepare("INSERT INTO activity_contact(acty, pos, contact) VALUES(?1, ?2, ?3)")
            .Bind(1, rid)
            .Bind(2, static_cast<long long>(have.size()))
            .Bind(3, id)
            .Run();
        have << id;
    }
    conn.Prepare("UPDATE activity SET contact = COALESCE((SELECT contact FROM activity_contact WHERE acty = "
                 "?1 ORDER BY pos"
                 " LIMIT 1), ''), contact_count = (SELECT COUNT(*) FROM activity_contact WHERE acty = ?1) "
                 "WHERE rid = ?1")
        .Bind(1, rid)
        .Run();
    tx.Commit();
}

// ---- Recurrence ----

bool ActivityTable::isRecurring() {
    return recurringType() != recurNone;
}

int ActivityTable::recurringType() {
    Live(conn_);
    if (mode_ != Mode::None) return edit_.recType;
    const Entry* e = cursor_.Current();
    return e ? e->recType : recurNone;
}

int ActivityTable::GetRecurringFrequency() {
    const Row* r = Current();
    return r && r->recType != recurNone ? r->recFreq : 0;
}

rt::DateTime ActivityTable::GetRecurringUntilDate() {
    const Row* r = Current();
    if (!r) return rt::DateTime();
    if (r->recType == recurNone) return rt::DateTime(r->start).DatePart();
    return r->recUntil == 0 ? kOpenEndedUntil : rt::DateTime(r->recUntil);
}

int ActivityTable::GetDaysOfWeekBits() {
    const Row* r = Current();
    return r ? r->recDow : 0;
}

int ActivityTable::GetDaysOfMonthBits() {
    const Row* r = Current();
    return r ? r->recDom : 0;
}

int ActivityTable::GetWeeksOfMonthBits() {
    const Row* r = Current();
    return r ? r->recWom : 0;
}

void ActivityTable::SetRecurringType(int type) {
    Row& r = Pending();
    r.recType = detail::ToInt(type, recurNone, recurMonthly);
    if (r.recFreq < 1) r.recFreq = 1;
    recurrenceWritten_ = true;
}

void ActivityTable::SetRecurringFrequency(int frequency) {
    Row& r = Pending();
    r.recFreq = detail::ToInt(frequency, 1, 32767);
    recurrenceWritten_ = true;
}

void ActivityTable::SetRecurringUntilDate(rt::DateTime until) {
    Row& r = Pending();
    r.recUntil = until >= kOpenEndedUntil ? 0.0 : until.DatePart().Value();
    recurrenceWritten_ = true;
}

void ActivityTable::SetDaysOfWeekBits(int bits) {
    Pending().recDow = detail::ToInt(bits, 0, 0x7f);
    recurrenceWritten_ = true;
}

void ActivityTable::SetDaysOfMonthBits(int bits) {
    Pending().recDom = detail::ToInt(bits, 0, 0x7fffffff);
    recurrenceWritten_ = true;
}

void ActivityTable::SetWeeksOfMonthBits(int bits) {
    Pending().recWom = detail::ToInt(bits, 0, 0x1f);
    recurrenceWritten_ = true;
}

std::shared_ptr<ExceptionList> ActivityTable::ExceptionInfo() {
    if (mode_ == Mode::Add) detail::RaiseNoCurrentRecord();
    const long long rid = CurrentOrRaise().rid;
    // A series of a list read in this snapshot: its dates come with those of the list's others.
    if (const Entry* e = mode_ == Mode::None ? cursor_.Current() : nullptr; e && e->series) {
        if (auto days = e->series->ExceptionDays(Live(conn_), rid))
            return std::shared_ptr<ExceptionList>(new ExceptionList(conn_, rid, std::move(*days)));
    }
    return std::make_shared<ExceptionList>(conn_, rid);
}

// ---- Scheduled-with contacts ----

QString ActivityTable::FirstScheduledWith() {
    const Row* r = Current();
    withPos_ = 0;
    withList_.clear();
    withRid_ = 0;
    if (!r) return QString();
    if (mode_ == Mode::Add) {
        withList_ = addContacts_;
    } else {
        withRid_ = r->rid;
        withList_ = ReadContacts(Live(conn_), r->rid);
    }
    return NextScheduledWith();
}

QString ActivityTable::NextScheduledWith() {
    if (withPos_ >= withList_.size()) return QString();
    return withList_[withPos_++];
}

void ActivityTable::FirstScheduledWith(const QString& contactId) {
    if (mode_ == Mode::Add) {
        addContacts_.clear();
        if (!contactId.isEmpty()) addContacts_ << contactId;
        return;
    }
    const long long rid = CurrentOrRaise().rid;
    WriteContacts(rid, QStringList{contactId}, true);
    AfterContactsWritten(rid);
}

void ActivityTable::NextScheduledWith(const QString& contactId) {
    if (mode_ == Mode::Add) {
        if (!contactId.isEmpty() && !addContacts_.contains(contactId)) addContacts_ << contactId;
        return;
    }
    if (contactId.isEmpty()) return;
    const long long rid = CurrentOrRaise().rid;
    WriteContacts(rid, QStringList{contactId}, false);
    AfterContactsWritten(rid);
}

// The first contact and the count are fields of the record: the cursor and a pending edit see
// the new ones.
void ActivityTable::AfterContactsWritten(long long rid) {
    StandOnFresh(rid);
    if (mode_ == Mode::Edit) {
        if (auto fresh = Fetch(kSelectByRid, nullptr, rid)) {
            edit_.contact = fresh->contact;
            edit_.contactCount = fresh->contactCount;
        }
    }
}

} // namespace act
