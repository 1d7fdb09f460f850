#include "schedule/ActivityLoading.h"
#include "platform/act/app/IdList.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Hourglass.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ActConnection.h"
#include "schedule/GridLayout.h"
#include "schedule/LoadCache.h"
#include "schedule/MainGridRoutines.h"
#include "schedule/Recurrence.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/clsMsgSchedSlot.h"
#include "schedule/modPopulateACTLists.h"
#include "settings/IniLib.h"
#include "settings/SettingsKeys.h"
#include <QWidget>
#include <optional>

namespace {

constexpr const char* kForm = "frmMain";

// A setting of the kind "0" / "1" as a truth value ("True" and "False" read as well).
bool TruthOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return rt::CDbl(t) != 0.0;
}


// Forgets the activity that runs into the cell.
void DropMark(clsMsgSchedCell& cell) {
    cell.SetDependsOnActivityX(0);
    cell.SetDependsOnActivityY(0);
    cell.SetDependsOnActivity(QString());
}

// Calls f(row, col, record) for every cell record marked as continued by an earlier slot.
template <class F> void ForEachMarked(F&& f) {
    for (int r = gCells.LBound(1); r <= gCells.UBound(1); ++r) {
        for (int c = gCells.LBound(2); c <= gCells.UBound(2); ++c) {
            clsMsgSchedCell& cell = gCells(r, c);
            if (!cell.DependsOnActivity().isEmpty()) f(r, c, cell);
        }
    }
}

// Removes the marks that the slots about to be drawn wrote last time: their activities may have
// moved to other rows or gone, and the drawing writes the marks of those still there. Marks are
// told by the cell they come from, so that a series keeps its marks in the columns not redrawn.
void ClearMarksOfDrawnSlots(grid::FlexGrid& g) {
    ForEachMarked([&](int r, int c, clsMsgSchedCell& cell) {
        const int x = cell.DependsOnActivityX();
        const int y = cell.DependsOnActivityY();
        if (x < 1 || !gSlots.Holds(SlotOfRow(x), y)) return;
        if (!gSlots(SlotOfRow(x), y).Changed() || IsDayOff(DayOfCol(y))) return;
        if (cell.Text().isEmpty()) g.SetTextMatrix(r, c, QString());
        DropMark(cell);
    });
}

// Writes the mark again into marked cells that the drawing of their own slot blanked, in the text
// colour of the activity that runs into them (its slot may not have been drawn this time).
void RewriteBlankedMarks(grid::FlexGrid& g) {
    ForEachMarked([&](int r, int c, clsMsgSchedCell& cell) {
        if (!g.TextMatrix(r, c).isEmpty()) return;
        const int x = cell.DependsOnActivityX();
        const int y = cell.DependsOnActivityY();
        if (!gCells.Holds(x, y) || gCells(x, y).ActivityID() != cell.DependsOnActivity()) return;
        g.SetRow(r);
        g.SetCol(c);
        g.SetText(gSpanText);
        g.SetCellForeColor(gCells(x, y).ForeColor());
        g.SetCellAlignment(grid::flexAlignLeftCenter);
    });
}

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

