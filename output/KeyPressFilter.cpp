/*
 * Feeds each key press on a widget to a handler as KeyAscii, through an event filter that the
 * widget owns and deletes.
 */
#include "output/KeyPressFilter.h"
#include <QKeyEvent>

namespace {

class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QObject* parent, std::function<void(std::int16_t&)> handler)
        : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
        auto* key = static_cast<QKeyEvent*>(e);
        std::int16_t keyAscii = 0;
        // Backspace counts though it does not print; Ctrl or Alt combinations and other
        // non-printing keys skip the handler.
        if (key->key() == Qt::Key_Backspace)
            keyAscii = 8;
        else if (!key->text().isEmpty() && key->text().at(0).isPrint() &&
                 !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            keyAscii = std::int16_t(key->text().at(0).unicode());
        else
            return false;
        handler_(keyAscii);
        // True swallows the event, so a zeroed KeyAscii keeps the key out of the box.
        return keyAscii == 0;
    }

private:
    std::function<void(std::int16_t&)> handler_;
};

} // namespace

void OnKeyPress(QWidget* box, std::function<void(std::int16_t& KeyAscii)> handler) {
    box->installEventFilter(new KeyPressFilter(box, std::move(handler)));
}
