/*
 * Drives the running program's test hooks over the session bus. Each helper sends one hooks method
 * through Call and takes the reply's first value, which reads as 0 or "" when the reply is empty.
 * WaitOpen polls OpenCommand. PendingCommand sends an application command without waiting, so the
 * test can work in the dialog meanwhile.
 */
#include "tests/support/ActSimHooks.h"
#include "platform/act/app/ActBus.h"
#include <QDBusConnection>
#include <QTest>
#include <climits>

namespace kvtest::hooks {

QVariantList Call(const char* method, const QVariantList& args) {
    return act::bus::Call(act::bus::kTestHooksPath, act::bus::kTestHooksInterface, method, args);
}
int OpenCommand() {
    return Call("OpenCommand").value(0).toInt();
}
QString OpenDialog() {
    return Call("OpenDialog").value(0).toString();
}
QString Tab() {
    return Call("CurrentTab").value(0).toString();
}
QString Field(const QString& name) {
    return Call("GetField", {name}).value(0).toString();
}
void Set(const QString& name, const QString& value) {
    Call("SetField", {name, value});
}
QString Press(const QString& button) {
    return Call("Press", {button}).value(0).toString();
}
QString Focused() {
    return Call("FocusedField").value(0).toString();
}

QString Selected() {
    return Call("SelectedText").value(0).toString();
}

bool WaitOpen(int command, int ms) {
    // Polls while processing events; false when the time runs out.
    return QTest::qWaitFor([&] { return OpenCommand() == command; }, ms);
}

namespace {

QDBusPendingCall SendCommand(int command) {
    QDBusMessage call = QDBusMessage::createMethodCall(act::bus::ServiceName(), act::bus::kAppPath,
                                                       act::bus::kAppInterface, "Command");
    call.setArguments({command});
    // INT_MAX as timeout keeps a call that is answered only when the dialog closes from timing
    // out.
    return QDBusConnection::sessionBus().asyncCall(call, INT_MAX);
}

} // namespace

PendingCommand::PendingCommand(int command) : pending_(SendCommand(command)) {}

bool PendingCommand::Answered(int ms) {
    // Polls until the reply has come in; false when the time runs out.
    return QTest::qWaitFor([&] { return pending_.isFinished(); }, ms);
}

} // namespace kvtest::hooks
