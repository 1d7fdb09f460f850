#pragma once
// ACT!'s user and field lists as drop-down entries: the text to show and an integer item value.
#include "platform/act/FieldNumbers.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Numbers.h"
#include <QComboBox>
#include <QString>

// Extra fields of a cell that come from the activity rather than the contact: 900 plus the
// activity field number; the start is offered twice, as its date and (one code up) as its time.
inline constexpr int xfActivityBase = 900;
enum ExtraFieldCode : int {
    xfNone = 0,
    xfActyPriority = xfActivityBase + act::fldActyPriority,
    xfActyRegarding = xfActivityBase + act::fldActyRegarding,
    xfActyDate = xfActivityBase + act::fldActyStart,
    xfActyTime = xfActyDate + 1,
    xfActyScheduledFor = xfActivityBase + act::fldActyScheduledFor,
    xfActyGroup = xfActivityBase + act::fldActyGroup,
    xfActyDetails = xfActivityBase + act::fldActyDetails,
};
static_assert(xfActyPriority == 926 && xfActyDate == 928 && xfActyTime == 929 && xfActyScheduledFor == 937 &&
              xfActyGroup == 939 && xfActyDetails == 945);

namespace modPopulateACTLists {

// Clears the list and fills it with every ACT! user: the name, and the user's number as item
// value. No entry is selected.
void Populate_cboUsers(QComboBox& cbo);

// Appends the contact fields whose type is in TypeList ("|1|2|...|"), then selects the first entry
// (any entry, pseudo-fields included) whose item value is the number in Selected.
void Populate_cboFields(QComboBox& cbo, const QString& TypeList, const QString& Selected);

// True when the field's type is in TypeList and the field is not 202 or 203.
bool Include_Field(const QString& FieldID, const QString& TypeList);

// Appends the activity pseudo-fields ("__None" and the "_Activity ..." entries).
void Populate_cboActyFields(QComboBox& cbo);

// ---- The same over any field list with Count, ID(i), Label(i), Type(id) and Entries() ----

template <class Fields>
bool Include_FieldOf(const Fields& fields, const QString& FieldID, const QString& TypeList) {
    bool result = false;
    int line = 0;
    try {
        line = 10;
        const int type = fields.Type(rt::CLng(FieldID));
        if (TypeList.contains(QStringLiteral("|%1|").arg(type))) {
            result = true;
            line = 20;
            // The created and edited stamps are never offered.
            static const QString stamps =
                QStringLiteral("|%1|%2|").arg(act::fldContCreateDate).arg(act::fldContEditDate);
            if (stamps.contains(QStringLiteral("|%1|").arg(FieldID))) result = false;
        }
    } catch (...) {
        rt::ReportError({"modPopulateACTLists", "Function", "Include_Field"}, line);
    }
    return result;
}

template <class Fields>
void Populate_cboFieldsOf(const Fields& fields, QComboBox& cbo, const QString& TypeList,
                          const QString& Selected) {
    const int before = cbo.currentIndex(); // appending must not select anything by itself
    int line = 0;
    bool firstDone = false;
    try {
        line = 10;
        const int count = fields.Count();
        const int entries = fields.Entries();
        int real = 0;
        // Stops after the last real field, and at the end of the list in any case: a Count
        // larger than the real entries must not keep the walk going.
        for (int i = 0; i < entries; ++i) {
            line = 20;
            const int id = fields.ID(i);
            if (id != -1) {
                line = 30;
                if (Include_FieldOf(fields, QString::number(id), TypeList)) cbo.addItem(fields.Label(i), id);
                ++real;
            }
            firstDone = true;
            if (real == count) break;
        }
        cbo.setCurrentIndex(before);
        line = 40;
        if (!Selected.isEmpty()) {
            const int wanted = rt::CLng(Selected);
            const int at = cbo.findData(wanted);
            if (at >= 0) cbo.setCurrentIndex(at);
        }
    } catch (...) {
        if (cbo.currentIndex() != before && line < 40) cbo.setCurrentIndex(before);
        // Past the first entry the walk just ends where it failed.
        if (!firstDone) rt::ReportError({"modPopulateACTLists", "Sub", "Populate_cboFields"}, line);
    }
}

} // namespace modPopulateACTLists
