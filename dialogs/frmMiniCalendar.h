#pragma once
// The mini calendar of "Pick a date...": a small borderless month view with a caption strip of
// its own (8 pixels high, with a close box at its right end) by which it is moved. It answers
// through the seam's GoToDate and MiniCalCancelled and opens on MiniCalDate.
#include <QColor>
#include <QDialog>
#include <QPoint>

class QCalendarWidget;
struct MainWindowSeam;

class frmMiniCalendar : public QDialog {
    Q_OBJECT
public:
    explicit frmMiniCalendar(MainWindowSeam& main);
    ~frmMiniCalendar() override;

    QCalendarWidget* mvwMonth = nullptr;

    static constexpr int kCaptionHeight = 8; // pixels
    // The close box in the window's pixels; right and bottom lie just outside it.
    struct Box {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    Box CloseBox() const { return R_; }

    void Form_Load();
    void Form_Resize();
    void Form_Activate();
    void Form_Deactivate();
    void Form_MouseDown(int Button, int Shift, int X, int Y);
    void mvwMonth_DateClick(const QDate& DateClicked);
    void Form_Unload();

    // Closed without a date (close box, Escape, the window manager) counts as cancelled.
    void reject() override;
    void done(int r) override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    MainWindowSeam& main_;
    Box R_;
    QColor captionColor_;
    // Moving by the caption strip: where the press was, on the screen and of the window.
    bool moving_ = false;
    QPoint pressGlobal_;
    QPoint pressWindowPos_;
    bool unloaded_ = false;
};
