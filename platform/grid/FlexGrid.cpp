#include "platform/grid/FlexGrid.h"
#include "platform/grid/DragPointer.h"
#include "platform/grid/GridDrawing.h"
#include "platform/runtime/RuntimeError.h"
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

namespace grid {

namespace {

constexpr int kDefaultColWidth = 960; // twips
constexpr int kMinDefaultRowHeight = 240;

[[noreturn]] void RaiseInvalidValue() {
    rt::Raise(380, QStringLiteral("Invalid property value"));
}

int TwipsPerPixel(bool horizontal) {
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? (horizontal ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY()) : 96.0;
    return std::max(1, int(std::lround(1440.0 / (dpi > 0 ? dpi : 96.0))));
}

int ToPixels(int twips, int tpp) {
    return int(std::lround(double(twips) / tpp));
}

int VbButton(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return vbLeftButton;
    case Qt::RightButton:
        return vbRightButton;
    case Qt::MiddleButton:
        return vbMiddleButton;
    default:
        return 0;
    }
}

int VbShift(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= vbShiftMask;
    if (m & Qt::ControlModifier) s |= vbCtrlMask;
    if (m & Qt::AltModifier) s |= vbAltMask;
    return s;
}

struct Cell {
    QString text;
    QPixmap picture;
    Color back = 0; // 0: none of its own
    Color fore = 0;
    bool hasFore = false;
    bool bold = false;
    bool strike = false;
    std::int8_t align = flexAlignLeftCenter;
    std::int8_t pictureAlign = 0;
};

// Alignment code to Qt flags; 9 (general) shows text left and centred vertically.
Qt::Alignment AlignFlags(int a) {
    if (a < 0 || a > 8) a = flexAlignLeftCenter;
    static const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return h[a / 3] | v[a % 3];
}

// Index range [first, last) of the runs (rows or columns) that meet [from, to) when run i
// spans [edges[i] + offset, edges[i + 1] + offset).
std::pair<int, int> RunsIn(const std::vector<int>& edges, int first, int last, int offset, int from, int to) {
    if (first >= last || from >= to) return {first, first};
    auto b = edges.begin();
    int lo = int(std::upper_bound(b + first + 1, b + last + 1, from - offset) - b) - 1;
    int hi = int(std::lower_bound(b + lo, b + last + 1, to - offset) - b);
    return {lo, std::min(hi, last)};
}

} // namespace

// ---------------------------------------------------------------------------------------------

FlexGridDragData::FlexGridDragData(FlexGrid* source) : source_(source) {
    setData(MimeType(), QByteArray::number(QCoreApplication::applicationPid()));
}

QString FlexGridDragData::MimeType() {
    return QStringLiteral("application/x-kalvendo-flexgrid");
}

// ---------------------------------------------------------------------------------------------

struct FlexGrid::Impl {
    FlexGrid* q;
    int rows = 2, cols = 2;
    int fixedRows = 1, fixedCols = 1;
    std::vector<Cell> cells = std::vector<Cell>(4);
    std::vector<int> rowHeight = std::vector<int>(2, -1); // twips, -1 default
    std::vector<int> colWidth = std::vector<int>(2, -1);

    int row = 1, col = 1, rowSel = 1, colSel = 1;
    int topRow = 1, leftCol = 1;

    Color foreColor = 0x000000;
    Color backColor = 0xFFFFFF;
    bool wordWrap = false;
    bool redraw = true;
    QPixmap dragIcon;
    QPoint dragHotSpot{-1, -1};
    QPixmap dragPointer; // dragIcon laid out for its hot spot

    // Pixel edges: rowTop[i] is the top of row i without scrolling, rowTop[rows] the total height.
    std::vector<int> rowTop, colLeft;
    bool edgesDirty = true;
    bool layoutDirty = true;
    bool layoutPosted = false;
    int tppX = 15, tppY = 15;
    QRect viewport;
    QSize laidOutSize; // a hidden widget gets no resize event, so the size is compared too
    int maxTop = 1, maxLeft = 1;

    QScrollBar* vbar = nullptr;
    QScrollBar* hbar = nullptr;
    bool syncingBars = false;

    // Mouse state of the press in progress.
    bool selecting = false;      // left press on a data cell: moving extends the selection
    bool pressed = false;        // a press of ours awaits its release
    bool doubleClicked = false;  // the press was the second of a double-click: no Click
    bool draggedInPress = false; // the press started a drag: no cursor move and no Click
    QPointer<QDrag> activeDrag;
    QPointer<FlexGrid> dragOverSource;
    QPointF lastDragPos;

    explicit Impl(FlexGrid* owner) : q(owner) {}

    Cell& At(int r, int c) { return cells[std::size_t(r) * std::size_t(cols) + std::size_t(c)]; }
    const Cell& At(int r, int c) const { return cells[std::size_t(r) * std::size_t(cols) + std::size_t(c)]; }

    Cell& Current() {
        rt::CheckIndex(row, 0, rows - 1);
        rt::CheckIndex(col, 0, cols - 1);
        return At(row, col);
    }
    const Cell& Current() const { return const_cast<Impl*>(this)->Current(); }

    int DefaultRowHeight() const {
        const int textRows = QFontMetrics(q->font()).height() + 3;
        return std::max(kMinDefaultRowHeight, textRows * TwipsPerPixel(false));
    }
    int ColTwips(int c) const {
        return colWidth[std::size_t(c)] < 0 ? kDefaultColWidth : colWidth[std::size_t(c)];
    }

