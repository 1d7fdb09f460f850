#pragma once
// ACT!'s activity table: a cursor over the activities with ACT!'s filters and date scope, field
// access by number, writes between Edit/Add and Update, the recurrence members, the exception
// dates of a series and the scheduled-with contacts.
//
// Reading: Data(n) gives a QVariant holding QString (IDs, texts), int (codes, minutes, colour)
// or rt::DateTime (fields 3, 28, 29, 200). A date-time converts to text with rt::CStr through
// QVariant::toString(), so IsDate/CDate read it back; value<rt::DateTime>() keeps the
// milliseconds. Where the cursor stands on no record (past the end, after a missed Goto, on a
// deleted record) every known field reads as an empty QVariant, so "Data(fldActyID) equals the
// ID" is simply false there. A field number the table does not have raises error 5.
//
// Order and list: records come in table order (the order they were added). Rebuild and every
// filter or scope change make a new list the next time the cursor is used, and the cursor then
// stands on the first record that passes; MoveFirst keeps the list. Under a date scope the list
// reads its records whole, in one snapshot, through the indexes on the start. Inside a snapshot
// the caller holds (ActDatabase::ReadSnapshot) the list reads of its series no more than what it
// holds of every record: their whole records, all of them at once, when one is first needed in
// that snapshot (a walk over the single activities never needs them; where the table's list
// before needed them, with the list), and where none was needed before the snapshot ended, each
// as it then is (as without a scope). Without a scope it
// holds each record's ID, created stamp and recurrence kind, kept per connection: when this or
// another program has changed the file since, only the records the file's change log names are
// read again; the other fields of a record are read, once, when the cursor first needs them
// there. Goto(ID) reads its record afresh and finds any record of the table, also one the
// filters or the scope hide; on a miss the cursor goes past the end.
//
// Date scope: a single activity passes when the day of its start lies from the day of `from` to
// the day of `to`, both included. A recurring series passes when it can have an occurrence in
// that range: it starts on or before the day of `to` and its until date is on or after the day
// of `from`, however long ago it started.
#include "platform/act/FieldNumbers.h"
#include "platform/act/detail/ActivityFilters.h"
#include "platform/act/detail/Cursor.h"
#include "platform/runtime/DateTime.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace act {

namespace detail {
class Connection;
class ActivityMemberships;
struct ScopedSeries;
struct RowStore;
class IdTexts;
struct ScopedListing;
} // namespace detail

// The until date reported for a series without an end date: 31 Dec 9999.
inline constexpr rt::DateTime kOpenEndedUntil{2958465.0};

// The exception dates of one series (ExceptionInfo): a snapshot taken when it was obtained,
// kept in step with its own Add and Remove, which write to the database at once.
class ExceptionList {
public:
    ExceptionList(std::shared_ptr<detail::Connection> conn, long long rid);
    void Add(rt::DateTime date);    // by day; a day already listed stays listed once
    void Remove(rt::DateTime date); // by day; a day not listed changes nothing
    int Count() const { return static_cast<int>(days_.size()); }
    rt::DateTime value(int i) const; // 1 to Count, in date order; raises Subscript out of range

private:
    friend class ActivityTable;
    // Days read before, in date order, in the snapshot the list is obtained in.
    ExceptionList(std::shared_ptr<detail::Connection> conn, long long rid, std::vector<double> days);

    std::shared_ptr<detail::Connection> conn_;
    long long rid_;
    std::vector<double> days_;
};

class ActivityTable {
public:
    explicit ActivityTable(std::shared_ptr<detail::Connection> conn);

    // Cursor
    bool Goto(const QString& id);
    void MoveFirst();
    void MoveNext();
    bool isEOF();

    // Filters (hiding what they name) and the date scope
    void Rebuild();
    void SetDateScope(rt::DateTime from, rt::DateTime to);
    void ClearDateScope();
    void SetTypeFilter(int type);
    void ClearTypeFilter();
    void SetPriorityFilter(int priority);
    void ClearPriorityFilter();
    void SetClearedFilter();
    void ClearClearedFilter();

    // Fields
    QVariant Data(int field);
    QVariant Data(const QString& field); // the field number as text
    void SetData(int field, const QVariant& value);

    // Writing: Edit or Add, then SetData and the recurrence setters, then Update, which returns
    // the record's ID and leaves the cursor on it. Moving the cursor cancels a pending edit.
    void Edit();
    void Add();
    QString Update();
    void Delete();

    // Recurrence of the current record (neutral values where there is none)
    bool isRecurring();
    int recurringType();
    int GetRecurringFrequency();
    rt::DateTime GetRecurringUntilDate(); // kOpenEndedUntil when open-ended
    int GetDaysOfWeekBits();              // weekday w (1 = Sunday) is bit w-1
    int GetDaysOfMonthBits();             // day d is bit d-1
    int GetWeeksOfMonthBits();            // week k (5 = the last) is bit k-1

    // Writing a series (between Edit/Add and Update). A weekly, monthly or days-of-month series
    // left without days takes them from its start. The frequency must be at least 1.
    void SetRecurringType(int type);
    void SetRecurringFrequency(int frequency);
    void SetRecurringUntilDate(rt::DateTime until); // kOpenEndedUntil or later: open-ended
    void SetDaysOfWeekBits(int bits);
    void SetDaysOfMonthBits(int bits);
    void SetWeeksOfMonthBits(int bits);

