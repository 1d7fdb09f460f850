#include "ActEvent.h"
#include "ActBus.h"
#include "platform/runtime/RuntimeError.h"
#include <QDBusConnection>
#include <QDBusServiceWatcher>

namespace act {

using namespace act::bus;

ActEvent::ActEvent(QObject* parent) : QObject(parent) {
    Subscribe();
}

ActEvent::~ActEvent() {
    Unsubscribe();
}

void ActEvent::Subscribe() {
    if (subscribed_) return;
    QDBusConnection connection = QDBusConnection::sessionBus();
    // With no session bus the object stays unsubscribed, so a later evtCheckConnection tries
    // again.
    if (!connection.isConnected()) return;
    const QString service = ServiceName();
    connection.connect(service, kAppPath, kEventsInterface, "OnDatabaseClose", this, SLOT(DatabaseClosed()));
    connection.connect(service, kAppPath, kEventsInterface, "OnActUserWantsToClose", this,
                       SLOT(UserWantsToClose()));
    // Unsubscribe deletes this watcher itself, so each new subscription makes a fresh one.
    watcher_ =
        new QDBusServiceWatcher(service, connection, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &ActEvent::ActGone);
    subscribed_ = true;
}

void ActEvent::Unsubscribe() {
    if (!subscribed_) return;
    QDBusConnection connection = QDBusConnection::sessionBus();
    const QString service = ServiceName();
    connection.disconnect(service, kAppPath, kEventsInterface, "OnDatabaseClose", this,
                          SLOT(DatabaseClosed()));
    connection.disconnect(service, kAppPath, kEventsInterface, "OnActUserWantsToClose", this,
                          SLOT(UserWantsToClose()));
    delete watcher_;
    watcher_ = nullptr;
    subscribed_ = false;
}

int ActEvent::evtCheckConnection(int /*reserved*/) {
    Subscribe();
    int answer = 0;
    try {
        if (IsRegistered()) {
            const QVariantList reply = Call(kAppPath, kAppInterface, "CheckConnection");
            // Any first value of 1 or more counts as open: a reply {2} gives 1, while {0} or an
            // empty reply gives 0.
            answer = !reply.isEmpty() && reply[0].toInt() >= 1 ? 1 : 0;
        }
    } catch (const rt::RuntimeError&) {
        answer = 0;
    }
    // A raised error also clears databaseOpen_, so a later ActGone stays silent.
    databaseOpen_ = answer == 1;
    return answer;
}

bool ActEvent::evtActRunning() {
    if (!IsRegistered()) return false;
    try {
        Call(kAppPath, kAppInterface, "CheckConnection");
        return false;
    } catch (const rt::RuntimeError&) {
        // Still registered after the time-out: it is there but hung.
        return IsRegistered();
    }
}

void ActEvent::evtRelease() {
    Unsubscribe();
}

void ActEvent::DatabaseClosed() {
    if (!subscribed_) return; // a signal already queued when the events were released
    databaseOpen_ = false;
    emit OnDatabaseClose();
}

void ActEvent::UserWantsToClose() {
    if (!subscribed_) return;
    emit OnActUserWantsToClose();
}

void ActEvent::ActGone() {
    // DatabaseClosed also clears databaseOpen_, so a close signal followed by the name vanishing
    // emits OnDatabaseClose only once.
    if (!subscribed_ || !databaseOpen_) return;
    databaseOpen_ = false;
    emit OnDatabaseClose();
}

} // namespace act