    void EnsureEdges() {
        if (!edgesDirty) return;
        tppX = TwipsPerPixel(true);
        tppY = TwipsPerPixel(false);
        const int defRow = ToPixels(DefaultRowHeight(), tppY);
        rowTop.assign(std::size_t(rows) + 1, 0);
        for (int r = 0; r < rows; ++r) {
            const int h = rowHeight[std::size_t(r)] < 0 ? defRow : ToPixels(rowHeight[std::size_t(r)], tppY);
            rowTop[std::size_t(r) + 1] = rowTop[std::size_t(r)] + h;
        }
        colLeft.assign(std::size_t(cols) + 1, 0);
        for (int c = 0; c < cols; ++c)
            colLeft[std::size_t(c) + 1] = colLeft[std::size_t(c)] + ToPixels(ColTwips(c), tppX);
        edgesDirty = false;
    }

    int FixedHeight() const { return rowTop[std::size_t(std::min(fixedRows, rows))]; }
    int FixedWidth() const { return colLeft[std::size_t(std::min(fixedCols, cols))]; }

    // Smallest first scrolling run that still shows the last run whole in `avail` pixels.
    static int MaxFirst(const std::vector<int>& edges, int fixed, int count, int avail) {
        if (count <= fixed) return fixed;
        const int need = edges[std::size_t(count)] - avail;
        auto b = edges.begin();
        const int t = int(std::lower_bound(b + fixed, b + count, need) - b);
        return std::clamp(t, fixed, count - 1);
    }

    // Sizes changed: recompute edges and scroll bars before the next paint or query.
    void Invalidate() {
        edgesDirty = true;
        layoutDirty = true;
        if (!layoutPosted) {
            layoutPosted = true;
            QMetaObject::invokeMethod(
                q,
                [this] {
                    layoutPosted = false;
                    EnsureLayout();
                },
                Qt::QueuedConnection);
        }
        Repaint();
    }

    // update() itself passes over a hidden or locked widget; asked first here, so that the
    // writes of a locked load do not each call into it.
    void Repaint() {
        if (redraw && q->updatesEnabled() && q->isVisible()) q->update();
    }

    void EnsureLayout() {
        EnsureEdges();
        if (!layoutDirty && laidOutSize == q->size()) return;
        layoutDirty = false;
        laidOutSize = q->size();
        const int w = q->width(), h = q->height();
        const int sbw = vbar->sizeHint().width(), sbh = hbar->sizeHint().height();
        const int totalW = colLeft.back(), totalH = rowTop.back();
        bool needV = totalH > h, needH = totalW > w;
        if (needV && !needH) needH = totalW > w - sbw;
        if (needH && !needV) needV = totalH > h - sbh;
        viewport = QRect(0, 0, std::max(0, w - (needV ? sbw : 0)), std::max(0, h - (needH ? sbh : 0)));
        maxTop = MaxFirst(rowTop, std::min(fixedRows, rows), rows, viewport.height() - FixedHeight());
        maxLeft = MaxFirst(colLeft, std::min(fixedCols, cols), cols, viewport.width() - FixedWidth());
        topRow = std::clamp(topRow, std::min(fixedRows, rows), maxTop);
        leftCol = std::clamp(leftCol, std::min(fixedCols, cols), maxLeft);

        syncingBars = true;
        vbar->setRange(std::min(fixedRows, rows), maxTop);
        vbar->setPageStep(std::max(1, VisibleRuns(rowTop, topRow, rows, viewport.height() - FixedHeight())));
        vbar->setValue(topRow);
        hbar->setRange(std::min(fixedCols, cols), maxLeft);
        hbar->setPageStep(std::max(1, VisibleRuns(colLeft, leftCol, cols, viewport.width() - FixedWidth())));
        hbar->setValue(leftCol);
        syncingBars = false;
        vbar->setGeometry(w - sbw, 0, sbw, viewport.height());
        hbar->setGeometry(0, h - sbh, viewport.width(), sbh);
        vbar->setVisible(needV);
        hbar->setVisible(needH);
        Repaint();
    }

    static int VisibleRuns(const std::vector<int>& edges, int first, int count, int avail) {
        int n = 0;
        for (int i = first; i < count && edges[std::size_t(i) + 1] - edges[std::size_t(first)] <= avail; ++i)
            ++n;
        return n;
    }

    // Offsets that move the scrolling rows and columns to their place on screen.
    int RowOffset() const { return FixedHeight() - rowTop[std::size_t(topRow)]; }
    int ColOffset() const { return FixedWidth() - colLeft[std::size_t(leftCol)]; }

    int RowPosPx(int r) const {
        return r < fixedRows ? rowTop[std::size_t(r)] : rowTop[std::size_t(r)] + RowOffset();
    }
    int ColPosPx(int c) const {
        return c < fixedCols ? colLeft[std::size_t(c)] : colLeft[std::size_t(c)] + ColOffset();
    }

    // Focus shows on the current cell alone (its dotted frame): a change of focus repaints that
    // cell where it is in sight, not the whole grid. A window's activation moves the focus, and
    // a large grid takes long to paint.
    void RepaintCurrentCell() {
        if (!redraw || !q->updatesEnabled() || !q->isVisible()) return;
        if (row < fixedRows || col < fixedCols || row >= rows || col >= cols) return;
        if (row < topRow || col < leftCol) return; // scrolled out of sight
        EnsureLayout();
        const QRect cell(ColPosPx(col), RowPosPx(row),
                         colLeft[std::size_t(col) + 1] - colLeft[std::size_t(col)],
                         rowTop[std::size_t(row) + 1] - rowTop[std::size_t(row)]);
        const int fw = FixedWidth(), fh = FixedHeight();
        const QRect scrolling(fw, fh, viewport.width() - fw, viewport.height() - fh);
        q->update(cell & scrolling);
    }

