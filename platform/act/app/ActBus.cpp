#include "ActBus.h"
#include "platform/runtime/RuntimeError.h"
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusReply>
#include <climits>

namespace act::bus {

namespace {

constexpr int errServerUnavailable = 462;

// libdbus reads INT_MAX as "no time-out".
constexpr int kNoTimeout = INT_MAX;

QVariantList Send(const char* path, const char* interface, const char* method, const QVariantList& args,
                  QDBus::CallMode mode, int timeoutMs) {
    QDBusConnection connection = QDBusConnection::sessionBus();
    if (!connection.isConnected())
        rt::Raise(errServerUnavailable, QStringLiteral("ACT! cannot be reached: there is no session bus"));
    QDBusMessage call =
        QDBusMessage::createMethodCall(ServiceName(), QString::fromLatin1(path),
                                       QString::fromLatin1(interface), QString::fromLatin1(method));
    call.setArguments(args);
    const QDBusMessage reply = connection.call(call, mode, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) RaiseReplyError(reply);
    return reply.arguments();
}

} // namespace

QString ServiceName() {
    const QString name = qEnvironmentVariable(kServiceEnv);
    return name.isEmpty() ? QString::fromLatin1(kDefaultService) : name;
}

bool IsRegistered() {
    QDBusConnection connection = QDBusConnection::sessionBus();
    if (!connection.isConnected() || !connection.interface()) return false;
    const QDBusReply<bool> reply = connection.interface()->isServiceRegistered(ServiceName());
    return reply.isValid() && reply.value();
}

QVariantList Call(const char* path, const char* interface, const char* method, const QVariantList& args) {
    return Send(path, interface, method, args, QDBus::Block, kCallTimeoutMs);
}

QVariantList CallAndWait(const char* path, const char* interface, const char* method,
                         const QVariantList& args) {
    return Send(path, interface, method, args, QDBus::BlockWithGui, kNoTimeout);
}

void RaiseReplyError(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    const QString text = reply.errorMessage();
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
