#include "output/modPrint.h"
#include "output/PageRange.h"
#include "platform/grid/FlexGrid.h"
#include "platform/printing/Printer.h"
#include "platform/printing/Printers.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Numbers.h"
#include <algorithm>
#include <cmath>

namespace {

namespace keys = SettingsKeys;
using PrintSection::ReadAs;

constexpr const char* kModule = "modPrint";

// The printer's font and colour, set back on every path.
class PrinterLookGuard {
public:
    explicit PrinterLookGuard(printing::Printer& p) : p_(p), font_(p.Font()), color_(p.ForeColor()) {}
    ~PrinterLookGuard() {
        p_.SetFont(font_);
        p_.SetForeColor(color_);
    }
    PrinterLookGuard(const PrinterLookGuard&) = delete;
    PrinterLookGuard& operator=(const PrinterLookGuard&) = delete;

private:
    printing::Printer& p_;
    printing::PrinterFont font_;
    std::int32_t color_;
};

// Edges on the whole grid's picture (not as scrolled on screen): the left of column c and the
// top of row r.
int ColEdge(const grid::FlexGrid& g, int c) {
    int x = 0;
    for (int i = 0; i < std::min(c, g.Cols()); ++i)
        x += g.ColWidth(i);
    return x;
}
int RowEdge(const grid::FlexGrid& g, int r) {
    int y = 0;
    for (int i = 0; i < std::min(r, g.Rows()); ++i)
        y += g.RowHeight(i);
    return y;
}

} // namespace

TitleFont ReadTitleFont(int Index, PrintSection::Reader reader) {
    TitleFont f;
    f.Name = ReadAs(keys::TitleFontName, Index, reader);
    f.Size = rt::CInt(ReadAs(keys::TitleFontSize, Index, reader));
    f.Italic = PrintSection::ToBool(ReadAs(keys::TitleFontItalic, Index, reader));
    f.Bold = PrintSection::ToBool(ReadAs(keys::TitleFontBold, Index, reader));
    f.Underline = PrintSection::ToBool(ReadAs(keys::TitleFontUnderline, Index, reader));
    f.StrikeThrough = PrintSection::ToBool(ReadAs(keys::TitleFontStrikeThrough, Index, reader));
    f.ForeColor = rt::CLng(ReadAs(keys::TitleFontForeColor, Index, reader));
    return f;
}

void WriteTitleFont(int Index, const TitleFont& f) {
    using PrintSection::FromBool;
    const QString n = QString::number(Index);
    keys::Write(keys::TitleFontName, f.Name, n);
    keys::Write(keys::TitleFontSize, QString::number(f.Size), n);
    keys::Write(keys::TitleFontItalic, FromBool(f.Italic), n);
    keys::Write(keys::TitleFontBold, FromBool(f.Bold), n);
    keys::Write(keys::TitleFontUnderline, FromBool(f.Underline), n);
    keys::Write(keys::TitleFontStrikeThrough, FromBool(f.StrikeThrough), n);
    keys::Write(keys::TitleFontForeColor, QString::number(f.ForeColor), n);
}