    // The run under a pixel as shown, or -1.
    static int HitRun(const std::vector<int>& edges, int fixed, int count, int first, int offset,
                      int fixedEnd, int p) {
        if (p < 0) return -1;
        auto b = edges.begin();
        if (p < fixedEnd) {
            const int i = int(std::upper_bound(b, b + fixed + 1, p) - b) - 1;
            return i < fixed ? i : -1;
        }
        if (first >= count) return -1;
        const int i = int(std::upper_bound(b + first, b + count + 1, p - offset) - b) - 1;
        return i < count ? i : -1;
    }
    int HitRow(int y) const {
        return HitRun(rowTop, std::min(fixedRows, rows), rows, topRow, RowOffset(), FixedHeight(), y);
    }
    int HitCol(int x) const {
        return HitRun(colLeft, std::min(fixedCols, cols), cols, leftCol, ColOffset(), FixedWidth(), x);
    }

    // The scrolling row or column nearest to a pixel, for extending a selection by dragging.
    int NearestDataRow(int y) const {
        const int lo = std::min(fixedRows, rows);
        if (lo >= rows) return -1;
        const int r = HitRow(std::clamp(y, FixedHeight(), std::max(FixedHeight(), viewport.height() - 1)));
        return r < 0 ? rows - 1 : std::max(r, lo);
    }
    int NearestDataCol(int x) const {
        const int lo = std::min(fixedCols, cols);
        if (lo >= cols) return -1;
        const int c = HitCol(std::clamp(x, FixedWidth(), std::max(FixedWidth(), viewport.width() - 1)));
        return c < 0 ? cols - 1 : std::max(c, lo);
    }

    void SetTop(int r) {
        EnsureLayout();
        const int t = std::clamp(r, std::min(fixedRows, rows), maxTop);
        if (t == topRow) return;
        topRow = t;
        syncingBars = true;
        vbar->setValue(t);
        syncingBars = false;
        Repaint();
    }
    void SetLeft(int c) {
        EnsureLayout();
        const int t = std::clamp(c, std::min(fixedCols, cols), maxLeft);
        if (t == leftCol) return;
        leftCol = t;
        syncingBars = true;
        hbar->setValue(t);
        syncingBars = false;
        Repaint();
    }

    // Scrolls so that the current cell is shown whole (as far as the window allows).
    void ShowCurrent() {
        EnsureLayout();
        if (row >= fixedRows && row < rows) {
            if (row < topRow)
                SetTop(row);
            else {
                const int avail = viewport.height() - FixedHeight();
                int t = topRow;
                while (t < row && rowTop[std::size_t(row) + 1] - rowTop[std::size_t(t)] > avail)
                    ++t;
                SetTop(t);
            }
        }
        if (col >= fixedCols && col < cols) {
            if (col < leftCol)
                SetLeft(col);
            else {
                const int avail = viewport.width() - FixedWidth();
                int t = leftCol;
                while (t < col && colLeft[std::size_t(col) + 1] - colLeft[std::size_t(t)] > avail)
                    ++t;
                SetLeft(t);
            }
        }
    }

    void Reshape(int newRows, int newCols) {
        if (newRows == rows && newCols == cols) return;
        std::vector<Cell> next(std::size_t(newRows) * std::size_t(newCols));
        const int keepR = std::min(rows, newRows), keepC = std::min(cols, newCols);
        for (int r = 0; r < keepR; ++r)
            for (int c = 0; c < keepC; ++c)
                next[std::size_t(r) * std::size_t(newCols) + std::size_t(c)] = std::move(At(r, c));
        cells = std::move(next);
        rows = newRows;
        cols = newCols;
        rowHeight.resize(std::size_t(rows), -1);
        colWidth.resize(std::size_t(cols), -1);
        // The cursor and selection stay inside the grid.
        const auto keep = [](int v, int n) { return std::clamp(v, 0, std::max(0, n - 1)); };
        row = keep(row, rows);
        rowSel = keep(rowSel, rows);
        col = keep(col, cols);
        colSel = keep(colSel, cols);
        topRow = std::max(std::min(fixedRows, rows), keep(topRow, rows));
        leftCol = std::max(std::min(fixedCols, cols), keep(leftCol, cols));
        Invalidate();
    }

    // ---- painting ------------------------------------------------------------------------

    struct Fonts {
        QFont f[4]; // index: bold | strike << 1
        // scale: point sizes are multiplied by it, so that text keeps its size in the grid's
        // pixels on a device of another resolution
        explicit Fonts(const QFont& base, double scale = 1.0) {
            for (int i = 0; i < 4; ++i) {
                f[i] = base;
                if (scale != 1.0 && base.pointSizeF() > 0) f[i].setPointSizeF(base.pointSizeF() * scale);
                f[i].setBold(i & 1);
                f[i].setStrikeOut(i & 2);
            }
        }
        const QFont& For(const Cell& c) const { return f[(c.bold ? 1 : 0) | (c.strike ? 2 : 0)]; }
    };

    struct Look {
        QPalette pal;
        QColor back, fore, fixedBack, gridLine, fixedGridLine, highlight, highlightText;
        Fonts fonts;
        bool selection; // highlight the selection and mark the current cell
        // When set, only cells wholly inside show their text and picture: a strip cut through
        // a cell (a printed rule) carries none of its text into the print.
        QRect contentArea = {};
    };

    Look MakeLook(bool selection, double fontScale = 1.0) const {
        const QPalette pal = q->palette();
        return Look{pal,
                    ColorFromBgr(backColor, pal),
                    ColorFromBgr(foreColor, pal),
                    pal.color(QPalette::Button),
                    QColor(0xC0, 0xC0, 0xC0),
                    QColor(0x80, 0x80, 0x80),
                    pal.color(QPalette::Active, QPalette::Highlight),
                    pal.color(QPalette::Active, QPalette::HighlightedText),
                    Fonts(q->font(), fontScale),
                    selection};
    }

    bool InSelection(int r, int c) const {
        if (r < fixedRows || c < fixedCols) return false;
        if (r == row && c == col) return false; // the cursor cell keeps its colours
        return r >= std::min(row, rowSel) && r <= std::max(row, rowSel) && c >= std::min(col, colSel) &&
               c <= std::max(col, colSel);
    }

