/*
 * Calls BeginAction for each key press, mouse press or double click, wheel turn, touch begin or
 * application-state change, then passes the event on.
 */
#include "UserActions.h"
#include "IniLib.h"
#include <QEvent>

namespace IniLib {

bool UserActionFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::ApplicationStateChange:
        BeginAction();
        break;
    default:
        break;
    }
    // The base filter's answer lets every event reach its target, so watching never swallows
    // input.
    return QObject::eventFilter(watched, event);
}

} // namespace IniLib
