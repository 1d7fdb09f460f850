#pragma once
// One time slot of one day column: the activities that start in it, and their drawing into the
// slot's block of grid rows. The slot, not the grid, is the model: the grid and the cell
// records are redrawn from it whenever it changed.
#include "platform/runtime/DateTime.h"
#include "schedule/OutermostScope.h"
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct PassPictures;

namespace grid {
class FlexGrid;
}

// A short text of a filed activity (a flag, a type code, a colour): nearly always the decimal
// form of a number, and then held as that number, so that a busy week's records stay small. Any
// other text is held as it is. Reads as the text it was made of.
class CellText {
public:
    CellText() = default;
    CellText(const QString& text); // NOLINT: stands for the text wherever one is given
    operator QString() const;      // NOLINT
    bool isEmpty() const;
    // The number whose decimal form the text is, if it is one.
    std::optional<std::int32_t> Number() const {
        return kind_ == Kind::Number ? std::optional(value_) : std::nullopt;
    }
    bool Is(std::int32_t n) const { return kind_ == Kind::Number && value_ == n; }
    friend bool operator==(const CellText& a, QLatin1StringView b) { return QString(a) == b; }
    friend bool operator==(const CellText& a, const char* b) { return a == QLatin1StringView(b); }

private:
    enum class Kind : std::uint8_t { Null, Empty, Number, Other };
    std::int32_t value_ = 0; // the number, or where the other text is kept
    Kind kind_ = Kind::Null;
};

class clsMsgSchedSlot {
public:
    // One activity of the slot, as the activity loading hands it over.
    struct SlotCell {
        bool InUse = false; // a freed record keeps its texts but is skipped
        QString ActivityID;
        QString ContactID;
        CellText Recurring;    // "1" or "0"
        CellText Cleared;      // "1" or "0"
        CellText BackColor;    // decimal, or empty for none
        CellText ForeColor;    // decimal
        CellText ActivityType; // "1" call, "2" meeting, "3" to-do
        QString Text;
        QString SortText;    // user name, "||", start, text
        CellText HasDetails; // "1" or "0"
        int Span = 0;        // following slots the activity runs into
    };

    void Initialize(int TimeSlot, int DayCol);
    // Frees the first record (in list order, freed ones included) with this ActivityID.
    void DeleteCell(const QString& ActivityID);
    void ClearCells(); // RowsPerSlot empty records again; Changed stays
    void SetCell(const QString& ActivityID, const QString& ContactID, const QString& Recurring,
                 const QString& Cleared, const QString& BackColor, const QString& ForeColor,
                 const QString& ActivityType, const QString& Text, const QString& SortText,
                 const QString& HasDetails, int Span);
    rt::DateTime Time() const; // start time of the slot, as the grid was laid out (SlotTimes.h)
    bool Changed() const;
    // Draws the slot into its rows; returns "row,col" of the cell where SelectActivityID was
    // drawn, or empty text.
    QString Write_To_Grid(grid::FlexGrid& Grid, const QString& SelectActivityID, bool UserRows);

    // Helpers of Write_To_Grid.
    QStringView ExtractUserName(QStringView SortText) const; // text before the first "||"
    // The first of the slot's rows from FirstRow whose user equals UserName exactly, or -1.
    int GetCorrectCell(grid::FlexGrid& Grid, QStringView UserName, int FirstRow) const;

    // While one lives, the slots' drawing loads each icon once, not once per cell: a week's
    // drawing puts the same few pictures into hundreds of cells. A picture that cannot be loaded
    // is asked for again each time, and fails each time, as without.
    class DrawingPass {
    public:
        DrawingPass(); // inside an open pass: the same pass goes on
        ~DrawingPass();

    private:
        OutermostScope<PassPictures> scope_;
    };

    int TimeSlot() const { return TimeSlot_; }
    int DayCol() const { return DayCol_; }
    int FirstRow() const { return FirstRow_; }
    int RowsPerSlot() const { return RowsPerSlot_; }
    rt::DateTime FirstDate() const { return FirstDate_; }
    const std::vector<SlotCell>& SlotCells() const { return SlotCells_; }

private:
    int TimeSlot_ = 0;
    int DayCol_ = 0;
    int FirstRow_ = 0;
    int FirstDayCol_ = 0;
    int RowsPerSlot_ = 0;
    rt::DateTime FirstDate_;
    std::vector<SlotCell> SlotCells_;
    // Every record below this index is in use: filling a busy slot does not scan it from the top.
    size_t FreeFrom_ = 0;
    // Every record is an empty one and there are RowsPerSlot of them, as ClearCells leaves them.
    bool Blank_ = false;
    bool Changed_ = false;
};

// Start of slot object (i, gFirstDayCol), its Time: key "Slot<i>" of section "Slots", read on
// every call; a text that cannot be read is left to the slot, which reports it.
rt::DateTime SlotStart(int i);