    static void DrawPicture(QPainter& p, const QPixmap& pm, const QRect& in, int align) {
        if (align == 9) {
            p.drawPixmap(in, pm);
            return;
        }
        if (align == 10) {
            p.drawTiledPixmap(in, pm);
            return;
        }
        const QSize s = pm.deviceIndependentSize().toSize();
        const Qt::Alignment a = AlignFlags(align);
        int x = in.left(), y = in.top();
        if (a & Qt::AlignHCenter) x = in.left() + (in.width() - s.width()) / 2;
        if (a & Qt::AlignRight) x = in.right() + 1 - s.width();
        if (a & Qt::AlignVCenter) y = in.top() + (in.height() - s.height()) / 2;
        if (a & Qt::AlignBottom) y = in.bottom() + 1 - s.height();
        p.drawPixmap(x, y, pm);
    }

    void PaintCell(QPainter& p, const Look& look, int r, int c, const QRect& rc) const {
        const Cell& cell = At(r, c);
        const bool fixed = r < fixedRows || c < fixedCols;
        const bool lit = look.selection && InSelection(r, c);
        const QRect in(rc.x(), rc.y(), rc.width() - 1, rc.height() - 1);
        QColor bg = cell.back != 0 ? ColorFromBgr(cell.back, look.pal) : fixed ? look.fixedBack : look.back;
        if (lit) bg = look.highlight;
        p.fillRect(in, bg);
        p.setPen(fixed ? look.fixedGridLine : look.gridLine);
        p.drawLine(rc.right(), rc.top(), rc.right(), rc.bottom());
        p.drawLine(rc.left(), rc.bottom(), rc.right(), rc.bottom());
        if (look.selection && r == row && c == col && q->hasFocus() && !fixed) {
            QPen focus(look.fore, 1, Qt::DotLine);
            p.setPen(focus);
            p.drawRect(in.adjusted(0, 0, -1, -1));
        }
        if (cell.text.isEmpty() && cell.picture.isNull()) return;
        if (in.width() <= 0 || in.height() <= 0) return;
        if (!look.contentArea.isNull() && !look.contentArea.contains(rc)) return;

        p.save();
        p.setClipRect(in, Qt::IntersectClip);
        if (!cell.picture.isNull()) DrawPicture(p, cell.picture, in, cell.pictureAlign);
        if (!cell.text.isEmpty()) {
            const QFont& font = look.fonts.For(cell);
            p.setFont(font);
            const QFontMetrics fm = p.fontMetrics(); // of the device painted on
            const QRect tr = in.adjusted(kTextMarginX, kTextMarginY, -kTextMarginX, -kTextMarginY);
            const QStringList lines = BreakLines(cell.text, fm, tr.width(), wordWrap);
            const Qt::Alignment a = AlignFlags(cell.align);
            const int blockH = int(lines.size()) * fm.lineSpacing();
            int y = tr.top();
            if (a & Qt::AlignVCenter) y = tr.top() + (tr.height() - blockH) / 2;
            if (a & Qt::AlignBottom) y = tr.bottom() + 1 - blockH;
            QColor fg = cell.hasFore ? ColorFromBgr(cell.fore, look.pal) : look.fore;
            if (lit) fg = look.highlightText;
            p.setPen(fg);
            for (const QString& line : lines) {
                // Lines wholly outside the cell are clipped away: a print would still carry them.
                if (y > in.bottom()) break;
                if (y + fm.lineSpacing() <= in.top()) {
                    y += fm.lineSpacing();
                    continue;
                }
                int x = tr.left();
                if (a & (Qt::AlignHCenter | Qt::AlignRight)) {
                    const int lw = fm.horizontalAdvance(line);
                    x = (a & Qt::AlignRight) ? tr.right() + 1 - lw : tr.left() + (tr.width() - lw) / 2;
                }
                p.drawText(x, y + fm.ascent(), line);
                y += fm.lineSpacing();
            }
        }
        p.restore();
    }

    // Paints rows [r0, r1) x columns [c0, c1) shifted by (dx, dy), clipped to `clip`.
    void PaintBlock(QPainter& p, const Look& look, int rFirst, int rLast, int cFirst, int cLast, int dx,
                    int dy, const QRect& clip) const {
        if (clip.isEmpty()) return;
        const auto [r0, r1] = RunsIn(rowTop, rFirst, rLast, dy, clip.top(), clip.bottom() + 1);
        const auto [c0, c1] = RunsIn(colLeft, cFirst, cLast, dx, clip.left(), clip.right() + 1);
        p.save();
        p.setClipRect(clip, Qt::IntersectClip);
        for (int r = r0; r < r1; ++r) {
            const int y = rowTop[std::size_t(r)] + dy,
                      h = rowTop[std::size_t(r) + 1] - rowTop[std::size_t(r)];
            if (h <= 0) continue;
            for (int c = c0; c < c1; ++c) {
                const int x = colLeft[std::size_t(c)] + dx;
                const int w = colLeft[std::size_t(c) + 1] - colLeft[std::size_t(c)];
                if (w > 0) PaintCell(p, look, r, c, QRect(x, y, w, h));
            }
        }
        p.restore();
    }
};

// ---------------------------------------------------------------------------------------------

FlexGrid::FlexGrid(QWidget* parent) : QWidget(parent), d(std::make_unique<Impl>(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted by us
    d->vbar = new QScrollBar(Qt::Vertical, this);
    d->hbar = new QScrollBar(Qt::Horizontal, this);
    d->vbar->hide();
    d->hbar->hide();
    d->vbar->setFocusPolicy(Qt::NoFocus);
    d->hbar->setFocusPolicy(Qt::NoFocus);
    connect(d->vbar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!d->syncingBars) d->SetTop(v);
    });
    connect(d->hbar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!d->syncingBars) d->SetLeft(v);
    });
    d->Invalidate();
}

