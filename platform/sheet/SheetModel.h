#pragma once
// The content of a workbook as the spreadsheet substitute keeps it in memory: one palette, the
// defined names and the sheets with their cells, formats, column widths, row heights, merged
// ranges, pictures, comments, frozen panes and page setup. What a template holds beyond that
// (charts, chart sheets, filters, validations, conditional formats, the theme) is kept as the
// template's own parts and XML and written back as it is.
// Rows and columns count from 1, as the spreadsheet's cells do. Colours are 0xRRGGBB except in
// the palette, which holds BGR values as the program defines colours.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace sheet {

inline constexpr int kPaletteSize = 56;

// Line styles of a border as the file format numbers them (1 thin, 2 medium, 3 dashed, ...).
enum BorderEdgeIndex { edgeLeft = 0, edgeTop = 1, edgeBottom = 2, edgeRight = 3 };

struct CellStyle {
    QString fontName;    // empty: the workbook's default font
    double fontSize = 0; // 0: the default size
    bool bold = false;
    bool italic = false;
    bool strike = false;
    int underline = 0;                    // 0 none, 1 single, 2 double
    std::optional<std::uint32_t> fontRgb; // none: automatic
    int fontColorIndex = 0;               // palette index set on the cell; 0 none (then fontRgb)
    std::optional<std::uint32_t> fillRgb; // solid fill; none: no fill
    int fillColorIndex = 0;               // palette index set on the cell; 0 none (then fillRgb)
    std::array<int, 4> border{};          // line style per edge (BorderEdgeIndex); 0 none
    std::array<std::optional<std::uint32_t>, 4> borderRgb{};
    bool wrap = false;
    int hAlign = 0; // 0 general, 1 left, 2 centre, 3 right
    int vAlign = 0; // 0 bottom (the default), 1 top, 2 centre
    QString numFormat;

    bool operator==(const CellStyle&) const = default;
};

struct Cell {
    enum class Kind { Empty, Text, Number, Boolean, Formula };
    Kind kind = Kind::Empty;
    QString text;      // Text and Formula (the formula without "=")
    double number = 0; // Number, Boolean (0 or 1), and a formula's cached result
    CellStyle style;

    bool operator==(const Cell&) const = default;
};

struct Picture {
    QByteArray data; // the image file's bytes
    QString name;    // its file name, used as the description
    int row = 1;     // anchor cell
    int col = 1;
    double xOffset = 0; // points from the anchor cell's left edge
    double yOffset = 0; // points from the anchor cell's top edge
    double width = 0;   // points; 0: the image's own size
    double height = 0;
};

struct MergedRange {
    int firstRow, firstCol, lastRow, lastCol;
    bool operator==(const MergedRange&) const = default;
};

struct Comment {
    QString text;
    QString author;
    bool operator==(const Comment&) const = default;
};

// How a sheet prints.
struct PageSetup {
    int orientation = 0; // 0 the printer's, 1 portrait, 2 landscape
    int paperSize = 0;   // the file's paper number (1 Letter, 9 A4, ...); 0 the default
    int scale = 0;       // percent, 10 to 400; 0 the default
    bool fitToPage = false;
    int fitToWidth = 1, fitToHeight = 1; // pages, when fitting; 0 as many as it takes
    // Margins in inches; negative: the default.
    double marginLeft = -1, marginRight = -1, marginTop = -1, marginBottom = -1;
    double marginHeader = -1, marginFooter = -1;
    bool centerHorizontally = false, centerVertically = false;
    QString header, footer; // with their codes ("&CPage &P")
    bool operator==(const PageSetup&) const = default;
};

// A relationship of a part kept as the template had it.
struct CarriedRelationship {
    QString id;
    QString type;   // the whole type URI
    QString target; // external ones only: the address
    bool external = false;
    int part = -1; // internal ones: the index in WorkbookData::carriedParts
};

// A part of the template kept byte for byte (a chart, a chart sheet, the drawing behind it, a
// chart's style), with the relationships it has to other parts.
struct CarriedPart {
    QString name; // its name in the template, "xl/charts/chart1.xml"
    QString contentType;
    QByteArray data;
    std::vector<CarriedRelationship> relationships;
};

// An element of a sheet kept as the template's own XML text, declaring the namespaces it uses.
struct CarriedElement {
    QString name; // its local name: "autoFilter", "conditionalFormatting", ...
    QString xml;
};

// What a sheet holds beyond the cells, pictures and page setup: its filter, sort state,
// conditional formats and data validations with their extensions, and the objects of its
// drawing that are no pictures (charts, shapes).
struct CarriedSheetXml {
    std::vector<CarriedElement> elements; // children of the worksheet, in the template's order
    std::vector<QString> extensions;      // children of its extLst
    std::vector<QString> anchors;         // children of its drawing
    std::vector<CarriedRelationship> anchorRelationships; // what the anchors' IDs refer to
    std::optional<MergedRange> autoFilter;                // the filter's range, for its hidden name
    bool Empty() const { return elements.empty() && extensions.empty() && anchors.empty(); }
};

struct SheetData {
    QString name = QStringLiteral("Sheet1");
    bool hidden = false;
    PageSetup page;
    int freezeRows = 0, freezeCols = 0;            // rows above and columns left of the panes
    std::optional<std::pair<int, int>> repeatRows; // first and last row printed on every page
    std::optional<std::pair<int, int>> repeatCols; // first and last column
    std::optional<MergedRange> printArea;
    std::map<std::pair<int, int>, Comment> comments; // (row, col)
    std::map<std::pair<int, int>, Cell> cells;       // (row, col)
    std::map<int, double> columnWidths;              // in characters of the default font
    std::map<int, double> rowHeights;                // in points
    std::vector<MergedRange> merged;
    std::vector<Picture> pictures;
    CarriedSheetXml carried;

    const Cell* Find(int row, int col) const;
};

// A name of the workbook (or of one sheet) for a formula, "Rates" for "Sheet2!$A$1:$A$9".
struct DefinedName {
    QString name;
    QString formula; // without the leading "="
    int sheet = -1;  // the 0-based sheet it belongs to; -1 the whole workbook
    bool operator==(const DefinedName&) const = default;
};

// A chart sheet of the template, placed among the worksheets as it was.
struct ChartSheet {
    QString name;
    QString state;    // "hidden", "veryHidden"; empty: visible
    int position = 0; // the worksheets before it
    int part = -1;    // its part in WorkbookData::carriedParts
};

struct WorkbookData {
    std::array<std::int32_t, kPaletteSize> palette{}; // BGR, entry i at [i - 1]
    std::vector<DefinedName> names;
    CellStyle defaultStyle; // the style of a cell never formatted
    std::vector<SheetData> sheets;
    std::vector<ChartSheet> chartSheets;
    std::vector<QString> differentialFormats; // the <dxf> elements conditional formats use
    std::vector<CarriedPart> carriedParts;
    int themePart = -1; // the template's theme, whose colours and fonts its charts use

    WorkbookData(); // the standard palette, one empty sheet
    // The colour (0xRRGGBB) that a cell shows for palette index i (1 to 56).
    std::uint32_t PaletteRgb(int index) const;
};

// The spreadsheet's standard palette, BGR.
const std::array<std::int32_t, kPaletteSize>& StandardPalette();
// BGR <-> 0xRRGGBB.
inline std::uint32_t BgrToRgb(std::int32_t bgr) {
    const auto v = static_cast<std::uint32_t>(bgr);
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}
inline std::int32_t RgbToBgr(std::uint32_t rgb) {
    return static_cast<std::int32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

} // namespace sheet
