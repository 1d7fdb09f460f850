#pragma once
// Input as the X server gives it to every program (XTest), and what the server shows: the
// pointer's image and the stacking of top-level windows. For tests on a display of their own.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>

typedef struct _XDisplay Display;

namespace kvtest {

class RealInput {
public:
    RealInput(); // opens DISPLAY; fails the test's assertions when it cannot
    ~RealInput();
    RealInput(const RealInput&) = delete;
    RealInput& operator=(const RealInput&) = delete;

    bool IsOpen() const { return display_ != nullptr; }

    // Global (screen) pixels.
    void MoveTo(QPoint at);
    void Button(int button, bool down);
    void Key(const char* keysym, bool down);
    void Click(QPoint at);
    void DoubleClick(QPoint at);

    // The pointer's image as the server shows it now, and the pixel of it that stands at the
    // pointer's position (its hot spot).
    QImage PointerImage(QPoint* hotSpot = nullptr);

    // The top-level window whose title is text, 0 when none is shown.
    unsigned long WindowTitled(const QString& text);
    // Where the window's own area begins on the screen, as the server has it now.
    QPoint Origin(unsigned long window);
    // What the window takes of the screen with the window manager's frame around it (without
    // one, the window itself), as the server has it now.
    QRect FrameRect(unsigned long window);
    // True when the window is the top one at that point of the screen (a click there reaches it).
    bool TopAt(unsigned long window, QPoint at);
    // True when window a is stacked above window b (their frames, under a window manager).
    bool StackedAbove(unsigned long a, unsigned long b);

private:
    void Flush();
    Display* display_ = nullptr;
};

// Waits until the window stands where Qt thinks it does, and stays there: a window manager frames
// a new window and places it after it is shown.
inline bool WaitUntilPlaced(RealInput& input, QWidget& window, int ms = 10000) {
    return QTest::qWaitFor(
        [&] {
            const QPoint before = input.Origin(window.winId());
            QTest::qWait(200);
            return input.Origin(window.winId()) == before && before == window.geometry().topLeft();
        },
        ms);
}

// True when two images show the same pixels (alpha included); sizes must match.
bool SamePixels(const QImage& a, const QImage& b);

} // namespace kvtest