FlexGrid::~FlexGrid() = default;

// ---- shape ----------------------------------------------------------------------------------

int FlexGrid::Rows() const {
    return d->rows;
}
void FlexGrid::SetRows(int n) {
    if (n < 0 || n < d->fixedRows) RaiseInvalidValue();
    d->Reshape(n, d->cols);
}
int FlexGrid::Cols() const {
    return d->cols;
}
void FlexGrid::SetCols(int n) {
    if (n < 0 || n < d->fixedCols) RaiseInvalidValue();
    d->Reshape(d->rows, n);
}
int FlexGrid::FixedRows() const {
    return d->fixedRows;
}
void FlexGrid::SetFixedRows(int n) {
    if (n < 0 || n > d->rows) RaiseInvalidValue();
    d->fixedRows = n;
    d->topRow = std::max(d->topRow, std::min(n, d->rows));
    d->Invalidate();
}
int FlexGrid::FixedCols() const {
    return d->fixedCols;
}
void FlexGrid::SetFixedCols(int n) {
    if (n < 0 || n > d->cols) RaiseInvalidValue();
    d->fixedCols = n;
    d->leftCol = std::max(d->leftCol, std::min(n, d->cols));
    d->Invalidate();
}

// ---- cursor and selection -------------------------------------------------------------------

int FlexGrid::Row() const {
    return d->row;
}
void FlexGrid::SetRow(int r) {
    rt::CheckIndex(r, 0, d->rows - 1);
    d->row = d->rowSel = r;
    d->colSel = d->col;
    d->Repaint();
}
int FlexGrid::Col() const {
    return d->col;
}
void FlexGrid::SetCol(int c) {
    rt::CheckIndex(c, 0, d->cols - 1);
    d->col = d->colSel = c;
    d->rowSel = d->row;
    d->Repaint();
}
int FlexGrid::RowSel() const {
    return d->rowSel;
}
void FlexGrid::SetRowSel(int r) {
    rt::CheckIndex(r, 0, d->rows - 1);
    d->rowSel = r;
    d->Repaint();
}
int FlexGrid::ColSel() const {
    return d->colSel;
}
void FlexGrid::SetColSel(int c) {
    rt::CheckIndex(c, 0, d->cols - 1);
    d->colSel = c;
    d->Repaint();
}
int FlexGrid::TopRow() const {
    d->EnsureLayout();
    return d->topRow;
}
void FlexGrid::SetTopRow(int r) {
    rt::CheckIndex(r, 0, d->rows - 1);
    d->SetTop(r);
}
int FlexGrid::LeftCol() const {
    d->EnsureLayout();
    return d->leftCol;
}
void FlexGrid::SetLeftCol(int c) {
    rt::CheckIndex(c, 0, d->cols - 1);
    d->SetLeft(c);
}

// ---- current cell ---------------------------------------------------------------------------

QString FlexGrid::Text() const {
    return d->Current().text;
}
void FlexGrid::SetText(const QString& text) {
    d->Current().text = text;
    d->Repaint();
}
Color FlexGrid::CellBackColor() const {
    return d->Current().back;
}
void FlexGrid::SetCellBackColor(Color c) {
    d->Current().back = c;
    d->Repaint();
}
Color FlexGrid::CellForeColor() const {
    const Cell& cell = d->Current();
    return cell.hasFore ? cell.fore : d->foreColor;
}
void FlexGrid::SetCellForeColor(Color c) {
    Cell& cell = d->Current();
    cell.fore = c;
    cell.hasFore = true;
    d->Repaint();
}
int FlexGrid::CellAlignment() const {
    return d->Current().align;
}
void FlexGrid::SetCellAlignment(int a) {
    Cell& cell = d->Current();
    if (a < 0 || a > 9) RaiseInvalidValue();
    cell.align = std::int8_t(a);
    d->Repaint();
}
QPixmap FlexGrid::CellPicture() const {
    return d->Current().picture;
}
void FlexGrid::SetCellPicture(const QPixmap& p) {
    Cell& cell = d->Current();
    // A load blanks every cell's picture: most have none, and copying a pixmap is not free.
    if (!(p.isNull() && cell.picture.isNull())) cell.picture = p;
    d->Repaint();
}
int FlexGrid::CellPictureAlignment() const {
    return d->Current().pictureAlign;
}
void FlexGrid::SetCellPictureAlignment(int a) {
    Cell& cell = d->Current();
    if (a < 0 || a > 10) RaiseInvalidValue();
    cell.pictureAlign = std::int8_t(a);
    d->Repaint();
}
bool FlexGrid::CellFontBold() const {
    return d->Current().bold;
}
void FlexGrid::SetCellFontBold(bool b) {
    d->Current().bold = b;
    d->Repaint();
}
bool FlexGrid::CellFontStrikeThrough() const {
    return d->Current().strike;
}
void FlexGrid::SetCellFontStrikeThrough(bool b) {
    d->Current().strike = b;
    d->Repaint();
}

QString FlexGrid::TextMatrix(int r, int c) const {
    rt::CheckIndex(r, 0, d->rows - 1);
    rt::CheckIndex(c, 0, d->cols - 1);
    return d->At(r, c).text;
}
void FlexGrid::SetTextMatrix(int r, int c, const QString& text) {
    rt::CheckIndex(r, 0, d->rows - 1);
    rt::CheckIndex(c, 0, d->cols - 1);
    d->At(r, c).text = text;
    d->Repaint();
}

// ---- sizes ----------------------------------------------------------------------------------