    // ACT!'s switch, True again at every Edit and Add, that Kalvendo turns off before it rewrites
    // a series. The stand-in keeps a series' exception dates through every Update whichever it
    // holds (another start day, pattern or until date too): each stands for an occurrence the
    // user moved or cleared, and one on a day the series no longer has does nothing.
    bool RecurringChangeMode() const { return recurringChangeMode_; }
    void SetRecurringChangeMode(bool on) { recurringChangeMode_ = on; }

    // ExceptionInfo of the current record; raises "No current record." where there is none.
    std::shared_ptr<ExceptionList> ExceptionInfo();

    // Scheduled-with contacts. Without argument: the first, then the next contact ID of the
    // current record, "" at the end. With an ID: the first call makes it the only contact (""
    // leaves none), each next call appends one (an ID already listed, or "", is ignored);
    // written at once, or at Update while a record is being added.
    QString FirstScheduledWith();
    QString NextScheduledWith();
    void FirstScheduledWith(const QString& contactId);
    void NextScheduledWith(const QString& contactId);

    // The quick refresh's search, in one snapshot: the IDs of the records this table lists (under
    // its filters and scope) that were created after `since`, in table order, and those of
    // `known` (12-character IDs run together, as 12-character pieces) that it does not list, in
    // their order. It follows the file's change log from one search (or scoped list) to the
    // next: when `known` goes on from the known IDs of the search before, only the records
    // changed meanwhile and the IDs added are looked at, so that its cost follows the changes,
    // not the size of the table nor the number of known IDs. `knownFromLists` vouches that every
    // known ID is that of a record listed by the scoped lists this table read last (in one
    // snapshot); a first search then follows the changes since them instead of looking at each
    // known ID. The cursor stays where it is.
    struct NewAndGone {
        QStringList created, gone;
    };
    NewAndGone FindNew(rt::DateTime since, const QString& known, bool knownFromLists = false);

    // A whole record.
    struct Row {
        // Eight-byte members first, then the texts, then the four-byte ones: no padding between.
        long long rid = 0;
        double created = 0;
        double start = 0, end = 0;
        // As stored, also where no Long holds it: never cut to another number that would be shown.
        long long duration = 0;
        double recUntil = 0; // 0: open-ended
        QString uid, regarding, scheduledFor, group, contact, details;
        // A record read with a list keeps some of its texts (the bits of `pending`: uid,
        // regarding, contact, details) as the file's bytes at `stored` until one is first asked
        // for: most are never asked for. The bytes belong to the list's store.
        const char* stored = nullptr;
        int alarm = 0, type = 0, priority = 1;
        int leadTime = 0, priv = 0, color = 0;
        int contactCount = 0, cleared = 0;
        int recType = 0, recFreq = 1;
        int recDow = 0, recDom = 0, recWom = 0;
        std::uint8_t pending = 0;
    };
    // A record of the cursor's list: what the list holds of every record (the ID and created
    // stamp that the quick refresh reads of all of them, and whether it recurs); the whole record
    // is read when a field beyond these is first asked for.
    struct Entry {
        long long rid = 0;
        QString uid;
        double created = 0;
        std::shared_ptr<const Row> full;
        // A series of a scoped list whose record is read with the list's other series.
        std::shared_ptr<detail::ScopedSeries> series;
        int recType = 0;   // last, with `gone`: a week's lists hold tens of thousands of entries
        bool gone = false; // deleted since the list was read
    };

private:
    enum class Mode { None, Edit, Add };
    std::vector<Entry> LoadList();
    std::vector<Entry> LoadScopedList(detail::Connection& conn);
    static detail::ActivityMemberships& Memberships(detail::Connection& conn);
    std::optional<Row> Fetch(const char* sql, const QString* uid, long long rid);
    static Entry EntryOf(Row row);
    const Row* Full(Entry& e);
    const Row* Current(); // the record being written, or the one the cursor stands on
    const Row& CurrentOrRaise();
    void CancelEdit() { mode_ = Mode::None; }
    Row& Pending();
    void Reset();
    void StandOnFresh(long long rid);
    void AfterContactsWritten(long long rid);
    void WriteContacts(long long rid, const QStringList& ids, bool replace);
    // `ids`: where the texts a list's record keeps as bytes are made when read (null: none kept).
    static QVariant Read(const Row& r, int field, detail::IdTexts* ids = nullptr);

    std::shared_ptr<detail::Connection> conn_;
    detail::Cursor<Entry> cursor_;
    detail::ActivityFilters filters_;

    Mode mode_ = Mode::None;
    Row edit_;                    // the record being edited or added, with its new values
    std::map<int, bool> written_; // fields written since Edit/Add
    bool recurrenceWritten_ = false;
    QStringList addContacts_; // scheduled-with contacts of a record being added
    bool recurringChangeMode_ = true;

    size_t scopedRowsRead_ = 0; // records the last scoped list read whole: room is made for as many
    // The last scoped list read from the file, and the file's generation then: while nobody has
    // written to the file since, a list under the same filters and scope is this one again.
    struct KeptList {
        std::pair<long long, long long> generation;
        detail::ActivityFilters filters;
        bool held = false; // read inside a snapshot the caller holds
        std::shared_ptr<const detail::ScopedListing> listing;
        std::shared_ptr<detail::ScopedSeries> series;
    };
    std::optional<KeptList> keptList_;
    std::shared_ptr<detail::ScopedSeries> lastSeries_; // the series of the last scoped list
    // The membership sets seeded by this table's scoped lists of the snapshot read last.
    struct {
        long long serial = -1;
        std::vector<long long> seeds;
    } lists_;

    long long withRid_ = 0; // scheduled-with reading
    QStringList withList_;
    int withPos_ = 0;
};

} // namespace act
