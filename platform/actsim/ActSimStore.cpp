#include "ActSimStore.h"
#include "platform/act/ActDatabase.h"
#include "platform/runtime/RuntimeError.h"
#include <algorithm>

namespace actsim {

struct Store::Impl {
    act::ActDatabase db;
};

Store::Store() : d_(std::make_unique<Impl>()) {}
Store::~Store() = default;

// The earlier database is closed before the new one is tried, so a failed open leaves nothing open
// and Path empty; error may be null, and then the reason is dropped.
bool Store::Open(const QString& path, QString* error) {
    Close();
    try {
        d_->db.OpenEx(path);
    } catch (const rt::RuntimeError& e) {
        if (error) *error = e.Description();
        return false;
    }
    // The path is the one the database reports after opening, not necessarily the text passed in.
    path_ = d_->db.Path();
    return true;
}

void Store::Close() {
    d_->db.Close();
    path_.clear();
}

bool Store::IsOpen() const {
    return d_->db.IsOpen();
}

std::vector<ContactInfo> Store::Contacts() {
    std::vector<ContactInfo> out;
    if (!IsOpen()) return out;
    // Raises when the file at the path is no longer the one opened: its contacts are gone.
    act::ActDatabase::ReadSnapshot snapshot(d_->db);
    auto table = d_->db.Contact();
    for (table->MoveFirst(); !table->isEOF(); table->MoveNext()) {
        out.push_back({table->Data(act::fldContID).toString(), table->Data(act::fldContName).toString(),
                       table->Data(act::fldContCompany).toString(),
                       table->Data(act::fldContPhone).toString()});
    }
    // Equal names fall back to the id, so two contacts both named "Smith" come out ordered by
    // their id strings; the stable sort keeps table order only for equal name and id.
    std::stable_sort(out.begin(), out.end(), [](const ContactInfo& a, const ContactInfo& b) {
        const int byName = a.name.localeAwareCompare(b.name);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
    return out;
}

std::vector<ActivityInfo> Store::ActivitiesOf(const QString& contactID) {
    std::vector<ActivityInfo> out;
    if (!IsOpen() || contactID.isEmpty()) return out;
    act::ActDatabase::ReadSnapshot snapshot(d_->db);
    auto table = d_->db.Activity();
    for (table->MoveFirst(); !table->isEOF(); table->MoveNext()) {
        // An activity belongs to the contact when the contact is its first one, or, for a record
        // with more than one contact, when any scheduled-with id matches; the walk stops at the
        // first match or at an empty id.
        bool listed = table->Data(act::fldActyContact).toString() == contactID;
        if (!listed && table->Data(act::fldActyContactCount).toInt() > 1) {
            for (QString id = table->FirstScheduledWith(); !id.isEmpty() && !listed;
                 id = table->NextScheduledWith())
                listed = id == contactID;
        }
        if (!listed) continue;
        ActivityInfo a;
        a.id = table->Data(act::fldActyID).toString();
        a.type = table->Data(act::fldActyType).toInt();
        a.priority = table->Data(act::fldActyPriority).toInt();
        a.start = table->Data(act::fldActyStart).value<rt::DateTime>();
        a.durationMinutes = table->Data(act::fldActyDuration).toLongLong();
        a.regarding = table->Data(act::fldActyRegarding).toString();
        a.userID = table->Data(act::fldActyScheduledFor).toString();
        a.contactID = table->Data(act::fldActyContact).toString();
        a.cleared = table->Data(act::fldActyCleared).toInt() != 0;
        a.recurring = table->isRecurring();
        out.push_back(std::move(a));
    }
    return out;
}

QString Store::UserName(const QString& userID) {
    if (!IsOpen() || userID.isEmpty()) return {};
    auto users = d_->db.Users();
    // User indexes run from 1 to Count inclusive; the first user whose unique id matches gives the
    // name.
    for (int i = 1, n = users->Count(); i <= n; ++i)
        if (users->uniqueID(i) == userID) return users->name(i);
    return {};
}

act::ActDatabase& Store::Database() {
    return d_->db;
}

} // namespace actsim
