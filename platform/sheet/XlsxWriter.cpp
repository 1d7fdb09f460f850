/*
 * Turns the model's workbook into a file through libxlsxwriter. WriteXlsx opens a workbook,
 * WriteSheet writes each sheet's columns, rows, merges, cells, page setup, comments and pictures,
 * then the defined names are added and the package is closed, and WriteCarried puts the template's
 * own parts into the closed file. One Formats object serves every sheet, so cells with the same
 * resolved style share one libxlsxwriter format. Every failure, and every throw from the
 * checkpoint, removes the file at the path before the error goes on to the caller.
 */
#include "XlsxWriter.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/sheet/CarriedParts.h"
#include <QFile>
#include <QHash>
#include <QImage>
#include <cmath>
#include <xlsxwriter.h>

namespace sheet {

namespace {

// libxlsxwriter takes 0 as "no colour", so black is its own value.
lxw_color_t LxwColor(std::uint32_t rgb) {
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : static_cast<lxw_color_t>(rgb);
}

// The style with its palette indexes turned into the colours they show.
struct Resolved {
    CellStyle style;
    // A palette index above 0 overrides any RGB already in the style. The indexes are cleared
    // afterwards, so the style carries only the colours it actually shows.
    explicit Resolved(const CellStyle& s, const WorkbookData& book) : style(s) {
        if (style.fontColorIndex > 0) style.fontRgb = book.PaletteRgb(style.fontColorIndex);
        if (style.fillColorIndex > 0) style.fillRgb = book.PaletteRgb(style.fillColorIndex);
        style.fontColorIndex = style.fillColorIndex = 0;
    }
    // Lists every field that For reads, so any field added to For must also go into the key. For
    // example, bold Arial 10 with nothing else set gives "Arial|10|1000000--|0-|0-|0-|0-|".
    QByteArray Key() const {
        const CellStyle& s = style;
        QByteArray k = s.fontName.toUtf8();
        k += '|' + QByteArray::number(s.fontSize) + '|' + char('0' + s.bold) + char('0' + s.italic) +
             char('0' + s.strike) + char('0' + s.underline) + char('0' + s.wrap) + char('0' + s.hAlign) +
             char('0' + s.vAlign);
        auto color = [&k](const std::optional<std::uint32_t>& c) {
            k += c ? '#' + QByteArray::number(*c, 16) : QByteArray("-");
        };
        color(s.fontRgb);
        color(s.fillRgb);
        for (size_t e = 0; e < 4; ++e) {
            k += '|' + QByteArray::number(s.border[e]);
            color(s.borderRgb[e]);
        }
        return k + '|' + s.numFormat.toUtf8();
    }
};

// Keeps one format per distinct key for a single workbook. The formats come from
// workbook_add_format, so the workbook owns them, and book_ must outlive this object.
class Formats {
public:
    Formats(lxw_workbook* wb, const WorkbookData& book) : wb_(wb), book_(book) {}

