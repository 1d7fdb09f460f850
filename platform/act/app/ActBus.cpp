/*
 * Calls methods of a service on the session bus, whose name comes from an environment variable or
 * a default. Call blocks with a fixed time-out and runs no event loop. CallAndWait has no
 * time-out: it keeps the program's event loop running in a nested loop while InputDropped discards
 * the user's input at that loop's level. Both hand any non-reply message to RaiseReplyError, which
 * maps it to a runtime error: the service's own error name to an automation error, failures to
 * reach it to 462, and anything else to an automation error carrying the name.
 */
#include "ActBus.h"
#include "platform/runtime/RuntimeError.h"
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <climits>

namespace act::bus {

namespace {

// Raised both when there is no session bus and when a reply says the service cannot be reached.
constexpr int errServerUnavailable = 462;

// libdbus reads INT_MAX as "no time-out".
constexpr int kNoTimeout = INT_MAX;

// The bus check comes first, so a missing session bus raises before any message is built. The
// destination name is read anew on each call.
QDBusMessage MethodCall(QDBusConnection& connection, const char* path, const char* interface,
                        const char* method, const QVariantList& args) {
    if (!connection.isConnected())
        rt::Raise(errServerUnavailable, QStringLiteral("ACT! cannot be reached: there is no session bus"));
    QDBusMessage call =
        QDBusMessage::createMethodCall(ServiceName(), QString::fromLatin1(path),
                                       QString::fromLatin1(interface), QString::fromLatin1(method));
    call.setArguments(args);
    return call;
}

// Any message other than a method reply, such as an error, goes to RaiseReplyError.
QVariantList Arguments(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage) RaiseReplyError(reply);
    return reply.arguments();
}

// Covers mouse, key, shortcut, wheel, context-menu, touch, tablet, gesture and input-method
// events, including mouse events on a window's frame.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::InputMethod:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
        return true;
    default:
        return false;
    }
}

// While it lives, the input the user gives this program in the event loop of the wait is thrown
// away: held back instead, it would run the moment the call returns (a second command nobody
// asked for). A window opened inside the wait (a message box of a timer) runs a loop of its own
// and gets its input.
class InputDropped : public QObject {
public:
    // Filtering on the application object sees events bound for every object, so input to any
    // window is caught.
    explicit InputDropped(int loopLevel) : loopLevel_(loopLevel) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputDropped() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    // A spontaneous Close, such as one from the window frame's close button, is dropped too.
    // Returning true discards the event.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close && e->spontaneous()) return Here();
        return IsUserInput(e->type()) && Here();
    }

private:
    // A window opened inside the wait runs one loop level deeper, so its events fail this test and
    // get through.
    bool Here() const { return QThread::currentThread()->loopLevel() == loopLevel_; }
    int loopLevel_;
};

} // namespace

// An empty or unset variable falls back to the default name.
QString ServiceName() {
    const QString name = qEnvironmentVariable(kServiceEnv);
    return name.isEmpty() ? QString::fromLatin1(kDefaultService) : name;
}

// Reports false, rather than raising, when there is no bus, no bus interface or no valid reply.
bool IsRegistered() {
    QDBusConnection connection = QDBusConnection::sessionBus();
    if (!connection.isConnected() || !connection.interface()) return false;
    const QDBusReply<bool> reply = connection.interface()->isServiceRegistered(ServiceName());
    return reply.isValid() && reply.value();
}

QVariantList Call(const char* path, const char* interface, const char* method, const QVariantList& args) {
    QDBusConnection connection = QDBusConnection::sessionBus();
    const QDBusMessage call = MethodCall(connection, path, interface, method, args);
    // Blocks for at most kCallTimeoutMs without running the event loop.
    return Arguments(connection.call(call, QDBus::Block, kCallTimeoutMs));
}

QVariantList CallAndWait(const char* path, const char* interface, const char* method,
                         const QVariantList& args) {
    QDBusConnection connection = QDBusConnection::sessionBus();
    const QDBusMessage call = MethodCall(connection, path, interface, method, args);
    QDBusPendingCallWatcher watcher(connection.asyncCall(call, kNoTimeout));
    // The loop is skipped when the reply is already in or when there is no application to run one.
    if (!watcher.isFinished() && QCoreApplication::instance()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // loop.exec() raises the thread's loop level by one, so the filter targets the nested loop
        // itself. It is removed when the loop ends.
        const InputDropped dropped(QThread::currentThread()->loopLevel() + 1);
        loop.exec();
    }
    // Covers the case where the loop was skipped, so the reply is complete before it is read.
    watcher.waitForFinished();
    return Arguments(watcher.reply());
}

void RaiseReplyError(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    const QString text = reply.errorMessage();
    // The service's own error name is checked before the bus error types, and its message becomes
    // the error text.
    if (name == QLatin1String(kErrorName)) rt::Raise(rt::errAutomation, text);
    switch (QDBusError(reply).type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
    case QDBusError::NoNetwork:
        rt::Raise(errServerUnavailable,
                  QStringLiteral("ACT! is not running or does not answer (%1)").arg(text));
    default:
        rt::Raise(rt::errAutomation, QStringLiteral("%1 (%2)").arg(text, name));
    }
}

} // namespace act::bus
