#include "schedule/ActivityFiling.h"
#include "platform/act/app/IdList.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ActConnection.h"
#include "schedule/GridLayout.h"
#include "schedule/LoadCache.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/clsMsgSchedSlot.h"
#include "schedule/modPopulateACTLists.h"
#include "settings/IniLib.h"
#include "settings/SettingsKeys.h"
#include <optional>
namespace {

constexpr const char* kForm = "frmMain";

} // namespace

std::optional<rt::DateTime> DateOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<rt::DateTime>()) return value.value<rt::DateTime>();
    return rt::ParseDate(value.toString());
}

bool ForShownUser(act::ActivityTable& Activity) {
    return gUserFilter == QLatin1String(" ") ||
           act::IdListContains(gUserFilter, Activity.Data(act::fldActyScheduledFor).toString());
}

ActivityFilter ActivityFilter::Read() {
    ActivityFilter f;
    for (int t = 0; t <= 2; ++t) {
        if (rt::CDbl(SettingsKeys::Read(SettingsKeys::FilterType, t)) == 0) f.hiddenTypes |= 1 << t;
        if (rt::CDbl(SettingsKeys::Read(SettingsKeys::FilterPriority, t)) == 0) f.hiddenPriorities |= 1 << t;
    }
    f.hideCleared = rt::CDbl(SettingsKeys::Read(SettingsKeys::ShowCleared)) == 0;
    return f;
}

void ActivityFilter::SetOn(act::ActivityTable& Activities) const {
    for (int t = 0; t <= 2; ++t) {
        if ((hiddenTypes >> t) & 1) Activities.SetTypeFilter(t);
        if ((hiddenPriorities >> t) & 1) Activities.SetPriorityFilter(t);
    }
    if (hideCleared) Activities.SetClearedFilter();
}

bool ActivityFilter::Passes(act::ActivityTable& Activity) const {
    auto hidden = [](int mask, int code) { return code >= 0 && code <= 2 && ((mask >> code) & 1); };
    if (hidden(hiddenTypes, rt::CInt(Activity.Data(act::fldActyType).toDouble()))) return false;
    if (hidden(hiddenPriorities, rt::CInt(Activity.Data(act::fldActyPriority).toDouble()))) return false;
    const QString cleared = Activity.Data(act::fldActyCleared).toString();
    if (hideCleared && !cleared.isEmpty() && rt::CDbl(cleared) != 0) return false;
    return ForShownUser(Activity);
}

void Treat_Activity(rt::DateTime Start, int Duration, bool Recurring) {
    int line = 0;
    try {
        line = 10;
        const int c = GetDayCol(Start);
        // Held here: GetContactInfo's error box lets a quick refresh replace gActActivity.
        const auto table = gActActivity;
        act::ActivityTable& activity = rt::Deref(table);
        line = 20;
        QString colorText = activity.Data(act::fldActyColor).toString();
        if (!rt::IsNumeric(colorText)) colorText = QStringLiteral("0");
        const QString contactID = activity.Data(act::fldActyContact).toString();
        const int type = rt::CInt(activity.Data(act::fldActyType).toDouble());
        const QString activityID = activity.Data(act::fldActyID).toString();
        const QString clearedText = activity.Data(act::fldActyCleared).toString();
        const bool hasDetails = !activity.Data(act::fldActyDetails).toString().isEmpty();

        line = 30;
        // The slot whose span holds the start, to the minute: from its start up to (not
        // including) its start plus its length, and before the next slot's start.
        const int t = (rt::Hour(Start) * 60 + rt::Minute(Start)) * 60;
        int slot = -1;
        int start = gNbSlots > 0 ? SlotStartSecond(0) : 0;
        for (int i = 0; i < gNbSlots; ++i) {
            const int next = i < gNbSlots - 1 ? SlotStartSecond(i + 1) : 0;
            if (t >= start && (i == gNbSlots - 1 || t < next) && t < start + SlotLengthMinutes(i) * 60) {
                slot = i;
                break;
            }
            start = next;
        }
        if (slot < 0) return;

        line = 40;
        const QString userName = gUserNames.value(activity.Data(act::fldActyScheduledFor).toString());
        std::int32_t foreColor = 0;
        switch (gShowActyColors) {
        case 0:
            foreColor = rt::CLng(colorText);
            break;
        case 1:
            foreColor = rt::CLng(gColor2);
            break;
        case 2:
            foreColor = userName.isEmpty() ? 0 : rt::CLng(UserColorText(userName));
            break;
        default:
            break;
        }

        line = 50;
        const int span = GetSpan(slot + 1, Start + Duration / 1440.0);
        line = 60;
        ListShownID(activityID);
        line = 70;
        const QString text = GetContactInfo(contactID, activityID, Start);
        line = 80;
        const QString sortText = userName + "||" + StartText(activity.Data(act::fldActyStart)) + text;
        line = 90;
        gSlots(slot, c).SetCell(activityID, contactID, Recurring ? "1" : "0", clearedText == "1" ? "1" : "0",
                                QString(), QString::number(foreColor), QString::number(type + 1), text,
                                sortText, hasDetails ? "1" : "0", span);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Treat_Activity"}, line);
    }
}