int FlexGrid::ColWidth(int c) const {
    rt::CheckIndex(c, 0, d->cols - 1);
    d->EnsureEdges();
    return (d->colLeft[std::size_t(c) + 1] - d->colLeft[std::size_t(c)]) * d->tppX;
}
void FlexGrid::SetColWidth(int c, int twips) {
    rt::CheckIndex(c, 0, d->cols - 1);
    if (twips < -1) RaiseInvalidValue();
    d->colWidth[std::size_t(c)] = twips;
    d->Invalidate();
}
int FlexGrid::RowHeight(int r) const {
    rt::CheckIndex(r, 0, d->rows - 1);
    d->EnsureEdges();
    return (d->rowTop[std::size_t(r) + 1] - d->rowTop[std::size_t(r)]) * d->tppY;
}
void FlexGrid::SetRowHeight(int r, int twips) {
    rt::CheckIndex(r, 0, d->rows - 1);
    if (twips < -1) RaiseInvalidValue();
    d->rowHeight[std::size_t(r)] = twips;
    d->Invalidate();
}
int FlexGrid::RowPos(int r) const {
    rt::CheckIndex(r, 0, d->rows - 1);
    d->EnsureLayout();
    return d->RowPosPx(r) * d->tppY;
}
int FlexGrid::ColPos(int c) const {
    rt::CheckIndex(c, 0, d->cols - 1);
    d->EnsureLayout();
    return d->ColPosPx(c) * d->tppX;
}

Color FlexGrid::ForeColor() const {
    return d->foreColor;
}
void FlexGrid::SetForeColor(Color c) {
    d->foreColor = c;
    d->Repaint();
}
Color FlexGrid::BackColor() const {
    return d->backColor;
}
void FlexGrid::SetBackColor(Color c) {
    d->backColor = c;
    d->Repaint();
}
bool FlexGrid::WordWrap() const {
    return d->wordWrap;
}
void FlexGrid::SetWordWrap(bool w) {
    d->wordWrap = w;
    d->Repaint();
}
bool FlexGrid::Redraw() const {
    return d->redraw;
}
void FlexGrid::SetRedraw(bool r) {
    if (r == d->redraw) return;
    d->redraw = r;
    // Updates of the grid itself are switched off, so nothing paints it, whatever asks.
    setUpdatesEnabled(r);
    if (r) update();
}

// ---- whole grid -----------------------------------------------------------------------------

QImage FlexGrid::Picture() const {
    d->EnsureEdges();
    const int w = d->colLeft.back(), h = d->rowTop.back();
    if (w <= 0 || h <= 0) return {};
    QImage img(w, h, QImage::Format_RGB32);
    if (img.isNull()) return {};
    // Mark the picture with the screen's resolution so twips map to its pixels.
    img.setDotsPerMeterX(int(std::lround(1440.0 / d->tppX / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(1440.0 / d->tppY / 0.0254)));
    img.fill(d->MakeLook(false).back);
    QPainter p(&img);
    const auto look = d->MakeLook(false);
    d->PaintBlock(p, look, 0, d->rows, 0, d->cols, 0, 0, QRect(0, 0, w, h));
    return img;
}

QSize FlexGrid::PictureSize() const {
    d->EnsureEdges();
    return QSize(d->colLeft.back() * d->tppX, d->rowTop.back() * d->tppY);
}

void FlexGrid::DrawPicturePart(QPainter& p, const QRectF& target, const QRectF& source) const {
    d->EnsureEdges();
    // Source in the grid's pixels, as the picture is laid out.
    const QRectF src(source.x() / d->tppX, source.y() / d->tppY, source.width() / d->tppX,
                     source.height() / d->tppY);
    if (src.width() <= 0 || src.height() <= 0 || target.width() <= 0 || target.height() <= 0) return;
    const double deviceDpi = p.device() ? p.device()->logicalDpiY() : 0;
    const double fontScale = deviceDpi > 0 ? (1440.0 / d->tppY) / deviceDpi : 1.0;
    p.save();
    QTransform t;
    t.translate(target.x(), target.y());
    t.scale(target.width() / src.width(), target.height() / src.height());
    t.translate(-src.x(), -src.y());
    p.setTransform(t, true);
    p.setClipRect(src, Qt::IntersectClip);
    auto look = d->MakeLook(false, fontScale);
    look.contentArea = src.toAlignedRect();
    d->PaintBlock(p, look, 0, d->rows, 0, d->cols, 0, 0, look.contentArea);
    p.restore();
}

void FlexGrid::Clear() {
    for (Cell& c : d->cells) {
        c.text.clear();
        c.picture = QPixmap();
    }
    d->Repaint();
}

// ---- as a control ---------------------------------------------------------------------------

int FlexGrid::Width() const {
    return width() * TwipsPerPixelX();
}
int FlexGrid::Height() const {
    return height() * TwipsPerPixelY();
}
void FlexGrid::SetWidth(int twips) {
    if (twips < 0) RaiseInvalidValue();
    resize(ToPixels(twips, TwipsPerPixelX()), height());
}
void FlexGrid::SetHeight(int twips) {
    if (twips < 0) RaiseInvalidValue();
    resize(width(), ToPixels(twips, TwipsPerPixelY()));
}
QPixmap FlexGrid::DragIcon() const {
    return d->dragIcon;
}
QPoint FlexGrid::DragIconHotSpot() const {
    return d->dragHotSpot;
}
namespace {
// The pointer is the drag icon wherever the drag goes. The platform draws a drag's pixmap once,
// when the drag starts; its cursor for the drop action it is told follows every change.
void ShowAsPointer(QDrag& drag, const QPixmap& icon) {
    for (Qt::DropAction action : {Qt::MoveAction, Qt::IgnoreAction})
        drag.setDragCursor(icon, action);
}
} // namespace

void FlexGrid::SetDragIcon(const QPixmap& icon, QPoint hotSpot) {
    // Set again at every move of a drag: the pointer changes only with the picture.
    if (icon.cacheKey() == d->dragIcon.cacheKey() && hotSpot == d->dragHotSpot) return;
    d->dragIcon = icon;
    d->dragHotSpot = hotSpot;
    d->dragPointer = DragPointerPicture(icon, hotSpot);
    if (d->activeDrag && !icon.isNull()) ShowAsPointer(*d->activeDrag, d->dragPointer);
}

void FlexGrid::Drag(int action) {
    switch (action) {
    case vbCancel:
    case vbEndDrag:
        if (d->activeDrag) QDrag::cancel();
        return;
    case vbBeginDrag:
        break;
    default:
        rt::Raise(rt::errInvalidCall);
    }
    if (d->activeDrag) return;
    if (d->pressed) d->draggedInPress = true;
    auto* drag = new QDrag(this); // Qt deletes it when the drag is over
    drag->setMimeData(new FlexGridDragData(this));
    if (!d->dragIcon.isNull()) {
        // Nothing beside the pointer: it shows the icon itself.
        QPixmap none(1, 1);
        none.fill(Qt::transparent);
        drag->setPixmap(none);
        ShowAsPointer(*drag, d->dragPointer);
    }
    d->activeDrag = drag;
    QPointer<FlexGrid> self(this);
    drag->exec(Qt::MoveAction);
    if (self) d->activeDrag = nullptr;
}

void FlexGrid::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}