namespace modPrint {

std::int32_t Print_Title(std::int16_t Index, std::int32_t Y, bool Print, std::int32_t Page) {
    int line = 0;
    try {
        line = 10;
        QString text = ReadAs(keys::TitleText, Index);
        if (Page > 0) text.replace(QStringLiteral("&[Page]"), QString::number(Page));
        line = 20;
        const TitleFont tf = ReadTitleFont(Index, PrintSection::Reader::Printing);
        line = 30;
        printing::Printer& prn = printing::CurrentPrinter();
        PrinterLookGuard keep(prn);
        printing::PrinterFont font;
        font.Name = tf.Name;
        font.Size = tf.Size;
        font.Italic = tf.Italic;
        font.Underline = tf.Underline;
        font.Strikethrough = tf.StrikeThrough;
        font.Bold = tf.Bold;
        prn.SetFont(font);
        prn.SetForeColor(tf.ForeColor);
        line = 40;
        prn.Print();
        line = 50;
        // Centred on the paper; the printer counts from the printable area's edge.
        prn.SetCurrentX(prn.Width() / 2.0 - prn.PrintableLeft() - prn.TextWidth(text) / 2.0);
        prn.SetCurrentY(Y - (prn.TextHeight(text) + 200) * Index);
        line = 60;
        if (Print) prn.Print(text);
        line = 70;
        return std::int32_t(std::lround(prn.TextHeight(text) + 600.0 * Index));
    } catch (...) {
        rt::ReportError({kModule, "Function", "Print_Title"}, line);
    }
    return 0;
}

void Set_Printer(const QString& Name) {
    int line = 0;
    try {
        line = 10;
        for (const QString& name : printing::Printers()) {
            if (name == Name) {
                line = 20;
                printing::SetCurrentPrinter(name);
                return;
            }
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Set_Printer"}, line);
    }
}

bool FlexGridPrint(grid::FlexGrid& Grid, std::int32_t Orientation, std::int32_t MaxRows, std::int32_t MaxCols,
                   std::int32_t MarginTopBottom, std::int32_t MarginLeft, std::int32_t HeaderRows,
                   PageCount* Pages) {
    int line = 0;
    bool started = false; // a page has been printed: the document is open
    try {
        line = 10;
        const PageRange::Pages range(keys::Read(keys::PrintRange));
        const int rowCount = Grid.Rows();
        printing::Printer& prn = printing::CurrentPrinter();
        line = 20;
        prn.SetOrientation(Orientation);
        line = 30;
        const int pageHeight = prn.Height() - 720;
        const int mt = MarginTopBottom - 360;
        const int ml = MarginLeft - 360;
        const int headerHeight = RowEdge(Grid, std::max(0, HeaderRows));
        line = 40;
        const printing::Picture picture = printing::PictureOf(Grid);
        // The whole grid's width, or its first columns up to the limit; a limit past the last
        // column takes the whole grid.
        const int sourceWidth =
            MaxCols != -1 ? ColEdge(Grid, std::max(0, MaxCols + 2)) : picture.size.width();
        // Compressed into the printable width right of the left margin, never widened.
        const int printWidth = std::min(prn.Width() - 720 - ml - 10, sourceWidth);
        const int ruleY = RowEdge(Grid, 1) - 10;
        const int ruleX = ColEdge(Grid, 1) - 10;
        const bool header = !ReadAs(keys::TitleText, 0).isEmpty();
        const bool footer = !ReadAs(keys::TitleText, 1).isEmpty();

        line = 50;
        int sourceY = headerHeight;
        int placed = 0;
        int page = 0;
        int h0 = 0, h1 = 0;
        if (Pages) *Pages = {};
        while (true) {
            int rowsHeight = 0;
            int rowsOnPage = 0;
            ++page;
            const bool printThisPage = range.Contains(page);
            line = 60;
            try {
                prn.SetOrientation(Orientation);
            } catch (...) {
                // the first setting was checked; a page keeps the one it has
            }
            if (printThisPage && started) prn.NewPage();
            // Opened here, so that a printer that cannot start the document stops the print
            // with one report instead of one per title and block.
            if (printThisPage) {
                prn.StartDoc();
                started = true;
            }
            line = 70;
            if (header) h0 = Print_Title(0, 0, printThisPage, 0);
            if (footer) h1 = Print_Title(1, pageHeight, printThisPage, page);
            line = 80;
            for (int r = placed + HeaderRows; r <= rowCount - 1; ++r) {
                rowsHeight += Grid.RowHeight(r);
                ++rowsOnPage;
                if (MaxRows != -1 && rowsOnPage >= MaxRows) break;
                // The rows start 310 twips below the header title: that gap is on the page too.
                if (rowsHeight + h0 + h1 + 2 * mt + headerHeight + 310 > pageHeight) {
                    // A row taller than the page still takes a page of its own.
                    if (rowsOnPage > 1) {
                        rowsHeight -= Grid.RowHeight(r);
                        --rowsOnPage;
                    }
                    break;
                }
            }
            line = 90;
            if (printThisPage) {
                const auto block = [&](double x1, double y1, double w1, double h1b, double x2, double y2,
                                       double w2, double h2) {
                    try {
                        prn.PaintPicture(picture, x1, y1, w1, h1b, x2, y2, w2, h2);
                    } catch (...) {
                        // a block that fails leaves a gap; the rest of the page still prints
                    }
                };
                const double top = mt + h0 + 300;
                block(ml + 10, top, printWidth, 10, 0, ruleY, sourceWidth, 10);
                block(ml, top + 10, 10, headerHeight + rowsHeight, ruleX, 0, 10, headerHeight + rowsHeight);
                block(ml + 10, top + 10, printWidth, headerHeight, 0, 0, sourceWidth, headerHeight);
                block(ml + 10, top + 10 + headerHeight, printWidth, rowsHeight, 0, sourceY, sourceWidth,
                      rowsHeight);
                if (Pages) ++Pages->Printed;
            }
            line = 100;
            placed += rowsOnPage;
            sourceY += rowsHeight;
            if (!(placed < rowCount - HeaderRows) || rowsOnPage == 0) break;
        }
        line = 110;
        if (Pages) Pages->Total = page;
        if (started) prn.EndDoc();
        return true;
    } catch (...) {
        rt::ReportError({kModule, "Function", "FlexGridPrint"}, line);
    }
    // Pages already printed are handed over.
    if (started) {
        try {
            printing::CurrentPrinter().EndDoc();
        } catch (...) {
        }
    }
    return false;
}

} // namespace modPrint
