/*
 * Writes activities into the schedule grid and records them in gCells. Write_Cell sets a cell's
 * look and text and records its icon through Add_toGridID. Add_toGridID and Add_DrawnActivity fill
 * a cell's record, binding it first. GetPicture names the icon file. Each routine catches its own
 * errors and shows an error box naming Module1 and the step reached.
 */
#include "schedule/Module1.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Shell.h"
#include "schedule/LoadCache.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"

namespace Module1 {

namespace {

// Only the text "1" or a number equal to 1 counts. For example, the text "1.0" does not.
bool IsOne(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString() == QLatin1String("1");
    case QMetaType::Bool:
        return false; // True is -1
    default:
        return v.canConvert<double>() && v.toDouble() == 1.0;
    }
}

// Text is converted by rt::CLng from the text itself; any other value goes through its double.
std::int32_t AsLong(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) return rt::CLng(v.toString());
    return rt::CLng(v.toDouble());
}

int AsInteger(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) return rt::CInt(v.toString());
    return rt::CInt(v.toDouble());
}

} // namespace

// Zero or negative values of Align, Style and BackColor leave the cell's current setting. A Style
// of 1 clears bold, and 2 or more sets it.
void Write_Cell(grid::FlexGrid& Grid, int Row, int Col, const QString& ActivityID,
                const std::optional<QString>& Text, int Style, std::int32_t BackColor, std::int32_t ForeColor,
                int Align, int IconType, int Recurring, int Cleared, int HasDetails) {
    int line = 0;
    try {
        line = 10;
        Grid.SetRow(Row);
        Grid.SetCol(Col);
        line = 20;
        if (!ActivityID.isEmpty())
            gGridIDs.insert(ActivityID, QString::number(Grid.Row()) + "|" + QString::number(Grid.Col()));
        line = 30;
        if (Align != 0) Grid.SetCellAlignment(Align);
        if (Style > 0) Grid.SetCellFontBold(Style != 1);
        if (BackColor != 0) Grid.SetCellBackColor(BackColor);
        line = 40;
        // Without text, only alignment, weight and background change. The foreground, picture,
        // text and strike-through stay as they were.
        if (!Text) return;
        Grid.SetCellForeColor(ForeColor);
        line = 50;
        if (gShowIcons && IconType > 0) {
            Grid.SetCellPicture(LoadPictureOnce(GetPicture(IconType, Recurring != 0, HasDetails != 0)));
            Grid.SetCellPictureAlignment(grid::flexAlignLeftTop);
            line = 60;
            // kIconGap leaves room for the picture at the left. A recurring activity's icon index
            // is raised by 3, so a recurring meeting (2) is recorded as 5.
            Grid.SetText(kIconGap + *Text);
            Add_toGridID(Row, Col, {.IconIndex = Recurring != 0 ? IconType + 3 : IconType});
        } else if (gShowIcons) {
            line = 70;
            // An empty text removes any picture; a non-empty one keeps the picture the cell
            // already has.
            if (Text->isEmpty()) Grid.SetCellPicture(QPixmap());
            Grid.SetText(*Text);
        } else {
            line = 80;
            Grid.SetText(*Text);
        }
        line = 90;
        Grid.SetCellFontStrikeThrough(Cleared != 0);
    } catch (...) {
        rt::ReportError({"Module1", "Sub", "Write_Cell"}, line);
    }
}

namespace {

// Binds gCells(Row, Col) when needed and hands it to fill(cell, line) at line 30; failures show
// Add_toGridID's error box.
template <class F> void FillRecord(int Row, int Col, F&& fill) {
    // The step number is handed to fill by reference, so the error box shows how far fill got.
    int line = 0;
    try {
        line = 10;
        clsMsgSchedCell& cell = gCells(Row, Col);
        line = 20;
        // The record is bound with empty texts only once; later calls keep what it holds.
        if (!cell.Initialized()) cell.Initialize(Row, Col, QString(), QString());
        line = 30;
        fill(cell, line);
    } catch (...) {
        rt::ReportError({"Module1", "Sub", "Add_toGridID"}, line);
    }
}

} // namespace

// Only the values given are set, so others recorded earlier stay.
void Add_toGridID(int Row, int Col, const GridIDValues& Values) {
    FillRecord(Row, Col, [&](clsMsgSchedCell& cell, int& line) {
        if (Values.ActivityID) cell.SetActivityID(*Values.ActivityID);
        if (Values.ContactID) cell.SetContactID(*Values.ContactID);
        if (Values.Recurring) cell.SetRecurring(IsOne(*Values.Recurring));
        if (Values.Cleared) cell.SetCleared(IsOne(*Values.Cleared));
        line = 40;
        if (Values.BackColor) cell.SetBackColor(AsLong(*Values.BackColor));
        if (Values.ForeColor) cell.SetForeColor(AsLong(*Values.ForeColor));
        if (Values.IconIndex) cell.SetIconIndex(AsInteger(*Values.IconIndex));
        line = 50;
        // Empty texts leave the record's texts as they were.
        if (!Values.SortText.isEmpty()) cell.SetSortText(Values.SortText);
        if (!Values.Text.isEmpty()) cell.SetText(Values.Text);
        if (Values.HasDetails) cell.SetHasDetails(IsOne(*Values.HasDetails));
    });
}

// Every field is set except the texts when they are empty; the back colour and icon index are not
// touched.
void Add_DrawnActivity(int Row, int Col, const DrawnActivity& Values) {
    FillRecord(Row, Col, [&](clsMsgSchedCell& cell, int&) {
        cell.SetActivityID(Values.ActivityID);
        cell.SetContactID(Values.ContactID);
        cell.SetRecurring(Values.Recurring);
        cell.SetCleared(Values.Cleared);
        cell.SetForeColor(Values.ForeColor);
        if (!Values.SortText.isEmpty()) cell.SetSortText(Values.SortText);
        if (!Values.Text.isEmpty()) cell.SetText(Values.Text);
        cell.SetHasDetails(Values.HasDetails);
    });
}

QString GetPicture(int IconType, bool Recurring, bool HasDetails) {
    QString result;
    int line = 0;
    try {
        line = 10;
        QString name;
        switch (IconType) {
        case 1:
            name = QStringLiteral("call.gif");
            break;
        case 2:
            name = QStringLiteral("meeting.gif");
            break;
        case 3:
            name = QStringLiteral("todo.gif");
            break;
        default:
            break;
        }
        line = 20;
        if (!name.isEmpty()) {
            // "wd" is prepended before "r", so a recurring meeting with details gives
            // "rwdmeeting.gif".
            if (HasDetails) name.prepend("wd");
            if (Recurring) name.prepend("r");
        }
        line = 30;
        // Other types give no name, which is still joined to the program folder.
        result = rt::JoinPath(rt::ProgramFolder(), name);
    } catch (...) {
        rt::ReportError({"Module1", "Function", "GetPicture"}, line);
    }
    // After an error, the result is whatever was set before it, and empty if the join did not
    // finish.
    return result;
}

} // namespace Module1
