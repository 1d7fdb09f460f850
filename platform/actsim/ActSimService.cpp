/*
 * Exposes a Session on the D-Bus session bus as four objects whose exported slots pass each
 * request to the session. Serve wraps the calls that can fail: a Refusal or a runtime error
 * becomes a D-Bus error reply plus a default return value, so a bad request does not end the
 * process. Some commands answer late: the reply message is kept and sent when a dialog closes or a
 * timer fires. Service registers the objects before it claims the well-known name, and takes them
 * off again when the name is held elsewhere. While it holds the name, it sends the session's close
 * events as bus signals.
 */
#include "ActSimService.h"
#include "ActSimSession.h"
#include "AuxCommands.h"
#include "CommandDialogs.h"
#include "platform/act/app/ActBus.h"
#include "platform/runtime/RuntimeError.h"
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QTimer>

namespace actsim {

namespace {

using namespace act::bus;

// Runs a request, turning a refusal into an error answer of the stand-in.
template <class Ctx, class F> auto Serve(Ctx& ctx, F&& f) -> decltype(f()) {
    // Only Refusal and rt::RuntimeError are caught; any other exception leaves the slot.
    try {
        return f();
    } catch (const Refusal& r) {
        ctx.sendErrorReply(QString::fromLatin1(kErrorName), r.Text());
        // The slot returns the default value (empty text, 0, or nothing for void), and the caller
        // sees the error reply instead.
        return decltype(f())();
    } catch (const rt::RuntimeError& e) {
        // The database failed under the request (a damaged file): an answer, not an abort.
        ctx.sendErrorReply(QString::fromLatin1(kErrorName), e.Description());
        return decltype(f())();
    }
}

QDBusConnection Bus() {
    return QDBusConnection::sessionBus();
}

} // namespace

// ---- application object ----

AppAdaptor::AppAdaptor(Session& session, QObject* parent) : QObject(parent), session_(session) {
    bool ok = false;
    // This is a test hook. A non-negative whole number in the variable, for example 250, makes the
    // hold command answer after that many milliseconds. A missing, unreadable or negative value
    // leaves holdMs_ at -1, and the command is then refused as unknown.
    const int hold = qEnvironmentVariableIntValue(kTestHoldEnv, &ok);
    if (ok && hold >= 0) holdMs_ = hold;
}

void AppAdaptor::OpenFile(const QString& fileName) {
    // "" attaches to this ACT! as it is.
    if (fileName.isEmpty()) return;
    Serve(*this, [&] { session_.Open(fileName); });
}

QString AppAdaptor::GetOpenDBName() {
    return session_.DatabaseName();
}

void AppAdaptor::CreateView(int viewType, const QString& viewName) {
    // Only view type 1 named CV, in any letter case, is accepted. Nothing is created either way,
    // and any other pair gets an error reply.
    if (viewType != 1 || viewName.compare(QLatin1String("CV"), Qt::CaseInsensitive) != 0)
        sendErrorReply(QString::fromLatin1(kErrorName),
                       QStringLiteral("There is no view %1 \"%2\"").arg(viewType).arg(viewName));
}

QString AppAdaptor::GetOpenProblem() {
    return session_.OpenProblem();
}

int AppAdaptor::CheckConnection() {
    // Gives 1 while a database is open and 0 otherwise, never an error.
    return session_.IsOpen() ? 1 : 0;
}

void AppAdaptor::Command(int command) {
    Serve(*this, [&] {
        switch (command) {
        case act::actCmdResetLookup:
            if (!session_.IsOpen()) throw Refusal(QStringLiteral("No database is open"));
            session_.ResetLookup();
            return;
        case act::actCmdExit: {
            // Answer first, then close: the caller is waiting for this command to return.
            setDelayedReply(true);
            // The reply is sent by hand, and setDelayedReply stops Qt from sending a second one.
            // onExit runs on a later turn of the event loop, after this slot has returned.
            Bus().send(message().createReply());
            QTimer::singleShot(0, this, [this] {
                if (onExit) onExit();
            });
            return;
        }
        default:
            break;
        }
        if (CommandDialogs::IsDialogCommand(command)) {
            if (!dialogs)
                throw Refusal(QStringLiteral("Command %1 is not available: this ACT! has no dialog for it")
                                  .arg(command));
            // The answer goes when the dialog has closed; meanwhile every other request is served.
            const QDBusMessage reply = message().createReply();
            dialogs->Open(command, [reply] { Bus().send(reply); });
            setDelayedReply(true);
            return;
        }
        if (command == kTestHoldCommand && holdMs_ >= 0) {
            // Like a command dialog left open: the answer goes when it closes, and meanwhile
            // every other request is served.
            setDelayedReply(true);
            const QDBusMessage reply = message().createReply();
            // Because this adaptor is the timer's context object, the reply is not sent if the
            // adaptor is gone before the timer fires.
            QTimer::singleShot(holdMs_, this, [reply] { Bus().send(reply); });
            return;
        }
        throw Refusal(QStringLiteral("Unknown command %1").arg(command));
    });
}

// ---- contact view ----

ContactViewAdaptor::ContactViewAdaptor(Session& session, QObject* parent)
    : QObject(parent), session_(session) {}

QString ContactViewAdaptor::Goto(const QString& contactID) {
    return Serve(*this, [&] { return session_.Goto(contactID); });
}

void ContactViewAdaptor::CreateLookup(const QString& contactIDs) {
    Serve(*this, [&] { session_.CreateLookup(contactIDs); });
}

int ContactViewAdaptor::GetCount() {
    // Unlike CheckConnection, a closed database is an error here rather than 0.
    return Serve(*this, [&] {
        if (!session_.IsOpen()) throw Refusal(QStringLiteral("No database is open"));
        return session_.Count();
    });
}

QString ContactViewAdaptor::GetActiveTab() {
    return session_.ActiveTab();
}

void ContactViewAdaptor::SetActiveTab(const QString& tabName) {
    Serve(*this, [&] { session_.SetActiveTab(tabName); });
}

// ---- Activities tab ----

ActivitiesAdaptor::ActivitiesAdaptor(Session& session, QObject* parent)
    : QObject(parent), session_(session) {}

// The two reference parameters go back as further outputs of the bus call, beside the flags. This
// reads the filter as last set, whether or not a database is open.
int ActivitiesAdaptor::GetFilter(QString& range, QString& userID) {
    const TabFilterState& f = session_.Filter();
    range = f.range;
    userID = f.userIDs;
    return f.flags;
}

void ActivitiesAdaptor::SetFilter(int flags, const QString& range, const QString& userID) {
    Serve(*this, [&] { session_.SetFilter(flags, range, userID); });
}

int ActivitiesAdaptor::GetRowCount() {
    // Not wrapped in Serve: it gives the session's current row count, which is 0 once Close has
    // cleared the rows.
    return static_cast<int>(session_.Rows().size());
}

QString ActivitiesAdaptor::GetField(int column, int row) {
    return Serve(*this, [&] { return session_.Field(column, row); });
}

void ActivitiesAdaptor::SelectRow(int row, bool select) {
    Serve(*this, [&] { session_.SelectRow(row, select); });
}

// ---- service ----

Service::Service(Session& session, QObject* parent)
    : QObject(parent), session_(session), app_(new AppAdaptor(session, this)),
      view_(new ContactViewAdaptor(session, this)), tab_(new ActivitiesAdaptor(session, this)),
      aux_(new AuxCmdsAdaptor(this)) {
    // Each database close becomes the OnDatabaseClose signal; SendEvent drops it while the name is
    // not held.
    connect(&session_, &Session::DatabaseClosed, this, [this] { SendEvent("OnDatabaseClose"); });
}

Service::~Service() {
    // The name is given back only when Start won it. The adaptors are children of this object and
    // are destroyed with it.
    if (registered_) Bus().unregisterService(ServiceName());
}

bool Service::Start() {
    QDBusConnection bus = Bus();
    // Without a connected session bus, nothing is registered.
    if (!bus.isConnected()) return false;
    const auto flags = QDBusConnection::ExportAllSlots;
    bus.registerObject(kAppPath, app_, flags);
    bus.registerObject(kContactViewPath, view_, flags);
    bus.registerObject(kActivitiesPath, tab_, flags);
    bus.registerObject(kAuxCmdsPath, aux_, flags);
    // The name is neither queued nor taken over, so the reply says at once whether this process
    // now owns it.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(ServiceName(), QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    registered_ = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    if (!registered_) {
        // The objects are removed in reverse order, so a failed Start leaves none of this
        // process's objects on the bus.
        bus.unregisterObject(kAuxCmdsPath);
        bus.unregisterObject(kActivitiesPath);
        bus.unregisterObject(kContactViewPath);
        bus.unregisterObject(kAppPath);
    }
    return registered_;
}

void Service::SendEvent(const char* name) {
    if (!registered_) return;
    Bus().send(QDBusMessage::createSignal(kAppPath, kEventsInterface, QString::fromLatin1(name)));
}

void Service::SendUserWantsToClose() {
    SendEvent("OnActUserWantsToClose");
}

void Service::Flush() {
    // Messages leave in order: once the bus has answered this call, everything sent before it is out.
    if (Bus().isConnected()) Bus().interface()->isServiceRegistered(ServiceName());
}

} // namespace actsim