int FlexGrid::TwipsPerPixelX() {
    return TwipsPerPixel(true);
}
int FlexGrid::TwipsPerPixelY() {
    return TwipsPerPixel(false);
}

// ---- events ---------------------------------------------------------------------------------

void FlexGrid::changeEvent(QEvent* e) {
    // The default row height follows the font.
    if (e->type() == QEvent::FontChange) d->Invalidate();
    if (e->type() == QEvent::PaletteChange) d->Repaint();
    QWidget::changeEvent(e);
}

// Not QWidget's own handlers: they repaint the whole widget.
void FlexGrid::focusInEvent(QFocusEvent*) {
    d->RepaintCurrentCell();
}

void FlexGrid::focusOutEvent(QFocusEvent*) {
    d->RepaintCurrentCell();
}

void FlexGrid::paintEvent(QPaintEvent* e) {
    if (!d->redraw) return;
    d->EnsureLayout();
    QPainter p(this);
    const QRect exposed = e->rect();
    const auto look = d->MakeLook(true);
    p.fillRect(exposed, look.pal.color(QPalette::Window)); // beyond the last row and column

    const QRect vp = d->viewport & exposed;
    const int fh = d->FixedHeight(), fw = d->FixedWidth();
    const int fr = std::min(d->fixedRows, d->rows), fc = std::min(d->fixedCols, d->cols);
    const int dy = d->RowOffset(), dx = d->ColOffset();
    const QRect topBand(vp.left(), vp.top(), vp.width(), std::max(0, fh - vp.top()));
    const QRect leftBand(vp.left(), vp.top(), std::max(0, fw - vp.left()), vp.height());
    const QRect scrollRows = vp & QRect(0, fh, d->viewport.width(), d->viewport.height() - fh);
    const QRect scrollCols = vp & QRect(fw, 0, d->viewport.width() - fw, d->viewport.height());

    d->PaintBlock(p, look, 0, fr, 0, fc, 0, 0, topBand & leftBand);
    d->PaintBlock(p, look, 0, fr, d->leftCol, d->cols, dx, 0, topBand & scrollCols);
    d->PaintBlock(p, look, d->topRow, d->rows, 0, fc, 0, dy, scrollRows & leftBand);
    d->PaintBlock(p, look, d->topRow, d->rows, d->leftCol, d->cols, dx, dy, scrollRows & scrollCols);
}

void FlexGrid::resizeEvent(QResizeEvent* e) {
    d->layoutDirty = true;
    d->EnsureLayout();
    QWidget::resizeEvent(e);
}

void FlexGrid::mousePressEvent(QMouseEvent* e) {
    const int button = VbButton(e->button());
    const QPointF pos = e->position();
    d->pressed = true;
    d->doubleClicked = false;
    d->draggedInPress = false;
    d->selecting = false;
    QPointer<FlexGrid> self(this);
    // The handler sees the cursor and selection as they were before this press.
    emit MouseDown(button, VbShift(e->modifiers()), float(pos.x() * TwipsPerPixelX()),
                   float(pos.y() * TwipsPerPixelY()));
    if (!self) return;
    e->accept();
    if (button != vbLeftButton || d->draggedInPress) return;
    d->EnsureLayout();
    const int r = d->HitRow(int(std::floor(pos.y()))), c = d->HitCol(int(std::floor(pos.x())));
    // Presses on the fixed cells leave the cursor to the program.
    if (r < d->fixedRows || c < d->fixedCols) return;
    if (e->modifiers() & Qt::ShiftModifier) {
        d->rowSel = r;
        d->colSel = c;
    } else {
        d->row = d->rowSel = r;
        d->col = d->colSel = c;
    }
    d->selecting = true;
    d->Repaint();
}

void FlexGrid::mouseMoveEvent(QMouseEvent* e) {
    if (!d->selecting || !(e->buttons() & Qt::LeftButton)) return;
    d->EnsureLayout();
    const QPointF pos = e->position();
    const int r = d->NearestDataRow(int(std::floor(pos.y()))),
              c = d->NearestDataCol(int(std::floor(pos.x())));
    if (r < 0 || c < 0 || (r == d->rowSel && c == d->colSel)) return;
    d->rowSel = r;
    d->colSel = c;
    d->Repaint();
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e) {
    d->selecting = false;
    if (!d->pressed) return; // the press went elsewhere (a popup, a drag)
    d->pressed = false;
    const QPointF pos = e->position();
    QPointer<FlexGrid> self(this);
    emit MouseUp(VbButton(e->button()), VbShift(e->modifiers()), float(pos.x() * TwipsPerPixelX()),
                 float(pos.y() * TwipsPerPixelY()));
    if (!self) return;
    if (e->button() == Qt::LeftButton && !d->doubleClicked && !d->draggedInPress &&
        rect().contains(pos.toPoint()))
        emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double-click: DblClick in place of MouseDown, no second Click.
    d->pressed = true;
    d->doubleClicked = true;
    d->draggedInPress = false;
    if (e->button() == Qt::LeftButton) emit DblClick();
}

