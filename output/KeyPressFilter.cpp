#include "output/KeyPressFilter.h"
#include <QKeyEvent>

namespace {

class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QObject* parent, std::function<void(int&)> handler)
        : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
        auto* key = static_cast<QKeyEvent*>(e);
        int keyAscii = 0;
        if (key->key() == Qt::Key_Backspace)
            keyAscii = 8;
        else if (!key->text().isEmpty() && key->text().at(0).isPrint() &&
                 !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            keyAscii = key->text().at(0).unicode();
        else
            return false;
        handler_(keyAscii);
        return keyAscii == 0;
    }

private:
    std::function<void(int&)> handler_;
};

} // namespace

void OnKeyPress(QWidget* box, std::function<void(int& KeyAscii)> handler) {
    box->installEventFilter(new KeyPressFilter(box, std::move(handler)));
}