QString GetContactInfo(const QString& ContactID, const QString& ActivityID,
                       std::optional<rt::DateTime> Start) {
    QString text;
    int line = 0;
    try {
        line = 10;
        const bool daily = gNbDays == 1;
        // Held here, as an error box on the way lets a quick refresh replace the tables.
        const auto contactTable = gActContact;
        const auto activityTable = gActActivity;
        act::ContactTable& contact = rt::Deref(contactTable);
        act::ActivityTable& activity = rt::Deref(activityTable);
        line = 20;
        // A contact that is not there reads as empty, never as the record the table stood on.
        // Within a load a contact is looked up and its fields read once, however many
        // activities and occurrences show it.
        const auto standOnContact = [&] {
            return !ContactID.isEmpty() && contact.Goto(ContactID) &&
                   contact.Data(act::fldContID).toString() == ContactID;
        };
        ContactFields* cached = CachedContactFields(ContactID);
        bool standing = false; // the contact table stands on the contact
        const auto lookUp = [&] {
            standing = true;
            return standOnContact();
        };
        bool contactFound = false;
        if (!cached)
            contactFound = lookUp();
        else if (cached->found)
            contactFound = *cached->found;
        else
            cached->found = contactFound = lookUp();
        // The full load stands on the activity already.
        if (activity.Data(act::fldActyID).toString() != ActivityID) activity.Goto(ActivityID);
        const auto read = [&](int field) {
            if (!standing) lookUp();
            return contact.Data(field).toString();
        };
        auto contactField = [&](int field) {
            if (!contactFound) return QString();
            return cached ? cached->Get(field, read) : read(field);
        };

        line = 30;
        text = contactField(gMainFieldID);
        for (int r = 0; r <= 5; ++r) {
            line = 40;
            const auto [code, label, newLine] = ExtraFieldOf(daily, r);
            if (code.isEmpty()) continue;

            line = 50;
            const int field = rt::CLng(code);
            QString value;
            if (field <= xfActivityBase || field >= xfActivityBase + 100) {
                value = contactField(field);
                if (value.startsWith(QLatin1String("+1 ("))) value = Format_Phone(value);
            } else {
                line = 60;
                switch (field) {
                case xfActyDate:
                case xfActyTime: {
                    const auto start = Start ? Start : DateOf(activity.Data(act::fldActyStart));
                    if (!start) rt::Raise(rt::errTypeMismatch);
                    // "AMPM": the locale's own morning and afternoon designators.
                    value = rt::Format(*start, field == xfActyDate ? "Short Date" : "hh:nn AMPM");
                    break;
                }
                case xfActyScheduledFor: {
                    const auto user = GetUserDetails(activity.Data(act::fldActyScheduledFor).toString());
                    if (!user) rt::Raise(rt::errSubscript);
                    value = user->first;
                    break;
                }
                case xfActyPriority: {
                    const int priority = rt::CInt(activity.Data(act::fldActyPriority).toDouble());
                    rt::CheckIndex(priority, 0, 2);
                    value = QString::fromLatin1(act::kPriorityNames[priority]);
                    break;
                }
                case xfActyGroup:
                    value = GetGroup(activity.Data(act::fldActyGroup).toString());
                    break;
                default:
                    value = activity.Data(field - xfActivityBase).toString();
                    break;
                }
            }

            line = 70;
            if (value.isEmpty()) continue;
            text += newLine == QLatin1String("1") ? QStringLiteral("\r") : QStringLiteral(", ");
            if (!label.isEmpty()) text += label + QLatin1Char(' ');
            text += value;
        }
    } catch (...) {
        rt::ReportError({kForm, "Function", "GetContactInfo"}, line);
    }
    return text;
}

QString Format_Phone(const QString& Text) {
    if (!Text.startsWith(QLatin1String("+1"))) return Text;
    QString digits = Text;
    digits.remove(QLatin1String("+1"));
    digits = digits.trimmed();
    for (const char* mark : {"(", ")", "-", " "})
        digits.remove(QLatin1String(mark));
    if (digits.isEmpty()) return digits;
    for (const QChar ch : digits)
        if (!ch.isDigit() || ch.unicode() > 0x7F) return digits; // no number: as it is

    // As a number: no leading zeros; the digits fill "(###) ###-####" from the right, more digits
    // than places go in front of the first group, missing ones leave places empty.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits == QLatin1String("0")) digits.clear();
    static const QString pattern = QStringLiteral("(###) ###-####");
    const qsizetype firstPlace = pattern.indexOf(QLatin1Char('#'));
    QString out;
    qsizetype next = digits.size();
    for (qsizetype i = pattern.size() - 1; i >= 0; --i) {
        if (pattern[i] != QLatin1Char('#')) {
            out.prepend(pattern[i]);
            continue;
        }
        if (next > 0) out.prepend(digits[--next]);
        if (i == firstPlace && next > 0) out.prepend(digits.left(next));
    }
    return out;
}
