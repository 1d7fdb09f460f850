/*
 * Shows a frameless modal month view over the main window, opening on main_.MiniCalDate at the
 * position stored in settings, which is kept in twips. Clicking or activating a date sets
 * main_.GoToDate, clears MiniCalCancelled and accepts; every other way of closing goes through
 * reject, which sets MiniCalCancelled. An 8-pixel strip above the calendar is painted by hand in
 * an active or inactive colour, holds a close box at its right end, and drags the window. done
 * saves the position once, whichever way the dialog closes.
 */
#include "dialogs/frmMiniCalendar.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/Numbers.h"
#include "schedule/MainWindowSeam.h"
#include "settings/SettingsKeys.h"
#include <QCalendarWidget>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <qdrawutil.h>

frmMiniCalendar::frmMiniCalendar(MainWindowSeam& main)
    : QDialog(main.Window(), Qt::Dialog | Qt::FramelessWindowHint), main_(main) {
    setObjectName("frmMiniCalendar");
    setModal(true);
    mvwMonth = new QCalendarWidget(this);
    mvwMonth->setObjectName("mvwMonth");
    mvwMonth->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* layout = new QVBoxLayout(this);
    // The top margin leaves the caption strip free of child widgets, so the dialog itself paints
    // it and receives its mouse presses.
    layout->setContentsMargins(0, kCaptionHeight, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mvwMonth);
    // A date counts when it is clicked (or chosen with Enter), not when the month is browsed.
    connect(mvwMonth, &QCalendarWidget::clicked, this, &frmMiniCalendar::mvwMonth_DateClick);
    connect(mvwMonth, &QCalendarWidget::activated, this, &frmMiniCalendar::mvwMonth_DateClick);
    // Starts in the inactive colour; the WindowActivate event switches it through Form_Activate.
    captionColor_ = palette().color(QPalette::Inactive, QPalette::Mid);
    Form_Load();
}

frmMiniCalendar::~frmMiniCalendar() = default;

void frmMiniCalendar::Form_Load() {
    const QDate d = main_.MiniCalDate.Date();
    mvwMonth->setSelectedDate(d);
    mvwMonth->setCurrentPage(d.year(), d.month());
    const int top = rt::CLng(SettingsKeys::Read(SettingsKeys::MiniCalTop));
    const int left = rt::CLng(SettingsKeys::Read(SettingsKeys::MiniCalLeft));
    adjustSize();
    // Stored twips become pixels here: 1500 twips at 15 twips per pixel place the edge 100 pixels
    // in.
    move(left / grid::FlexGrid::TwipsPerPixelX(), top / grid::FlexGrid::TwipsPerPixelY());
}

void frmMiniCalendar::Form_Resize() {
    const int W = width();
    // A 6-by-6 box at the strip's right end: for a width of 200 it spans x 193 to 198 and y 1 to
    // 6, because right and bottom are exclusive.
    R_ = {W - 7, 1, W - 1, 7};
    update();
}

void frmMiniCalendar::Form_Activate() {
    captionColor_ = palette().color(QPalette::Active, QPalette::Highlight);
    update(0, 0, width(), kCaptionHeight);
}

void frmMiniCalendar::Form_Deactivate() {
    captionColor_ = palette().color(QPalette::Inactive, QPalette::Mid);
    update(0, 0, width(), kCaptionHeight);
}

void frmMiniCalendar::Form_MouseDown(int Button, int /*Shift*/, int X, int Y) {
    // Only a left press inside the strip counts; Y equal to kCaptionHeight is still taken as part
    // of the strip.
    if (Button != grid::vbLeftButton || Y > kCaptionHeight) return;
    if (R_.left <= X && X < R_.right && R_.top <= Y && Y < R_.bottom) {
        reject();
        return;
    }
    // Moved as if by a title bar; we move it ourselves, so that it also moves where no window
    // manager runs.
    moving_ = true;
    // The press point on screen and the window position are kept, so mouseMoveEvent can move the
    // window by the cursor's offset from that point.
    pressGlobal_ = mapToGlobal(QPoint(X, Y));
    pressWindowPos_ = pos();
}

void frmMiniCalendar::mvwMonth_DateClick(const QDate& DateClicked) {
    // Written before accept, so the caller finds the date when exec returns.
    main_.GoToDate = rt::DateTime::FromDate(DateClicked);
    main_.MiniCalCancelled = false;
    accept();
}

void frmMiniCalendar::Form_Unload() {
    // Stored back in twips, the inverse of the conversion in Form_Load.
    SettingsKeys::Write(SettingsKeys::MiniCalTop, QString::number(y() * grid::FlexGrid::TwipsPerPixelY()));
    SettingsKeys::Write(SettingsKeys::MiniCalLeft, QString::number(x() * grid::FlexGrid::TwipsPerPixelX()));
}

bool frmMiniCalendar::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    else if (e->type() == QEvent::WindowDeactivate)
        Form_Deactivate();
    return QDialog::event(e);
}

void frmMiniCalendar::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), kCaptionHeight), captionColor_);
    const QRect box(R_.left, R_.top, R_.right - R_.left, R_.bottom - R_.top);
    // The fill stops one pixel short on the right and bottom, leaving the shaded frame drawn next
    // to frame the whole box.
    p.fillRect(box.adjusted(0, 0, -1, -1), palette().color(QPalette::Button));
    qDrawShadeRect(&p, box, palette(), false, 1);
}

void frmMiniCalendar::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Form_Resize();
}

void frmMiniCalendar::mousePressEvent(QMouseEvent* e) {
    // Any button other than left or right is passed on as the middle button.
    const int button = e->button() == Qt::LeftButton    ? grid::vbLeftButton
                       : e->button() == Qt::RightButton ? grid::vbRightButton
                                                        : grid::vbMiddleButton;
    const QPoint at = e->position().toPoint();
    // No modifier state is passed; Form_MouseDown does not use it.
    Form_MouseDown(button, 0, at.x(), at.y());
}

void frmMiniCalendar::mouseMoveEvent(QMouseEvent* e) {
    if (moving_ && (e->buttons() & Qt::LeftButton))
        move(pressWindowPos_ + (e->globalPosition().toPoint() - pressGlobal_));
}

void frmMiniCalendar::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) moving_ = false;
}

// Closed without a date (the close box, Escape, the window manager): nothing to jump to.
void frmMiniCalendar::reject() {
    // Set before the base call closes the dialog, so the caller always sees the flag when exec
    // returns.
    main_.MiniCalCancelled = true;
    QDialog::reject();
}

void frmMiniCalendar::done(int r) {
    // Guards against a second done call, so the position is written only once per showing.
    if (!unloaded_) {
        unloaded_ = true;
        Form_Unload();
    }
    QDialog::done(r);
}
