/*
 * Keeps a framed box filled with a colour held as a BGR number and signals a left double click.
 * Pick sends a colour request to the installed handler when one is set, and otherwise to the Qt
 * colour dialog. Colours are converted between BGR numbers and QColor in both directions.
 */
#include "dialogs/ColorBox.h"
#include <QColorDialog>
#include <QMouseEvent>

namespace {
QColor FromBgr(std::int32_t c) {
    // Red sits in the low byte: 0x123456 gives red 0x56, green 0x34 and blue 0x12, and the top
    // byte is ignored.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
std::int32_t ToBgr(const QColor& c) {
    return std::int32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}
ColorDialog::Handler& Installed() {
    static ColorDialog::Handler handler;
    return handler;
}
} // namespace

ColorBox::ColorBox(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    SetColor(0);
}

void ColorBox::SetColor(std::int32_t bgr) {
    color_ = bgr;
    QPalette p = palette();
    p.setColor(QPalette::Window, FromBgr(bgr));
    setPalette(p);
}

void ColorBox::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit doubleClicked();
}

std::optional<std::int32_t> ColorDialog::Pick(QWidget* owner, std::int32_t Start) {
    // The handler is a function-local static that starts empty, so the real dialog runs until
    // SetHandler installs one.
    if (Installed()) return Installed()(Start);
    const QColor chosen = QColorDialog::getColor(FromBgr(Start), owner, QStringLiteral("Color"));
    if (!chosen.isValid()) return std::nullopt;
    return ToBgr(chosen);
}

ColorDialog::Handler ColorDialog::SetHandler(Handler handler) {
    return std::exchange(Installed(), std::move(handler));
}
