#pragma once
// A box filled with one colour (a 32-bit BGR number, red in the low byte), changed by a double
// click through the colour dialog. The colour dialog goes through one function, so that tests
// answer it by script and never wait on a real modal dialog.
#include <QFrame>
#include <cstdint>
#include <functional>
#include <optional>

class ColorBox : public QFrame {
    Q_OBJECT
public:
    explicit ColorBox(QWidget* parent = nullptr);
    std::int32_t Color() const { return color_; }
    void SetColor(std::int32_t bgr);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    std::int32_t color_ = 0;
};

namespace ColorDialog {
// The colour dialog, starting from Start: the colour chosen, or nothing when it was cancelled.
std::optional<std::int32_t> Pick(QWidget* owner, std::int32_t Start);
using Handler = std::function<std::optional<std::int32_t>(std::int32_t Start)>;
// Install a handler; an empty one restores the real dialog. Returns the previous handler.
Handler SetHandler(Handler handler);
} // namespace ColorDialog
