#pragma once
// Our flexible grid control: rows and columns of cells with text, picture, colours and font
// attributes, read and written through one current cell, sizes in twips (1440 per inch at the
// screen's logical DPI). Row 0 and the fixed columns stay in place while the rest scrolls.
//
// Property convention: `Name()` reads, `SetName(v)` writes; indexed ones take the index first.
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QPainter;
#include <cstdint>
#include <memory>

namespace grid {

using Color = std::int32_t; // BGR: red in the low byte

enum CellAlign : int { flexAlignLeftTop = 0, flexAlignLeftCenter = 1, flexAlignCenterCenter = 4 };
enum DragAction : int { vbCancel = 0, vbBeginDrag = 1, vbEndDrag = 2 };
enum DragState : int { vbEnter = 0, vbLeave = 1, vbOver = 2 };
enum MouseButton : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };
enum ShiftMask : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

class FlexGrid : public QWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // Shape. Setting reshapes: kept cells keep their contents, new ones are blank.
    int Rows() const;
    void SetRows(int n);
    int Cols() const;
    void SetCols(int n);
    int FixedRows() const; // 1 by default
    void SetFixedRows(int n);
    int FixedCols() const; // 1 by default
    void SetFixedCols(int n);

    // Current cell and selection (the far corner from the current cell).
    int Row() const;
    void SetRow(int r); // also collapses the selection to the current cell
    int Col() const;
    void SetCol(int c);
    int RowSel() const;
    void SetRowSel(int r);
    int ColSel() const;
    void SetColSel(int c);
    int TopRow() const; // first scrolling row shown under the fixed rows
    void SetTopRow(int r);
    int LeftCol() const;
    void SetLeftCol(int c);

    // Attributes of the current cell. Out-of-range current cells raise Subscript out of range.
    QString Text() const;
    void SetText(const QString& text);
    Color CellBackColor() const; // 0 with no own colour set: the grid's BackColor is painted
    void SetCellBackColor(Color c);
    Color CellForeColor() const;
    void SetCellForeColor(Color c);
    int CellAlignment() const;
    void SetCellAlignment(int a);
    QPixmap CellPicture() const; // null when none
    void SetCellPicture(const QPixmap& p);
    int CellPictureAlignment() const;
    void SetCellPictureAlignment(int a);
    bool CellFontBold() const;
    void SetCellFontBold(bool b);
    bool CellFontStrikeThrough() const;
    void SetCellFontStrikeThrough(bool b);

    // Direct access by position, for readers that must not move the cursor (export, tests).
    QString TextMatrix(int r, int c) const;
    void SetTextMatrix(int r, int c, const QString& text);

    // Sizes in twips. Width 0 hides a column; -1 restores the default size.
    int ColWidth(int c) const;
    void SetColWidth(int c, int twips);
    int RowHeight(int r) const;
    void SetRowHeight(int r, int twips);
    int RowPos(int r) const; // top of row r from the grid's top, as shown (after scrolling)
    int ColPos(int c) const; // left of column c from the grid's left, as shown

    Color ForeColor() const;
    void SetForeColor(Color c);
    Color BackColor() const;
    void SetBackColor(Color c);
    bool WordWrap() const;
    void SetWordWrap(bool w);
    bool Redraw() const;
    void SetRedraw(bool r);

    // The whole grid (every row and column, not only the visible part) as displayed.
    QImage Picture() const;
    // The same picture as vectors, for printing: paints the part `source` (twips from the whole
    // grid's top left) stretched into `target` of the painter's coordinates, text as text. Only
    // the cells meeting source are drawn. PictureSize is the whole picture's size in twips.
    void DrawPicturePart(QPainter& p, const QRectF& target, const QRectF& source) const;
    QSize PictureSize() const;
    void Clear(); // blanks every cell's text and picture

    // As a control on its window.
    int Width() const; // twips
    int Height() const;
    void SetWidth(int twips);
    void SetHeight(int twips);
    // The picture the pointer shows during a drag, with its hot spot: the pixel of the picture
    // that stands at the pointer's position, where a drop lands. A negative coordinate means the
    // picture's middle across or down.
    QPixmap DragIcon() const;
    QPoint DragIconHotSpot() const;
    void SetDragIcon(const QPixmap& icon, QPoint hotSpot = QPoint(-1, -1));
    // vbBeginDrag drags this control with DragIcon and returns once it is dropped or cancelled;
    // vbCancel and vbEndDrag end a drag in progress.
    void Drag(int action = vbBeginDrag);
    void SetFocus();

    // Conversions at the screen's logical DPI.
    static int TwipsPerPixelX();
    static int TwipsPerPixelY();

    // Cell alignment codes 0 to 8 are left/centre/right by top/centre/bottom; 9 (general) paints as 1.
    // Picture alignment adds 9 (stretch) and 10 (tile).

signals:
    // X and Y in twips from the grid's top left; sent before the grid moves its current cell.
    void MouseDown(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void Click();
    void DblClick();
    // source is the control being dragged; state is vbEnter, vbLeave or vbOver.
    void DragOver(QWidget* source, float x, float y, int state);
    void DragDrop(QWidget* source, float x, float y);

protected:
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// What a grid's drag carries: the grid being dragged. Only drags of this process are taken.
class FlexGridDragData : public QMimeData {
    Q_OBJECT
public:
    explicit FlexGridDragData(FlexGrid* source);
    FlexGrid* Source() const { return source_; } // null once the source is gone
    static QString MimeType();

private:
    QPointer<FlexGrid> source_;
};

// Locks a window's updates for as long as it lives (nothing of it is painted meanwhile).
class WindowUpdateLock {
public:
    explicit WindowUpdateLock(QWidget* window);
    ~WindowUpdateLock();
    WindowUpdateLock(const WindowUpdateLock&) = delete;
    WindowUpdateLock& operator=(const WindowUpdateLock&) = delete;

private:
    friend void EndWindowUpdateLocks(QWidget* window);
    QPointer<QWidget> window_; // the window may close while locked
    bool wasEnabled_;
    bool ended_ = false;
};

// Ends every lock in force on the window or a widget inside it, wherever it was taken: drawing
// resumes now, and those locks change nothing when they go out of scope.
void EndWindowUpdateLocks(QWidget* window);

} // namespace grid