    lxw_format* For(const CellStyle& style) {
        const Resolved r(style, book_);
        const QByteArray key = r.Key();
        const auto it = cache_.constFind(key);
        if (it != cache_.constEnd()) return it.value();
        lxw_format* f = workbook_add_format(wb_);
        const CellStyle& s = r.style;
        if (!s.fontName.isEmpty()) format_set_font_name(f, s.fontName.toUtf8().constData());
        if (s.fontSize > 0) format_set_font_size(f, s.fontSize);
        if (s.bold) format_set_bold(f);
        if (s.italic) format_set_italic(f);
        if (s.strike) format_set_font_strikeout(f);
        if (s.underline > 0) format_set_underline(f, static_cast<uint8_t>(s.underline));
        if (s.fontRgb) format_set_font_color(f, LxwColor(*s.fontRgb));
        if (s.fillRgb) {
            // A fill colour is shown only with a solid pattern, so the pattern is set first.
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, LxwColor(*s.fillRgb));
        }
        using Setter = void (*)(lxw_format*, uint8_t);
        using ColorSetter = void (*)(lxw_format*, lxw_color_t);
        // Entry e of border and borderRgb maps to left, top, bottom and right, in that order.
        const Setter sides[4] = {format_set_left, format_set_top, format_set_bottom, format_set_right};
        const ColorSetter sideColors[4] = {format_set_left_color, format_set_top_color,
                                           format_set_bottom_color, format_set_right_color};
        for (size_t e = 0; e < 4; ++e) {
            if (s.border[e] > 0) sides[e](f, static_cast<uint8_t>(s.border[e]));
            // A side colour is written only for a side that has a line.
            if (s.border[e] > 0 && s.borderRgb[e]) sideColors[e](f, LxwColor(*s.borderRgb[e]));
        }
        if (s.wrap) format_set_text_wrap(f);
        static const uint8_t hAligns[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT};
        static const uint8_t vAligns[] = {LXW_ALIGN_VERTICAL_BOTTOM, LXW_ALIGN_VERTICAL_TOP,
                                          LXW_ALIGN_VERTICAL_CENTER};
        // Values outside the tables are ignored, and 0 leaves the alignment unset. This is why
        // vAligns[0] is never chosen.
        if (s.hAlign > 0 && s.hAlign < 4) format_set_align(f, hAligns[s.hAlign]);
        if (s.vAlign > 0 && s.vAlign < 3) format_set_align(f, vAligns[s.vAlign]);
        if (!s.numFormat.isEmpty()) format_set_num_format(f, s.numFormat.toUtf8().constData());
        cache_.insert(key, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    const WorkbookData& book_;
    QHash<QByteArray, lxw_format*> cache_;
};

// The reason comes from libxlsxwriter's own text for the error code.
[[noreturn]] void Fail(const QString& path, lxw_error e) {
    rt::Raise(1004, QStringLiteral("The workbook \"%1\" could not be written: %2.")
                        .arg(path, QString::fromUtf8(lxw_strerror(e))));
}

void Check(const QString& path, lxw_error e) {
    if (e != LXW_NO_ERROR) Fail(path, e);
}

// The size libxlsxwriter gives an image by itself, in points: its pixels at its own resolution.
QSizeF NaturalSize(const QByteArray& data) {
    QImage image;
    if (!image.loadFromData(data)) return {};
    auto dpi = [](int dotsPerMeter) {
        const double d = dotsPerMeter * 0.0254;
        return d > 1 ? d : 96.0;
    };
    return {image.width() * 96.0 / dpi(image.dotsPerMeterX()) * 0.75,
            image.height() * 96.0 / dpi(image.dotsPerMeterY()) * 0.75};
}

void WriteSheet(lxw_workbook* wb, const QString& path, const SheetData& sd, Formats& formats,
                const WorkbookData& book) {
    // An empty name passes null, and the library then chooses a default name of its own.
    lxw_worksheet* ws =
        workbook_add_worksheet(wb, sd.name.isEmpty() ? nullptr : sd.name.toUtf8().constData());
    if (!ws) rt::Raise(1004, QStringLiteral("The sheet \"%1\" could not be added.").arg(sd.name));
    // The model counts columns from 1 and libxlsxwriter from 0. A width of 0 or less hides the
    // column at the default width.
    for (const auto& [col, width] : sd.columnWidths) {
        if (width <= 0) {
            lxw_row_col_options hidden = {1, 0, 0};
            Check(path, worksheet_set_column_opt(ws, lxw_col_t(col - 1), lxw_col_t(col - 1),
                                                 LXW_DEF_COL_WIDTH, nullptr, &hidden));
        } else {
            Check(path, worksheet_set_column(ws, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr));
        }
    }
    for (const auto& [row, height] : sd.rowHeights)
        Check(path, worksheet_set_row(ws, lxw_row_t(row - 1), height, nullptr));

    // Merges are written before the cells. The merge puts an empty string into its first cell, and
    // the cell loop below writes that cell's own value over it. The format comes from the first
    // cell, or from the default style when the model has no such cell.
    for (const MergedRange& m : sd.merged) {
        const Cell* first = sd.Find(m.firstRow, m.firstCol);
        Check(path, worksheet_merge_range(ws, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstCol - 1),
                                          lxw_row_t(m.lastRow - 1), lxw_col_t(m.lastCol - 1), "",
                                          formats.For(first ? first->style : book.defaultStyle)));
    }

