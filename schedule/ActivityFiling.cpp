#include "schedule/ActivityFiling.h"
#include "platform/act/app/IdList.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "platform/runtime/VectorState.h"
#include "schedule/ActConnection.h"
#include "schedule/GridLayout.h"
#include "schedule/LoadCache.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/clsMsgSchedSlot.h"
#include "schedule/modPopulateACTLists.h"
#include "settings/IniLib.h"
#include "settings/SettingsKeys.h"
#include <QDateTime>
#include <QStringBuilder>
#include <QVarLengthArray>
#include <algorithm>
#include <optional>
namespace {

constexpr const char* kForm = "frmMain";

// Extra-field numbers below and above the activity's range stand for contact fields.
bool IsContactField(int field) {
    return field <= xfActivityBase || field >= xfActivityBase + 100;
}

// The contact fields the cell text of the view shows, for the contact table to read together.
// What cannot be read here (a setting, a code that is not a number) is left out: it raises where
// the text reads it, with that line in the error box.
const std::vector<int>& ShownContactFields(bool daily) {
    static std::vector<int> fields;
    fields.assign(1, gMainFieldID);
    for (int r = 0; r <= 5; ++r) {
        try {
            ExtraField spare;
            const ExtraField& extra = ExtraFieldOf(daily, r, spare);
            if (!extra.code.isEmpty() && IsContactField(extra.Number())) fields.push_back(extra.Number());
        } catch (...) {
        }
    }
    return fields;
}

// QString::number(color): the text of the last colour is kept, as a load mostly repeats a few
// (one per user, or the fixed one).
const QString& ColorText(std::int32_t color) {
    static std::int32_t last = 0;
    static QString text = QStringLiteral("0");
    if (color != last) {
        text = QString::number(color);
        last = color;
    }
    return text;
}

// QString::number(code) of an activity type's icon code, made once for the three of them.
QString TypeText(int code) {
    static const QString kCodes[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    return code >= 1 && code <= 3 ? kCodes[code - 1] : QString::number(code);
}

// A cell text as it is made: the main field, then the separator, label and value of each extra
// field shown. Joined once, with one allocation; an error on the way leaves the parts made before.
struct CellTextParts {
    struct Part {
        QLatin1String separator;
        QString label, value;
    };
    QString head;
    QVarLengthArray<Part, 6> parts;

    QString Joined() const {
        if (parts.isEmpty()) return head;
        qsizetype size = head.size();
        for (const Part& p : parts)
            size += p.separator.size() + (p.label.isEmpty() ? 0 : p.label.size() + 1) + p.value.size();
        QString text(size, Qt::Uninitialized);
        QChar* out = text.data();
        const auto put = [&](QStringView s) { out = std::copy(s.begin(), s.end(), out); };
        put(head);
        for (const Part& p : parts) {
            for (const char c : p.separator)
                *out++ = QLatin1Char(c);
            if (!p.label.isEmpty()) {
                put(p.label);
                *out++ = QLatin1Char(' ');
            }
            put(p.value);
        }
        return text;
    }
};

} // namespace

std::optional<rt::DateTime> DateOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<rt::DateTime>()) return value.value<rt::DateTime>();
    // A date-time value is taken as it is, not through its text.
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? std::optional(rt::DateTime::FromQDateTime(dt)) : std::nullopt;
    }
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
    // What ran before (a look-up of a short text) may have left the vector unit slow.
    rt::ClearUpperVectorState();
    int line = 0;
    try {
        line = 10;
        const int c = GetDayCol(Start);
        // Held here: GetContactInfo's error box lets a quick refresh replace gActActivity.
        const auto table = gActActivity;
        act::ActivityTable& activity = rt::Deref(table);
        line = 20;
        // Whole numbers, as ACT! keeps them, are taken as they are; other values through their text.
        const QVariant color = activity.Data(act::fldActyColor);
        const bool wholeColor = color.typeId() == QMetaType::Int;
        QString colorText;
        if (!wholeColor) {
            colorText = color.toString();
            if (!rt::IsNumeric(colorText)) colorText = QStringLiteral("0");
        }
        const QString contactID = activity.Data(act::fldActyContact).toString();
        const int type = rt::CInt(activity.Data(act::fldActyType).toDouble());
        const QString activityID = activity.Data(act::fldActyID).toString();
        const QVariant cleared = activity.Data(act::fldActyCleared);
        const bool clearedOne = cleared.typeId() == QMetaType::Int ? cleared.toInt() == 1
                                                                   : cleared.toString() == QLatin1String("1");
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
            foreColor = wholeColor ? color.toInt() : rt::CLng(colorText);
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
        const QString sortText =
            userName % QLatin1String("||") % StartText(activity.Data(act::fldActyStart)) % text;
        line = 90;
        // The flags' texts made once, not converted from literals for every activity.
        static const QString kFlags[] = {QStringLiteral("0"), QStringLiteral("1")};
        gSlots(slot, c).SetCell(activityID, contactID, kFlags[Recurring], kFlags[clearedOne], QString(),
                                ColorText(foreColor), TypeText(type + 1), text, sortText, kFlags[hasDetails],
                                span);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Treat_Activity"}, line);
    }
}