void Refresh_Data(frmMainParts& Main) {
    const rt::UserAction action; // a failure met once per record shows once
    int line = 0;
    try {
        line = 10;
        // Slot times, extra fields and colours are read once for the whole load.
        LoadScope load;
        gLastRefresh = rt::Now();
        gShownIDs.clear();
        grid::FlexGrid& g = Main.Grid();
        line = 20;
        if (!Main.Loading) {
            for (int i = 0; i <= gSlots.UBound(1); ++i)
                for (int j = gFirstDayCol; j <= gSlots.UBound(2); ++j)
                    gSlots(i, j).ClearCells();
        }

        line = 30;
        // Released on every path, also when the load fails part-way.
        rt::Hourglass hourglass;
        gShowIcons = TruthOf(SettingsKeys::Read(SettingsKeys::ShowIcons));
        gShowActyColors = rt::CInt(SettingsKeys::Read(SettingsKeys::ShowActyColors));
        gColor2 = SettingsKeys::Read(SettingsKeys::Color2);
        grid::WindowUpdateLock lock(Main.MainWindow());

        line = 40;
        const int lastRow = g.Rows() - 1;
        const int lastCol = g.Cols() - 1;
        for (int r = 1; r <= lastRow; ++r) {
            for (int c = gFirstDayCol; c <= lastCol; ++c) {
                // The marks of the previous load go too: this load writes its own.
                clsMsgSchedCell& cell = gCells(r, c);
                cell.Clear();
                DropMark(cell);
                g.SetRow(r);
                g.SetCol(c);
                g.SetText(QString());
                g.SetCellPicture(QPixmap());
            }
        }
        if (!Main.Loading) Clear_Msg(g, 1, lastRow, gFirstDayCol, lastCol);

        line = 50;
        // One state of ACT!'s file for the whole walk, singles and series alike, and its read
        // lock taken once.
        std::optional<act::ActDatabase::ReadSnapshot> snapshot;
        snapshot.emplace(rt::Deref(gActDb));
        // Held here: a quick refresh run from an error box's event loop may replace gActActivity.
        const auto table = gActActivity;
        act::ActivityTable& activities = rt::Deref(table);
        activities.Rebuild();
        activities.ClearClearedFilter();
        activities.ClearDateScope();
        activities.ClearPriorityFilter();
        activities.ClearTypeFilter();
        activities.SetDateScope(gFirstDate, gFirstDate + gNbDays);

        line = 60;
        ActivityFilter::Read().SetOn(activities);

        line = 70;
        while (!activities.isEOF()) {
            if (!activities.isRecurring() && ForShownUser(activities)) {
                // A start that is no date is skipped, and so is one outside the period, whatever
                // ACT!'s scope let through.
                if (const auto start = DateOf(activities.Data(act::fldActyStart)); start && InRange(*start))
                    Treat_Activity(*start, rt::CInt(activities.Data(act::fldActyDuration).toDouble()), false);
            }
            activities.MoveNext();
        }

        line = 80;
        if (gCheckRecurring) Treat_Recurring();
        snapshot.reset();
        line = 90;
        Display_Changes(Main, QString());
        line = 100;
        if (QWidget* window = Main.MainWindow(); window && window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Refresh_Data"}, line);
    }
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

void Display_Changes(frmMainParts& Main, const QString& ActivityID) {
    int line = 0;
    try {
        line = 10;
        grid::FlexGrid& g = Main.Grid();
        gSpanList.clear();
        if (!ActivityID.isEmpty()) Clear_Span(Main, ActivityID);
        line = 15;
        ClearMarksOfDrawnSlots(g);

        line = 20;
        QString position;
        for (int i = 0; i <= gSlots.UBound(1); ++i) {
            for (int j = gFirstDayCol; j <= gSlots.UBound(2); ++j) {
                clsMsgSchedSlot& slot = gSlots(i, j);
                if (IsDayOff(DayOfCol(j)) || !slot.Changed()) continue;
                const QString drawn = slot.Write_To_Grid(g, ActivityID, gOneRowPerUser);
                if (!drawn.isEmpty()) position = drawn;
            }
        }

        line = 30;
        int row = 0, col = 0;
        const bool drawnHere = !position.isEmpty();
        if (drawnHere) {
            row = position.section(QLatin1Char(','), 0, 0).toInt();
            col = position.section(QLatin1Char(','), 1, 1).toInt();
        } else {
            const clsMsgSchedCell& current = rt::Deref(gCurrentCell);
            row = current.Row();
            col = current.Col();
        }
        // The continuation marks move the grid's current cell: they are written before the cell
        // to select is made current, so that the selection stays where it belongs. Without a
        // drawn activity to select, a failure from here on is passed over.
        line = 40;
        try {
            if (!gSpanList.isEmpty()) Write_SpanText(Main, gSpanList);
            line = 45;
            RewriteBlankedMarks(g);
            line = 50;
            g.SetRow(row);
            g.SetCol(col);
        } catch (...) {
            if (drawnHere) throw;
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Display_Changes"}, line);
    }
}

void Write_SpanText(frmMainParts& Main, const QString& List) {
    grid::FlexGrid& g = Main.Grid();
    QStringList records = List.split(QLatin1Char('|'));
    records.removeLast(); // what follows the final "|"
    for (const QString& record : records) {
        const QStringList parts = record.split(QLatin1Char(','));
        rt::CheckIndex(1, 0, parts.size() - 1);
        if (!rt::IsNumeric(parts[0]) || !rt::IsNumeric(parts[1])) continue;
        g.SetRow(rt::CLng(parts[0]));
        g.SetCol(rt::CLng(parts[1]));
        if (!g.Text().isEmpty()) continue;
        rt::CheckIndex(2, 0, parts.size() - 1);
        g.SetText(gSpanText);
        g.SetCellForeColor(rt::CLng(parts[2]));
        g.SetCellAlignment(grid::flexAlignLeftCenter);
    }
}

void Clear_Span(frmMainParts& Main, const QString& ActivityID) {
    grid::FlexGrid& g = Main.Grid();
    for (int r = gCells.LBound(1); r <= gCells.UBound(1); ++r) {
        for (int c = gCells.LBound(2); c <= gCells.UBound(2); ++c) {
            clsMsgSchedCell& cell = gCells(r, c);
            if (cell.DependsOnActivity() != ActivityID) continue;
            // The record's own position may never have been bound: its place in the array is.
            if (cell.Text().isEmpty()) g.SetTextMatrix(r, c, QString());
            DropMark(cell);
        }
    }
}