    for (const auto& [pos, cell] : sd.cells) {
        const lxw_row_t r = lxw_row_t(pos.first - 1);
        const lxw_col_t c = lxw_col_t(pos.second - 1);
        lxw_format* f = formats.For(cell.style);
        switch (cell.kind) {
        case Cell::Kind::Empty:
            Check(path, worksheet_write_blank(ws, r, c, f));
            break;
        case Cell::Kind::Text:
            Check(path, worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), f));
            break;
        case Cell::Kind::Number:
            Check(path, worksheet_write_number(ws, r, c, cell.number, f));
            break;
        case Cell::Kind::Boolean:
            // Any nonzero number counts as true.
            Check(path, worksheet_write_boolean(ws, r, c, cell.number != 0, f));
            break;
        case Cell::Kind::Formula:
            // The model keeps formulas without the leading "=". The stored number is written as
            // the cached result, which a reader shows before it recalculates.
            Check(path, worksheet_write_formula_num(ws, r, c, ("=" + cell.text).toUtf8().constData(), f,
                                                    cell.number));
            break;
        }
    }

    const PageSetup& page = sd.page;
    // An orientation of 0 leaves the library's default.
    if (page.orientation == 1) worksheet_set_portrait(ws);
    if (page.orientation == 2) worksheet_set_landscape(ws);
    if (page.paperSize > 0) worksheet_set_paper(ws, uint8_t(page.paperSize));
    if (page.scale > 0) worksheet_set_print_scale(ws, uint16_t(page.scale));
    if (page.fitToPage) worksheet_fit_to_pages(ws, uint16_t(page.fitToWidth), uint16_t(page.fitToHeight));
    // A negative margin means the margin is not set. The call is made when at least one of the
    // four is set.
    if (page.marginLeft >= 0 || page.marginRight >= 0 || page.marginTop >= 0 || page.marginBottom >= 0)
        worksheet_set_margins(ws, page.marginLeft, page.marginRight, page.marginTop, page.marginBottom);
    if (page.centerHorizontally) worksheet_center_horizontally(ws);
    if (page.centerVertically) worksheet_center_vertically(ws);
    const auto headerFooter = [&](const QString& text, double margin, auto setter) {
        if (text.isEmpty()) return;
        lxw_header_footer_options o{};
        // A header or footer without its own margin gets 0.3.
        o.margin = margin >= 0 ? margin : 0.3;
        Check(path, setter(ws, text.toUtf8().constData(), &o));
    };
    headerFooter(page.header, page.marginHeader, worksheet_set_header_opt);
    headerFooter(page.footer, page.marginFooter, worksheet_set_footer_opt);
    // The freeze counts are the numbers of rows and columns held fixed, not 1-based indexes, so
    // nothing is subtracted. For example, freezeRows 1 keeps the first row in view.
    if (sd.freezeRows > 0 || sd.freezeCols > 0)
        worksheet_freeze_panes(ws, lxw_row_t(sd.freezeRows), lxw_col_t(sd.freezeCols));
    if (sd.repeatRows)
        Check(path, worksheet_repeat_rows(ws, lxw_row_t(sd.repeatRows->first - 1),
                                          lxw_row_t(sd.repeatRows->second - 1)));
    if (sd.repeatCols)
        Check(path, worksheet_repeat_columns(ws, lxw_col_t(sd.repeatCols->first - 1),
                                             lxw_col_t(sd.repeatCols->second - 1)));
    if (sd.printArea)
        Check(path, worksheet_print_area(
                        ws, lxw_row_t(sd.printArea->firstRow - 1), lxw_col_t(sd.printArea->firstCol - 1),
                        lxw_row_t(sd.printArea->lastRow - 1), lxw_col_t(sd.printArea->lastCol - 1)));
    if (sd.hidden) worksheet_hide(ws);
    for (const auto& [pos, comment] : sd.comments) {
        const QByteArray author = comment.author.toUtf8();
        lxw_comment_options o{};
        // An empty author leaves the library's default author. The byte array stays alive until
        // the call has copied it.
        if (!author.isEmpty()) o.author = const_cast<char*>(author.constData());
        Check(path, worksheet_write_comment_opt(ws, lxw_row_t(pos.first - 1), lxw_col_t(pos.second - 1),
                                                comment.text.toUtf8().constData(), &o));
    }

