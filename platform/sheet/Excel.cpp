/*
 * Gives the automation members the export drives a meaning over one in-memory WorkbookData owned
 * by Workbook. Range, FontRef, InteriorRef, BorderRef and Shape are small handles that hold a
 * sheet pointer and a position or index, and they look their data up again on each call. Reads go
 * through Range::Read, which never creates a cell and falls back to the workbook's default style.
 * Writes go through Range::Write, which makes the cell record on first use. Every access first
 * passes Workbook::CheckOpen, so a handle kept after Close or Application::Quit raises instead of
 * touching the data.
 */
#include "Excel.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/sheet/TemplateReader.h"
#include "platform/sheet/XlsxWriter.h"
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace sheet {

namespace {

// The largest sheet the file format allows; Cells and SetColumnWidth refuse any position past it
// with error 1004.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

[[noreturn]] void Refuse(const QString& what) {
    rt::Raise(1004, what);
}

// Maps the automation edge numbers 7 to 10 to slots of CellStyle::border; any other number, such
// as 5, raises error 9.
size_t EdgeSlot(int edge) {
    switch (edge) {
    case xlEdgeLeft:
        return edgeLeft;
    case xlEdgeTop:
        return edgeTop;
    case xlEdgeBottom:
        return edgeBottom;
    case xlEdgeRight:
        return edgeRight;
    default:
        rt::Raise(rt::errSubscript);
    }
}

// Line styles of the automation interface and the file's border styles.
int FileBorderStyle(int lineStyle) {
    // Accepts only the five line styles listed; any other raises 1004 in the application's
    // wording.
    switch (lineStyle) {
    case xlContinuous:
        return 1; // thin
    case xlDash:
        return 3;
    case xlDot:
        return 4;
    case xlDouble:
        return 6;
    case xlLineStyleNone:
        return 0;
    default:
        Refuse(QStringLiteral("Unable to set the LineStyle property of the Border class"));
    }
}
// Coarser than FileBorderStyle: file styles 3 and 8 both read as xlDash, 4 and 7 as xlDot, and
// every other nonzero style as xlContinuous, so a template's thick border reads back as
// continuous.
int LineStyleOf(int fileStyle) {
    switch (fileStyle) {
    case 0:
        return xlLineStyleNone;
    case 3:
    case 8:
        return xlDash;
    case 4:
    case 7:
        return xlDot;
    case 6:
        return xlDouble;
    default:
        return xlContinuous;
    }
}

} // namespace

// ---- Range ----

const Cell* Range::Read() const {
    // Returns null for a cell never written, so reading never adds records to the sheet.
    sheet_->book_->CheckOpen();
    return sheet_->data_->Find(row_, col_);
}

Cell& Range::Write() const {
    sheet_->book_->CheckOpen();
    // try_emplace inserts only when the key is absent; a new record starts with the workbook's
    // default style, so setting wrap on a fresh cell keeps the template's default font and
    // borders.
    auto [it, added] = sheet_->data_->cells.try_emplace({row_, col_});
    if (added) it->second.style = sheet_->book_->Data().defaultStyle;
    return it->second;
}

QString Range::Value() const {
    const Cell* c = Read();
    if (!c) return {};
    // Numbers and formulas both give the number (a formula its cached result) with at most 15
    // significant digits: 0.30000000000000004 reads as "0.3".
    switch (c->kind) {
    case Cell::Kind::Text:
        return c->text;
    case Cell::Kind::Number:
    case Cell::Kind::Formula:
        return QString::number(c->number, 'g', 15);
    case Cell::Kind::Boolean:
        return c->number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Cell::Kind::Empty:
        break;
    }
    return {};
}

void Range::SetValue(const QString& value) {
    Cell& c = Write();
    // An empty string makes the cell Empty but keeps its record and style.
    c.kind = value.isEmpty() ? Cell::Kind::Empty : Cell::Kind::Text;
    c.text = value;
    c.number = 0;
}

bool Range::WrapText() const {
    const Cell* c = Read();
    // A cell without a record shows the default style, so it reports the default's wrap.
    return c ? c->style.wrap : sheet_->book_->Data().defaultStyle.wrap;
}
void Range::SetWrapText(bool wrap) {
    Write().style.wrap = wrap;
}

void Range::Select() {
    sheet_->book_->CheckOpen();
    sheet_->selRow_ = row_;
    sheet_->selCol_ = col_;
}

BorderRef Range::Borders(int edge) const {
    // Called for its check alone, so a bad edge raises error 9 when Borders is asked, not on later
    // use.
    EdgeSlot(edge); // checks the edge
    return BorderRef(*this, edge);
}
FontRef Range::Font() const {
    return FontRef(*this);
}
InteriorRef Range::Interior() const {
    return InteriorRef(*this);
}
const CellStyle& Range::DefaultStyle() const {
    return sheet_->book_->Data().defaultStyle;
}

QString FontRef::FontStyle() const {
    const Cell* c = r_.Read();
    const CellStyle& s = c ? c->style : r_.DefaultStyle();
    if (s.bold && s.italic) return QStringLiteral("Bold Italic");
    if (s.bold) return QStringLiteral("Bold");
    if (s.italic) return QStringLiteral("Italic");
    return QStringLiteral("Regular");
}

void FontRef::SetFontStyle(const QString& style) {
    // Matches by substring after trimming and lowering case: "Bold Italic" sets both, "Oblique"
    // sets italic, "Normal" clears both; any text with none of these words raises 1004 before a
    // cell is made.
    const QString s = style.trimmed().toLower();
    const bool bold = s.contains(QLatin1String("bold"));
    const bool italic = s.contains(QLatin1String("italic")) || s.contains(QLatin1String("oblique"));
    if (!bold && !italic && s != QLatin1String("regular") && s != QLatin1String("normal"))
        Refuse(QStringLiteral("Unable to set the FontStyle property of the Font class"));
    CellStyle& cs = r_.Write().style;
    cs.bold = bold;
    cs.italic = italic;
}

bool FontRef::Strikethrough() const {
    const Cell* c = r_.Read();
    return c && c->style.strike;
}
void FontRef::SetStrikethrough(bool on) {
    r_.Write().style.strike = on;
}

int FontRef::ColorIndex() const {
    const Cell* c = r_.Read();
    // Reports only an index set through SetColorIndex; a template's RGB font colour reads as
    // automatic.
    return c && c->style.fontColorIndex > 0 ? c->style.fontColorIndex : xlColorIndexAutomatic;
}

void FontRef::SetColorIndex(int index) {
    // Automatic, none and 0 all clear both the index and any RGB colour, so the font returns to
    // automatic.
    if (index == xlColorIndexAutomatic || index == xlColorIndexNone || index == 0) {
        CellStyle& s = r_.Write().style;
        s.fontColorIndex = 0;
        s.fontRgb.reset();
        return;
    }
    // Setting an index leaves fontRgb as it is; CellStyle gives the index precedence while it is
    // nonzero.
    if (index < 1 || index > kPaletteSize)
        Refuse(QStringLiteral("Unable to set the ColorIndex property of the Font class"));
    r_.Write().style.fontColorIndex = index;
}

int InteriorRef::ColorIndex() const {
    const Cell* c = r_.Read();
    return c && c->style.fillColorIndex > 0 ? c->style.fillColorIndex : xlColorIndexNone;
}

void InteriorRef::SetColorIndex(int index) {
    // xlColorIndexAutomatic is not a clearing value here; being below 1, it is refused with 1004.
    if (index == 0 || index == xlColorIndexNone) {
        CellStyle& s = r_.Write().style;
        s.fillColorIndex = 0;
        s.fillRgb.reset();
        return;
    }
    if (index < 1 || index > kPaletteSize)
        Refuse(QStringLiteral("Unable to set the ColorIndex property of the Interior class"));
    r_.Write().style.fillColorIndex = index;
}

int BorderRef::LineStyle() const {
    const Cell* c = r_.Read();
    // A cell with no record reads as file style 0, xlLineStyleNone, without consulting the default
    // style's borders.
    return LineStyleOf(c ? c->style.border[EdgeSlot(edge_)] : 0);
}

void BorderRef::SetLineStyle(int style) {
    // Converting first means a refused style raises before Write can create a record.
    const int file = FileBorderStyle(style);
    r_.Write().style.border[EdgeSlot(edge_)] = file;
}

// ---- Shape ----

Picture& Shape::Pic() const {
    sheet_->Book().CheckOpen();
    auto& pictures = sheet_->MutableData().pictures;
    // Checked on every call because the handle holds a position, not a reference into a vector
    // that Pictures_Insert can grow.
    if (index_ < 0 || index_ >= static_cast<int>(pictures.size())) rt::Raise(rt::errSubscript);
    return pictures[static_cast<size_t>(index_)];
}
void Shape::IncrementTop(double points) {
    // The offset is measured from the anchor cell's top, so IncrementTop(-5) moves the picture up
    // 5 points without changing its anchor row.
    Pic().yOffset += points;
}
double Shape::Top() const {
    return Pic().yOffset;
}
int Shape::AnchorRow() const {
    return Pic().row;
}
int Shape::AnchorColumn() const {
    return Pic().col;
}

// ---- Worksheet ----

Range Worksheet::Cells(int row, int col) {
    book_->CheckOpen();
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
        Refuse(QStringLiteral("Application-defined or object-defined error"));
    return Range(*this, row, col);
}

double Worksheet::ColumnWidth(int col) const {
    book_->CheckOpen();
    const auto it = data_->columnWidths.find(col);
    // 8.43 characters is reported for any column never sized.
    return it == data_->columnWidths.end() ? 8.43 : it->second;
}

void Worksheet::SetColumnWidth(int col, double characters) {
    book_->CheckOpen();
    if (col < 1 || col > kMaxCols || characters < 0 || characters > 255)
        Refuse(QStringLiteral("Unable to set the ColumnWidth property of the Range class"));
    data_->columnWidths[col] = characters;
}

void Worksheet::Pictures_Insert(const QString& file) {
    Picture p;
    // PictureFile checks that the book is open and raises 1004 for a missing or non-image file, so
    // nothing is added on failure.
    p.data = book_->PictureFile(file);
    p.name = QFileInfo(file).fileName();
    // Anchors at the cell last chosen with Range::Select (A1 when none was); zero offsets and size
    // mean the image's own size.
    p.row = selRow_;
    p.col = selCol_;
    data_->pictures.push_back(std::move(p));
}

int Worksheet::Shapes_Count() const {
    book_->CheckOpen();
    return static_cast<int>(data_->pictures.size());
}

Shape Worksheet::Shapes(int item) {
    if (item < 1 || item > Shapes_Count()) rt::Raise(rt::errSubscript);
    return Shape(*this, item - 1);
}

// ---- Workbook ----

Workbook::Workbook(WorkbookData data) : data_(std::move(data)) {
    // Each Worksheet keeps a pointer into data_.sheets, so that vector must not be resized after
    // construction.
    for (SheetData& s : data_.sheets)
        sheets_.push_back(std::make_unique<Worksheet>(*this, s));
}

void Workbook::CheckOpen() const {
    if (!open_) rt::Raise(rt::errAutomation, QStringLiteral("The workbook has been closed."));
}

std::int32_t Workbook::Colors(int index) const {
    CheckOpen();
    if (index < 1 || index > kPaletteSize) rt::Raise(rt::errSubscript);
    // Entry i is stored at i - 1, so Colors(1) reads palette[0].
    return data_.palette[static_cast<size_t>(index - 1)];
}

void Workbook::SetColors(int index, std::int32_t bgr) {
    CheckOpen();
    if (index < 1 || index > kPaletteSize) rt::Raise(rt::errSubscript);
    // Only the low 24 bits are kept: 0x12345678 is stored as 0x345678.
    data_.palette[static_cast<size_t>(index - 1)] = bgr & 0xFFFFFF;
}

Worksheet& Workbook::Sheets(int index) {
    CheckOpen();
    if (index < 1 || index > SheetCount()) rt::Raise(rt::errSubscript);
    return *sheets_[static_cast<size_t>(index - 1)];
}

void Workbook::SaveCopyAs(const QString& Path, const WriteCheck& Checkpoint) const {
    CheckOpen();
    // Written as a workbook even when the data came from a template.
    WriteXlsx(data_, Path, FileKind::Workbook, Checkpoint);
}

void Workbook::Close() {
    open_ = false;
    pictureFiles_.clear();
}

const QByteArray& Workbook::PictureFile(const QString& file) {
    CheckOpen();
    // The cache key is the path text as given, so a file changed on disk after its first insert
    // keeps its first bytes.
    const auto it = pictureFiles_.constFind(file);
    if (it != pictureFiles_.constEnd()) return it.value();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        Refuse(QStringLiteral("Unable to insert the picture: the file \"%1\" was not found.").arg(file));
    QByteArray bytes = f.readAll();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // canRead only checks that a known image format is recognised in the bytes held in memory.
    if (!reader.canRead())
        Refuse(QStringLiteral("Unable to insert the picture: \"%1\" is not an image file.").arg(file));
    // The reference points into the hash; Pictures_Insert copies it at once, before another insert
    // could move it.
    return pictureFiles_.insert(file, bytes).value();
}

// ---- Application ----

std::shared_ptr<Application> Application::Create(const QString& progId) {
    // The name is compared without regard to case; any other name raises 429 and no application is
    // made.
    if (progId.compare(QLatin1String("Excel.Application"), Qt::CaseInsensitive) != 0)
        rt::Raise(429, QStringLiteral("ActiveX component can't create object"));
    return std::shared_ptr<Application>(new Application());
}

std::shared_ptr<Workbook> Application::Workbooks_Open(const QString& file, bool /*Editable*/) {
    if (!running_) rt::Raise(rt::errAutomation, QStringLiteral("The application has quit."));
    // A template always gives a new workbook here: the template file itself is never written.
    auto book = std::make_shared<Workbook>(ReadWorkbook(file));
    // Held weakly, so Quit reaches only the books a caller still holds.
    books_.push_back(book);
    return book;
}

void Application::Quit() {
    for (const auto& weak : books_)
        if (const auto book = weak.lock()) book->Close();
    books_.clear();
    // After Quit, Workbooks_Open raises, and ScreenUpdating reads true again.
    running_ = false;
    screenUpdating_ = true;
}

} // namespace sheet
