#pragma once
// Writing grid cells and the records behind them, and naming the activity icons.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace grid {
class FlexGrid;
}

namespace Module1 {

// Writes one cell of Grid. Text absent: no text, text colour, picture or strike-through is
// touched. Style 0 keeps the weight, 1 normal, above 1 bold. BackColor 0 and Align 0 keep the
// cell's own. IconType 1 call, 2 meeting, 3 to-do, 0 or less none. Records "row|col" in
// gGridIDs for a non-empty ActivityID. Shows the error box itself.
void Write_Cell(grid::FlexGrid& Grid, int Row, int Col, const QString& ActivityID,
                const std::optional<QString>& Text, int Style, std::int32_t BackColor, std::int32_t ForeColor,
                int Align, int IconType, int Recurring, int Cleared, int HasDetails);

// The values Add_toGridID stores; an absent one leaves the record's field as it is. The flags
// are True exactly for the number 1 or the text "1" (a C++ true, being -1 as a number, is not).
// Colours and IconIndex accept numbers or number texts ("&H" too). SortText and Text are stored
// only when not empty.
struct GridIDValues {
    std::optional<QString> ActivityID = std::nullopt;
    std::optional<QString> ContactID = std::nullopt;
    std::optional<QVariant> Recurring = std::nullopt;
    std::optional<QVariant> Cleared = std::nullopt;
    std::optional<QVariant> BackColor = std::nullopt;
    std::optional<QVariant> ForeColor = std::nullopt;
    std::optional<QVariant> IconIndex = std::nullopt;
    QString SortText = {};
    QString Text = {};
    std::optional<QVariant> HasDetails = std::nullopt;
};

// Binds (Initialize when needed) and fills the record gCells(Row, Col). Shows the error box
// itself; a position outside gCells changes no record.
void Add_toGridID(int Row, int Col, const GridIDValues& Values = {});

// Every value of one drawn activity, already typed: Add_toGridID with all of them given, without
// boxing each, as a load draws hundreds of activities.
struct DrawnActivity {
    const QString& ActivityID;
    const QString& ContactID;
    bool Recurring;
    bool Cleared;
    std::int32_t ForeColor;
    const QString& SortText;
    const QString& Text;
    bool HasDetails;
};
void Add_DrawnActivity(int Row, int Col, const DrawnActivity& Values);

// Path of the icon file: the program folder and [r][wd]call.gif / meeting.gif / todo.gif.
// Any other type names no icon file (the program folder alone).
QString GetPicture(int IconType, bool Recurring, bool HasDetails);

} // namespace Module1
