#pragma once
// The spreadsheet substitute: the members of the spreadsheet application's automation interface
// that the export uses, with their meaning, over a workbook held in memory (SheetModel.h). A new
// workbook is made from a template file (TemplateReader.h) and written as .xlsx (XlsxWriter.h).
//
// Errors are raised as the application raises them: error 9 for an index out of range, 1004 for
// a request the application refuses (a template it cannot open, a picture file it cannot read).
#include "platform/sheet/SheetModel.h"
#include "platform/sheet/XlsxWriter.h"
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace sheet {

enum XlBordersIndex : int { xlEdgeLeft = 7, xlEdgeTop = 8, xlEdgeBottom = 9, xlEdgeRight = 10 };
enum XlLineStyle : int {
    xlContinuous = 1,
    xlDash = -4115,
    xlDot = -4118,
    xlDouble = -4119,
    xlLineStyleNone = -4142
};
inline constexpr int xlColorIndexNone = -4142;
inline constexpr int xlColorIndexAutomatic = -4105;

class Workbook;
class Worksheet;
class FontRef;
class InteriorRef;
class BorderRef;

// One cell of a sheet, as Cells(row, column) gives it.
class Range {
public:
    Range(Worksheet& sheet, int row, int col) : sheet_(&sheet), row_(row), col_(col) {}

    QString Value() const;
    void SetValue(const QString& value);
    bool WrapText() const;
    void SetWrapText(bool wrap);
    void Select();

    FontRef Font() const;
    InteriorRef Interior() const;
    BorderRef Borders(int edge) const; // edges 7 to 10; error 9 for any other

    int Row() const { return row_; }
    int Column() const { return col_; }

    // The cell's record, made when first written.
    Cell& Write() const;
    const Cell* Read() const;
    const CellStyle& DefaultStyle() const;

private:
    Worksheet* sheet_;
    int row_, col_;
};

// Range.Font, Range.Interior and Range.Borders(edge).
class FontRef {
public:
    explicit FontRef(Range r) : r_(r) {}
    QString FontStyle() const; // "Regular", "Bold", "Italic", "Bold Italic"
    void SetFontStyle(const QString& style);
    bool Strikethrough() const;
    void SetStrikethrough(bool on);
    int ColorIndex() const; // xlColorIndexAutomatic when none was set
    void SetColorIndex(int index);

private:
    Range r_;
};
class InteriorRef {
public:
    explicit InteriorRef(Range r) : r_(r) {}
    int ColorIndex() const; // xlColorIndexNone without a fill
    // 1 to 56 fill with that palette entry; 0 and xlColorIndexNone take the fill away.
    void SetColorIndex(int index);

private:
    Range r_;
};
class BorderRef {
public:
    BorderRef(Range r, int edge) : r_(r), edge_(edge) {}
    int LineStyle() const;
    void SetLineStyle(int style);

private:
    Range r_;
    int edge_;
};

class Shape {
public:
    Shape(Worksheet& sheet, int index) : sheet_(&sheet), index_(index) {}
    void IncrementTop(double points); // moves it down (up when negative)
    double Top() const;               // points below the top of its anchor cell
    int AnchorRow() const;
    int AnchorColumn() const;

private:
    Picture& Pic() const;
    Worksheet* sheet_;
    int index_; // 0-based in the sheet's pictures
};

class Worksheet {
public:
    Worksheet(Workbook& book, SheetData& data) : book_(&book), data_(&data) {}

    Range Cells(int row, int col); // rows 1 to 1048576, columns 1 to 16384; error 1004 outside
    double ColumnWidth(int col) const;
    void SetColumnWidth(int col, double characters); // Columns(col).ColumnWidth
    void Pictures_Insert(const QString& file);       // Pictures.Insert: at the selected cell's top left
    int Shapes_Count() const;
    Shape Shapes(int item); // from 1; error 9 outside

    QString Name() const { return data_->name; }
    const SheetData& Data() const { return *data_; }
    SheetData& MutableData() { return *data_; }
    Workbook& Book() const { return *book_; }
    int SelectedRow() const { return selRow_; }
    int SelectedColumn() const { return selCol_; }

private:
    friend class Range;
    Workbook* book_;
    SheetData* data_;
    int selRow_ = 1, selCol_ = 1;
};

class Workbook {
public:
    explicit Workbook(WorkbookData data);
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    std::int32_t Colors(int index) const; // BGR; 1 to 56, error 9 outside
    void SetColors(int index, std::int32_t bgr);
    Worksheet& Sheets(int index); // from 1; error 9 outside
    int SheetCount() const { return static_cast<int>(sheets_.size()); }
    // Writes the workbook as .xlsx at Path; the workbook stays open. Checkpoint is called between the
    // steps of the write and may stop it by throwing (XlsxWriter.h).
    void SaveCopyAs(const QString& Path, const WriteCheck& Checkpoint = {}) const;
    // Closes without saving; any use afterwards raises error 440.
    void Close();
    bool IsOpen() const { return open_; }

    const WorkbookData& Data() const { return data_; }
    void CheckOpen() const;
    // The bytes of a picture file, read once per workbook. Error 1004 when it is missing or no image.
    const QByteArray& PictureFile(const QString& file);

private:
    WorkbookData data_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    QHash<QString, QByteArray> pictureFiles_;
    bool open_ = true;
};

class Application {
public:
    // Created by its name, "Excel.Application"; any other name raises error 429.
    static std::shared_ptr<Application> Create(const QString& progId);

    // Workbooks.Open(file, Editable): with Editable false a new workbook based on the template file.
    std::shared_ptr<Workbook> Workbooks_Open(const QString& file, bool Editable);
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    bool ScreenUpdating() const { return screenUpdating_; }
    void SetScreenUpdating(bool v) { screenUpdating_ = v; }
    double InchesToPoints(double inches) const { return inches * 72.0; }
    // Ends the application: its open workbooks are closed without saving.
    void Quit();
    bool Running() const { return running_; }

private:
    Application() = default;
    std::vector<std::weak_ptr<Workbook>> books_;
    bool visible_ = false;
    bool screenUpdating_ = true;
    bool running_ = true;
};

} // namespace sheet