void FlexGrid::wheelEvent(QWheelEvent* e) {
    const QPoint delta = e->angleDelta();
    const bool horizontal = delta.x() != 0 && std::abs(delta.x()) > std::abs(delta.y());
    const int raw = horizontal ? delta.x() : delta.y();
    if (raw == 0) return;
    int steps = raw / 120 * 3;
    if (steps == 0) steps = raw > 0 ? 1 : -1;
    if (horizontal || (e->modifiers() & Qt::ShiftModifier))
        d->SetLeft(LeftCol() - steps);
    else
        d->SetTop(TopRow() - steps);
    e->accept();
}

void FlexGrid::keyPressEvent(QKeyEvent* e) {
    const int firstRow = std::min(d->fixedRows, d->rows), firstCol = std::min(d->fixedCols, d->cols);
    if (firstRow >= d->rows || firstCol >= d->cols) return QWidget::keyPressEvent(e);
    const bool extend = e->modifiers() & Qt::ShiftModifier;
    int r = extend ? d->rowSel : d->row, c = extend ? d->colSel : d->col;
    d->EnsureLayout();
    const int page = std::max(1, d->vbar->pageStep());
    switch (e->key()) {
    case Qt::Key_Up:
        --r;
        break;
    case Qt::Key_Down:
        ++r;
        break;
    case Qt::Key_Left:
        --c;
        break;
    case Qt::Key_Right:
        ++c;
        break;
    case Qt::Key_PageUp:
        r -= page;
        break;
    case Qt::Key_PageDown:
        r += page;
        break;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier)
            r = firstRow;
        else
            c = firstCol;
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier)
            r = d->rows - 1;
        else
            c = d->cols - 1;
        break;
    default:
        return QWidget::keyPressEvent(e);
    }
    r = std::clamp(r, firstRow, d->rows - 1);
    c = std::clamp(c, firstCol, d->cols - 1);
    if (extend) {
        d->rowSel = r;
        d->colSel = c;
    } else {
        d->row = d->rowSel = r;
        d->col = d->colSel = c;
        d->ShowCurrent();
    }
    d->Repaint();
    e->accept();
}

// ---- drag and drop --------------------------------------------------------------------------

namespace {
FlexGrid* SourceOf(const QMimeData* data) {
    const auto* ours = qobject_cast<const FlexGridDragData*>(data);
    return ours ? ours->Source() : nullptr;
}
} // namespace

void FlexGrid::dragEnterEvent(QDragEnterEvent* e) {
    FlexGrid* source = SourceOf(e->mimeData());
    if (!source) return e->ignore();
    e->setDropAction(Qt::MoveAction);
    e->accept();
    d->dragOverSource = source;
    d->lastDragPos = e->position();
    emit DragOver(source, float(e->position().x() * TwipsPerPixelX()),
                  float(e->position().y() * TwipsPerPixelY()), vbEnter);
}

void FlexGrid::dragMoveEvent(QDragMoveEvent* e) {
    FlexGrid* source = SourceOf(e->mimeData());
    if (!source) return e->ignore();
    e->setDropAction(Qt::MoveAction);
    e->accept();
    d->dragOverSource = source;
    d->lastDragPos = e->position();
    emit DragOver(source, float(e->position().x() * TwipsPerPixelX()),
                  float(e->position().y() * TwipsPerPixelY()), vbOver);
}

void FlexGrid::dragLeaveEvent(QDragLeaveEvent* e) {
    e->accept();
    FlexGrid* source = d->dragOverSource;
    d->dragOverSource = nullptr;
    if (source)
        emit DragOver(source, float(d->lastDragPos.x() * TwipsPerPixelX()),
                      float(d->lastDragPos.y() * TwipsPerPixelY()), vbLeave);
}

void FlexGrid::dropEvent(QDropEvent* e) {
    FlexGrid* source = SourceOf(e->mimeData());
    d->dragOverSource = nullptr;
    if (!source) return e->ignore();
    e->setDropAction(Qt::MoveAction);
    e->accept();
    emit DragDrop(source, float(e->position().x() * TwipsPerPixelX()),
                  float(e->position().y() * TwipsPerPixelY()));
}

// ---------------------------------------------------------------------------------------------

namespace {
// The locks alive now, on the user-interface thread.
std::vector<WindowUpdateLock*>& LiveLocks() {
    static std::vector<WindowUpdateLock*> locks;
    return locks;
}
} // namespace

WindowUpdateLock::WindowUpdateLock(QWidget* window)
    : window_(window), wasEnabled_(window && window->updatesEnabled()) {
    if (window_) window_->setUpdatesEnabled(false);
    LiveLocks().push_back(this);
}

WindowUpdateLock::~WindowUpdateLock() {
    auto& locks = LiveLocks();
    locks.erase(std::remove(locks.begin(), locks.end(), this), locks.end());
    // A lock taken inside another one leaves the outer lock in force.
    if (window_ && wasEnabled_ && !ended_) window_->setUpdatesEnabled(true);
}

void EndWindowUpdateLocks(QWidget* window) {
    if (!window) return;
    for (WindowUpdateLock* lock : LiveLocks()) {
        QWidget* locked = lock->window_;
        if (lock->ended_ || !locked || (locked != window && !window->isAncestorOf(locked))) continue;
        lock->ended_ = true;
        locked->setUpdatesEnabled(true);
    }
}

} // namespace grid
