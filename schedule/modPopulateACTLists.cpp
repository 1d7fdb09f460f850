/*
 * Fills drop-down lists from the global ACT! user and field lists. The field routines hand
 * gActFields to the template versions in the header, and the activity pseudo-fields come from a
 * fixed table. Each routine reports its own errors and keeps the selection it intends even when it
 * fails.
 */
#include "modPopulateACTLists.h"
#include "platform/runtime/RuntimeError.h"
#include "schedule/ActConnection.h"

namespace modPopulateACTLists {

namespace {

// The text is what the list shows, and the value, one of the ExtraFieldCode numbers, becomes the
// item data.
struct PseudoField {
    const char* text;
    int value;
};

// In the order the extra-field lists show them.
const PseudoField kPseudoFields[] = {
    {"__None", xfNone},
    {"_Activity Date", xfActyDate},
    {"_Activity Details", xfActyDetails},
    {"_Activity Time", xfActyTime},
    {"_Activity Priority", xfActyPriority},
    {"_Activity Regarding", xfActyRegarding},
    {"_Activity Scheduled For", xfActyScheduledFor},
    {"_Activity Group", xfActyGroup},
};

} // namespace

void Populate_cboUsers(QComboBox& cbo) {
    int line = 0;
    try {
        line = 10;
        cbo.clear();
        line = 20;
        act::UserList& users = rt::Deref(gActUsers);
        // Users are counted from 1, and that position is stored as the item value.
        for (int i = 1, n = users.Count(); i <= n; ++i) {
            line = 30;
            cbo.addItem(users.name(i), i);
        }
        cbo.setCurrentIndex(-1);
    } catch (...) {
        // Entries added before the failure stay, and none is selected.
        cbo.setCurrentIndex(-1);
        rt::ReportError({"modPopulateACTLists", "Sub", "Populate_cboUsers"}, line);
    }
}

void Populate_cboFields(QComboBox& cbo, const QString& TypeList, const QString& Selected) {
    int line = 0;
    try {
        line = 10;
        Populate_cboFieldsOf(rt::Deref(gActFields), cbo, TypeList, Selected);
    } catch (...) {
        rt::ReportError({"modPopulateACTLists", "Sub", "Populate_cboFields"}, line);
    }
}

bool Include_Field(const QString& FieldID, const QString& TypeList) {
    int line = 0;
    try {
        line = 10;
        return Include_FieldOf(rt::Deref(gActFields), FieldID, TypeList);
    } catch (...) {
        rt::ReportError({"modPopulateACTLists", "Function", "Include_Field"}, line);
    }
    // Reached only after an error, which is reported first.
    return false;
}

void Populate_cboActyFields(QComboBox& cbo) {
    // Adding to an empty QComboBox selects its first item, so the earlier index is put back after
    // appending.
    const int before = cbo.currentIndex();
    int line = 0;
    try {
        for (const PseudoField& f : kPseudoFields) {
            line = 10;
            cbo.addItem(QString::fromLatin1(f.text), f.value);
        }
        cbo.setCurrentIndex(before);
    } catch (...) {
        cbo.setCurrentIndex(before);
        rt::ReportError({"modPopulateACTLists", "Sub", "Populate_cboActyFields"}, line);
    }
}

} // namespace modPopulateACTLists
