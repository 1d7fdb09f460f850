#pragma once
// The stand-in ACT!'s automation interface on the session bus: the application object, the
// contact view and its Activities tab, and ACT!'s close events as bus signals.
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>

namespace actsim {

class AuxCmdsAdaptor;
class CommandDialogs;
class Session;

class AppAdaptor : public QObject, public QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kalvendo.ActSim.App")
public:
    AppAdaptor(Session& session, QObject* parent = nullptr);

    // What actCmdExit does once its answer is on its way.
    std::function<void()> onExit;
    // The command dialogs; without them their commands are refused.
    CommandDialogs* dialogs = nullptr;

public slots:
    void OpenFile(const QString& fileName);
    QString GetOpenDBName();
    QString GetOpenProblem();
    void CreateView(int viewType, const QString& viewName);
    void Command(int command);
    int CheckConnection();

private:
    Session& session_;
    int holdMs_ = -1;
};

class ContactViewAdaptor : public QObject, public QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kalvendo.ActSim.ContactView")
public:
    ContactViewAdaptor(Session& session, QObject* parent = nullptr);

public slots:
    QString Goto(const QString& contactID);
    void CreateLookup(const QString& contactIDs);
    int GetCount();
    QString GetActiveTab();
    void SetActiveTab(const QString& tabName);

private:
    Session& session_;
};

class ActivitiesAdaptor : public QObject, public QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kalvendo.ActSim.Activities")
public:
    ActivitiesAdaptor(Session& session, QObject* parent = nullptr);

public slots:
    int GetFilter(QString& range, QString& userID);
    void SetFilter(int flags, const QString& range, const QString& userID);
    int GetRowCount();
    QString GetField(int column, int row);
    void SelectRow(int row, bool select);

private:
    Session& session_;
};

// Puts the three objects on the bus and turns the session's events into bus signals.
class Service : public QObject {
    Q_OBJECT
public:
    Service(Session& session, QObject* parent = nullptr);
    ~Service() override;

    // Registers the objects, then asks for the well-known name; false when another stand-in has it.
    bool Start();
    AppAdaptor& App() { return *app_; }

    void SendUserWantsToClose();
    // Returns once every signal sent so far has left this process (before it exits).
    void Flush();

private:
    void SendEvent(const char* name);

    Session& session_;
    AppAdaptor* app_;
    ContactViewAdaptor* view_;
    ActivitiesAdaptor* tab_;
    AuxCmdsAdaptor* aux_;
    bool registered_ = false;
};

} // namespace actsim
