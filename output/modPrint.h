#pragma once
// Printing the schedule grid: the grid's picture cut into pages, the header rows repeated on
// each, with the header and footer texts of section [Print].
#include "output/PrintSection.h"
#include <QString>
#include <cstdint>

namespace grid {
class FlexGrid;
}

// The font of a page title (index 0 header, 1 footer).
struct TitleFont {
    QString Name;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    std::int16_t Size = 0; // points
    bool StrikeThrough = false;
    std::int32_t ForeColor = 0; // BGR
};

// The stored title font, with the reader's defaults; raises Type mismatch or Overflow on a
// stored value that does not read.
TitleFont ReadTitleFont(int Index, PrintSection::Reader reader);
void WriteTitleFont(int Index, const TitleFont& font);

namespace modPrint {

// The pages of one print: those of the stored range that were printed, and all the grid takes.
struct PageCount {
    std::int32_t Printed = 0;
    std::int32_t Total = 0;
};

// Prints the grid on the current printer; false after a reported failure. Margins in twips.
// Every print is one document, its pages in the order printed.
bool FlexGridPrint(grid::FlexGrid& Grid, std::int32_t Orientation, std::int32_t MaxRows, std::int32_t MaxCols,
                   std::int32_t MarginTopBottom, std::int32_t MarginLeft, std::int32_t HeaderRows,
                   PageCount* Pages = nullptr);
// Prints (or only measures, Print false) the title Index at Y; the height it takes, in twips.
std::int32_t Print_Title(std::int16_t Index, std::int32_t Y, bool Print, std::int32_t Page);
// Makes the installed printer of that name current; any other name leaves the printer as it was.
void Set_Printer(const QString& Name);

} // namespace modPrint
