#pragma once
// ACT!'s event control: the connection check the program makes at start-up, and ACT!'s two
// close events as Qt signals.
#include <QObject>

class QDBusServiceWatcher;

namespace act {

class ActEvent : public QObject {
    Q_OBJECT
public:
    explicit ActEvent(QObject* parent = nullptr);
    ~ActEvent() override;

    // 1 when ACT! runs with a database open and answers, else 0. Never raises.
    int evtCheckConnection(int reserved);
    // True when ACT! is there on the bus but does not answer, else false. Never raises.
    bool evtActRunning();
    // Stops the events; a later evtCheckConnection takes them up again.
    void evtRelease();

signals:
    void OnDatabaseClose();
    void OnActUserWantsToClose();

private slots:
    void DatabaseClosed();
    void UserWantsToClose();
    void ActGone();

private:
    void Subscribe();
    void Unsubscribe();

    bool subscribed_ = false;
    // What the last check found; lets an ACT! that vanishes without a word still close the database.
    bool databaseOpen_ = false;
    QDBusServiceWatcher* watcher_ = nullptr;
};

} // namespace act
