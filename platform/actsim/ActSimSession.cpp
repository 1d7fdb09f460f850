/*
 * Keeps the state behind the automation objects: the open Store, the contact lookup with its
 * current index, and the Activities tab's filter, rows and selected row. A Qt signal is emitted as
 * each of these changes. Opening a file resets the filter and tab and reads the lookup. Moving the
 * current contact or changing the filter rereads that contact's activities, then filters and sorts
 * them. Requests that need a database raise Refusal while none is open. A failed read goes through
 * FailRead, which empties the rows, announces the failure and raises Refusal.
 */
#include "ActSimSession.h"
#include "platform/act/FieldNumbers.h"
#include "platform/act/app/ActBus.h"
#include "platform/act/app/IdList.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include <QSet>
#include <algorithm>

namespace actsim {

void ParseRange(const QString& range, std::optional<QDate>& first, std::optional<QDate>& last) {
    // "1" means no date limit. Otherwise only "6\from\to" with two valid dates is accepted; for
    // example, "6\a\b" is refused.
    if (range == QLatin1String("1")) {
        first.reset();
        last.reset();
        return;
    }
    const QStringList parts = range.split(QLatin1Char('\\'));
    if (parts.size() == 3 && parts[0] == QLatin1String("6")) {
        const auto from = rt::ParseDate(parts[1]);
        const auto to = rt::ParseDate(parts[2]);
        if (from && to && from->Date().isValid() && to->Date().isValid()) {
            first = from->Date();
            last = to->Date();
            return;
        }
    }
    throw Refusal(QStringLiteral("Invalid date range \"%1\"").arg(range));
}

bool PassesFilter(const ActivityInfo& a, const TabFilterState& filter) {
    // An activity of any other type gets bit 0, so it is never shown.
    const int typeBit = a.type == act::actyCall      ? act::tabFilterCallBit
                        : a.type == act::actyMeeting ? act::tabFilterMeetingBit
                        : a.type == act::actyTodo    ? act::tabFilterTodoBit
                                                     : 0;
    if (!(filter.flags & typeBit)) return false;
    if (a.cleared && !(filter.flags & act::tabFilterCleared)) return false;
    // ParseRange sets first and last together, so testing first covers both. The limits are
    // inclusive and compare only the day of the start.
    if (filter.first) {
        const QDate day = a.start.Date();
        if (day < *filter.first || day > *filter.last) return false;
    }
    // An empty user list lets every user through.
    return filter.userIDs.isEmpty() || act::IdListContains(filter.userIDs, a.userID);
}

const QStringList& Session::TabNames() {
    static const QStringList names{QStringLiteral("Notes/History"), QStringLiteral("Activities"),
                                   QStringLiteral("Groups")};
    return names;
}

Session::Session(QObject* parent) : QObject(parent), activeTab_(TabNames().first()) {}

void Session::RequireOpen() const {
    if (!store_.IsOpen()) throw Refusal(QStringLiteral("No database is open"));
}

void Session::Open(const QString& path) {
    // A file that will not open leaves the open database as it is.
    const auto refuse = [&](const QString& why) {
        openProblem_ = QStringLiteral("Cannot open the database \"%1\": %2").arg(path, why);
        throw Refusal(openProblem_);
    };
    QString error;
    Store probe;
    // The file is tried first with a separate Store, so a file that cannot open is refused before
    // the open database is closed.
    if (!probe.Open(path, &error)) refuse(error);
    probe.Close();
    Close();
    if (!store_.Open(path, &error)) refuse(error);
    openProblem_.clear();
    filter_ = TabFilterState{};
    activeTab_ = TabNames().first();
    emit DatabaseOpened();
    emit ActiveTabChanged();
    // ResetLookup reads the contacts. A failed read has already gone through FailRead, so the new
    // database is closed and the open is refused, with the message kept in openProblem_.
    try {
        ResetLookup();
    } catch (const Refusal& r) {
        // Damage the opening did not see: stay up without a database.
        Close();
        refuse(r.Text());
    }
}

void Session::Close() {
    // With nothing open there are no signals, so Service sends no close event.
    if (!store_.IsOpen()) return;
    store_.Close();
    lookup_.clear();
    current_ = -1;
    rows_.clear();
    selected_ = -1;
    emit LookupChanged();
    emit CurrentChanged();
    emit RowsChanged();
    emit SelectionChanged();
    emit DatabaseClosed();
}

QString Session::CurrentContactID() const {
    return current_ >= 0 && current_ < Count() ? lookup_[current_].id : QString();
}

QString Session::Goto(const QString& contactID) {
    RequireOpen();
    for (int i = 0; i < Count(); ++i) {
        // The first contact with that ID becomes current. An unknown ID leaves the current contact
        // unchanged, and its ID (empty when there is none) is returned.
        if (lookup_[i].id == contactID) {
            SetCurrent(i);
            break;
        }
    }
    return CurrentContactID();
}

void Session::GotoIndex(int index) {
    // An index out of range is ignored, without an error.
    if (index >= 0 && index < Count()) SetCurrent(index);
}

void Session::CreateLookup(const QString& contactIDs) {
    RequireOpen();
    const QStringList ids = act::SplitIdList(contactIDs);
    const QSet<QString> wanted(ids.begin(), ids.end());
    // Only contacts already in the lookup can stay, and they keep the lookup's order. IDs the
    // lookup lacks are dropped, and repeated IDs count once.
    std::vector<ContactInfo> narrowed;
    for (const ContactInfo& c : lookup_)
        if (wanted.contains(c.id)) narrowed.push_back(c);
    lookup_ = std::move(narrowed);
    // Setting -1 first makes SetCurrent see a change and emit CurrentChanged even when index 0 was
    // already current, since the list behind it changed.
    current_ = -1;
    emit LookupChanged();
    SetCurrent(lookup_.empty() ? -1 : 0);
}

void Session::ResetLookup() {
    RequireOpen();
    const QString keep = CurrentContactID();
    std::vector<ContactInfo> contacts;
    try {
        // On a failed read, FailRead throws before the assignment, so the old lookup stays.
        contacts = store_.Contacts();
    } catch (const rt::RuntimeError& e) {
        FailRead(e.Description());
    }
    lookup_ = std::move(contacts);
    current_ = -1;
    emit LookupChanged();
    int index = lookup_.empty() ? -1 : 0;
    // The contact that was current stays current if it is still listed; otherwise the first
    // contact becomes current, or none for an empty lookup.
    for (int i = 0; i < Count(); ++i)
        if (lookup_[i].id == keep) index = i;
    SetCurrent(index);
}

void Session::SetCurrent(int index) {
    const bool changed = index != current_;
    current_ = index;
    if (changed) emit CurrentChanged();
    // The rows are reread even when the index is the same.
    ReloadRows();
}

void Session::SetActiveTab(const QString& name) {
    RequireOpen();
    for (const QString& tab : TabNames()) {
        // The name matches in any letter case but is kept in the list's spelling. ActiveTabChanged
        // is emitted only when the tab actually changes.
        if (tab.compare(name, Qt::CaseInsensitive) == 0) {
            if (activeTab_ != tab) {
                activeTab_ = tab;
                emit ActiveTabChanged();
            }
            return;
        }
    }
    throw Refusal(QStringLiteral("The contact view has no tab \"%1\"").arg(name));
}

void Session::SetFilter(int flags, const QString& range, const QString& userIDs) {
    RequireOpen();
    TabFilterState next;
    next.flags = flags;
    next.range = range;
    next.userIDs = userIDs;
    // An invalid range throws here, before filter_ is touched, so the old filter stays in force.
    // The flags are not checked.
    ParseRange(range, next.first, next.last);
    filter_ = std::move(next);
    ReloadRows();
}

void Session::ReloadRows() {
    // The selection is remembered by activity ID, so it follows its row into the new order and is
    // lost if that row is filtered out.
    const QString selectedID =
        selected_ >= 0 && selected_ < static_cast<int>(rows_.size()) ? rows_[selected_].id : QString();
    rows_.clear();
    const QString contact = CurrentContactID();
    if (store_.IsOpen() && !contact.isEmpty()) {
        std::vector<ActivityInfo> listed;
        try {
            listed = store_.ActivitiesOf(contact);
        } catch (const rt::RuntimeError& e) {
            FailRead(e.Description());
        }
        for (ActivityInfo& a : listed)
            if (PassesFilter(a, filter_)) rows_.push_back(std::move(a));
        // Rows are ordered by start, and rows with the same start come in ascending ID order.
        std::stable_sort(rows_.begin(), rows_.end(), [](const ActivityInfo& x, const ActivityInfo& y) {
            return x.start != y.start ? x.start < y.start : x.id < y.id;
        });
    }
    selected_ = -1;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (!selectedID.isEmpty() && rows_[i].id == selectedID) selected_ = i;
    emit RowsChanged();
    emit SelectionChanged();
}

void Session::ReloadActivities() {
    try {
        ReloadRows();
    } catch (const Refusal&) {
        // Told through ReadFailed.
    }
}

// Rows read before are not shown as if they were still in the file, nor can a command act on them.
void Session::FailRead(const QString& why) {
    rows_.clear();
    selected_ = -1;
    emit RowsChanged();
    emit SelectionChanged();
    emit ReadFailed(why);
    // Throwing stops the caller before it uses the failed read.
    throw Refusal(why);
}

QString Session::Field(int column, int row) const {
    RequireOpen();
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        throw Refusal(QStringLiteral("The Activities tab has no row %1").arg(row));
    // Column 1, the activity's ID, is the only column.
    if (column != 1) throw Refusal(QStringLiteral("The Activities tab has no column %1").arg(column));
    return rows_[row].id;
}

void Session::SelectRow(int row, bool select) {
    RequireOpen();
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        throw Refusal(QStringLiteral("The Activities tab has no row %1").arg(row));
    if (select)
        selected_ = row;
    else if (selected_ == row)
        selected_ = -1;
    emit SelectionChanged();
}

} // namespace actsim