QString GetContactInfo(const QString& ContactID, const QString& ActivityID,
                       std::optional<rt::DateTime> Start) {
    CellTextParts text;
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
        ContactFields* cached = CachedContactFields(contact, ContactID, daily);
        bool standing = false; // the contact table stands on the contact
        const auto lookUp = [&] {
            standing = true;
            if (cached && !ToldFieldsToReadTogether(contact)) contact.ReadTogether(ShownContactFields(daily));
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
            return contact.Text(field);
        };
        auto contactField = [&](int field) {
            if (!contactFound) return QString();
            return cached ? cached->Get(field, read) : read(field);
        };
        // A text made of the contact's fields alone is the same for every activity of the contact.
        if (cached && cached->text) return *cached->text;
        bool contactOnly = true;

        line = 30;
        text.head = contactField(gMainFieldID);
        for (int r = 0; r <= 5; ++r) {
            line = 40;
            ExtraField spare;
            const ExtraField& extra = ExtraFieldOf(daily, r, spare);
            if (extra.code.isEmpty()) continue;
            const QString& label = extra.label;
            const QString& newLine = extra.newLine;

            line = 50;
            const int field = extra.Number();
            QString value;
            if (IsContactField(field)) {
                value = contactField(field);
                if (value.startsWith(QLatin1String("+1 ("))) value = Format_Phone(value);
            } else {
                line = 60;
                contactOnly = false;
                switch (field) {
                case xfActyDate:
                case xfActyTime: {
                    const auto start = Start ? Start : DateOf(activity.Data(act::fldActyStart));
                    if (!start) rt::Raise(rt::errTypeMismatch);
                    // "AMPM": the locale's own morning and afternoon designators.
                    value = DayOrTimeText(*start, field == xfActyDate ? TextForm::ShortDate
                                                                      : TextForm::HourMinuteAmPm);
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
            text.parts.append({newLine == QLatin1String("1") ? QLatin1String("\r") : QLatin1String(", "),
                               label, std::move(value)});
        }
        QString joined = text.Joined();
        if (cached && contactOnly) {
            cached->text = joined;
            cached->DropValues();
        }
        return joined;
    } catch (...) {
        rt::ReportError({kForm, "Function", "GetContactInfo"}, line);
    }
    return text.Joined();
}

QString Format_Phone(const QString& Text) {
    if (!Text.startsWith(QLatin1String("+1"))) return Text;
    // Every "+1" taken out, the ends trimmed, then the marks taken out: made in place, as a week
    // formats hundreds of numbers.
    QVarLengthArray<QChar, 64> rest;
    const QStringView text(Text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('+') && i + 1 < text.size() && text[i + 1] == QLatin1Char('1'))
            ++i;
        else
            rest.append(text[i]);
    }
    const QStringView trimmed = QStringView(rest.constData(), rest.size()).trimmed();
    QVarLengthArray<QChar, 64> digits;
    bool number = true;
    for (const QChar ch : trimmed) {
        if (ch == QLatin1Char('(') || ch == QLatin1Char(')') || ch == QLatin1Char('-') ||
            ch == QLatin1Char(' '))
            continue;
        digits.append(ch);
        number = number && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    }
    QStringView d(digits.constData(), digits.size());
    if (!number || d.isEmpty()) return d.toString(); // no number: as it is

    // As a number: no leading zeros; the digits fill "(###) ###-####" from the right, more digits
    // than places go in front of the first group, missing ones leave places empty.
    while (d.size() > 1 && d.front() == QLatin1Char('0'))
        d = d.mid(1);
    if (d == QLatin1String("0")) d = {};
    const qsizetype n = d.size();
    const qsizetype last4 = std::max<qsizetype>(0, n - 4), last7 = std::max<qsizetype>(0, n - 7);
    QString out;
    out.reserve(n + 4);
    out += QLatin1Char('(');
    out += d.first(last7);
    out += QLatin1String(") ");
    out += d.sliced(last7, last4 - last7);
    out += QLatin1Char('-');
    out += d.sliced(last4);
    return out;
}

std::optional<int> UsableDuration(act::ActivityTable& Activity) {
    const QVariant duration = Activity.Data(act::fldActyDuration);
    try {
        return rt::CInt(duration.toDouble());
    } catch (const rt::RuntimeError& e) {
        // Boxes of the same text show once per user action: the load's, whatever walks reach the row.
        const auto start = DateOf(Activity.Data(act::fldActyStart));
        rt::MsgBox(QStringLiteral("The activity \"%1\" (%2) cannot be shown and is left out: its "
                                  "duration of %3 minutes gives error %4, %5.")
                       .arg(Activity.Data(act::fldActyRegarding).toString(),
                            start ? rt::CStr(*start) : Activity.Data(act::fldActyID).toString(),
                            duration.toString(), QString::number(e.Number()), e.Description()),
                   rt::vbExclamation);
        return std::nullopt;
    }
}
