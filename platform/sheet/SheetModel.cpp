/*
 * Builds the standard palette in BGR once and gives WorkbookData its defaults and its cell lookup.
 */
#include "SheetModel.h"

namespace sheet {

// The function-local static is built on the first call only; each later call returns the same
// array.
const std::array<std::int32_t, kPaletteSize>& StandardPalette() {
    // The 56 colours a new workbook starts with, as 0xRRGGBB, turned into BGR below.
    static const std::array<std::int32_t, kPaletteSize> palette = [] {
        const std::uint32_t rgb[kPaletteSize] = {
            0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
            0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
            0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
            0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
            0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
            0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
            0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
        std::array<std::int32_t, kPaletteSize> bgr{};
        for (int i = 0; i < kPaletteSize; ++i)
            bgr[static_cast<size_t>(i)] = RgbToBgr(rgb[i]);
        return bgr;
    }();
    return palette;
}

// Returns null when the cell has no record, which Range::Read relies on.
const Cell* SheetData::Find(int row, int col) const {
    const auto it = cells.find({row, col});
    return it == cells.end() ? nullptr : &it->second;
}

// sheets(1) gives one default sheet, which ReadWorkbook clears before adding the template's
// sheets.
WorkbookData::WorkbookData() : palette(StandardPalette()), sheets(1) {}

std::uint32_t WorkbookData::PaletteRgb(int index) const {
    // at() throws std::out_of_range outside 1 to 56; index 1 reads palette[0] and swaps it back to
    // 0xRRGGBB.
    return BgrToRgb(palette.at(static_cast<size_t>(index - 1)));
}

} // namespace sheet