    for (const Picture& p : sd.pictures) {
        const QSizeF natural = NaturalSize(p.data);
        lxw_image_options o{};
        // Offsets in whole pixels (0.75 points each), as the file keeps them.
        o.x_offset = static_cast<int32_t>(std::lround(p.xOffset / 0.75));
        o.y_offset = static_cast<int32_t>(std::lround(p.yOffset / 0.75));
        // The scale is the wanted size over the natural size. For example, a 150-point width on an
        // image 100 points wide gives 1.5.
        o.x_scale = p.width > 0 && natural.width() > 0 ? p.width / natural.width() : 1.0;
        o.y_scale = p.height > 0 && natural.height() > 0 ? p.height / natural.height() : 1.0;
        const QByteArray description = p.name.toUtf8();
        // description must outlive the insert call, which reads the pointer.
        o.description = const_cast<char*>(description.constData());
        Check(path,
              worksheet_insert_image_buffer_opt(ws, lxw_row_t(p.row - 1), lxw_col_t(p.col - 1),
                                                reinterpret_cast<const unsigned char*>(p.data.constData()),
                                                size_t(p.data.size()), &o));
    }
}

} // namespace

void WriteXlsx(const WorkbookData& Book, const QString& Path, FileKind Kind, const WriteCheck& Checkpoint) {
    const auto checkpoint = [&Checkpoint] {
        if (Checkpoint) Checkpoint();
    };
    // Converts the path to the file system's own encoding of names.
    const QByteArray file = QFile::encodeName(Path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) rt::Raise(1004, QStringLiteral("The workbook \"%1\" could not be created.").arg(Path));
    try {
        Formats formats(wb, Book);
        for (const SheetData& sd : Book.sheets) {
            checkpoint();
            WriteSheet(wb, Path, sd, formats, Book);
        }
        // Names are written after the sheets, since a sheet-local name refers to a sheet by its
        // name. A sheet index out of range makes the name workbook-wide.
        for (const DefinedName& n : Book.names) {
            QString name = n.name;
            if (n.sheet >= 0 && size_t(n.sheet) < Book.sheets.size()) {
                QString sheetName = Book.sheets[size_t(n.sheet)].name;
                // Quotes inside the sheet name are doubled. For example, a sheet O'Neil and the
                // name Total give 'O''Neil'!Total.
                name = "'" + sheetName.replace("'", "''") + "'!" + name;
            }
            Check(Path, workbook_define_name(wb, name.toUtf8().constData(),
                                             ("=" + n.formula).toUtf8().constData()));
        }
        // The last chance to stop before the package is put together.
        checkpoint();
    } catch (...) {
        lxw_workbook_free(wb); // without writing: nothing of it is to be kept
        QFile::remove(Path);
        throw;
    }
    // workbook_close writes the package and frees the workbook in one call, so wb is not freed
    // again on this path.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        QFile::remove(Path);
        Fail(Path, e);
    }
    // WriteCarried works on the closed file at the path, so it must run after workbook_close. A
    // throw from it or from the checkpoint removes that file.
    try {
        checkpoint();
        WriteCarried(Book, Path, Kind, Checkpoint);
    } catch (...) {
        QFile::remove(Path);
        throw;
    }
}

} // namespace sheet
