#pragma once
// What the stand-in ACT! shows of its open database: contacts, users and a contact's activities,
// read through the database side of platform/act on every request, so that changes another
// program made to the shared file show up.
#include "platform/runtime/DateTime.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace act {
class ActDatabase;
}

namespace actsim {

struct ContactInfo {
    QString id;
    QString name;
    QString company;
    QString phone;
};

struct ActivityInfo {
    QString id;
    int type = 0;     // 0 call, 1 meeting, 2 to-do
    int priority = 0; // 0 high, 1 medium, 2 low
    rt::DateTime start;
    long long durationMinutes = 0; // as stored, also where no Long holds it
    QString regarding;
    QString userID;    // scheduled for
    QString contactID; // the first contact
    bool cleared = false;
    bool recurring = false;
};

class Store {
public:
    Store();
    ~Store();

    // Opens a database file; false with the reason when it cannot be opened.
    bool Open(const QString& path, QString* error);
    void Close();
    bool IsOpen() const;
    QString Path() const { return path_; }

    // The two lists below read one snapshot of the file each and raise rt::RuntimeError (440)
    // when the file at the path is no longer the one opened (deleted, moved or replaced).
    // Every contact, in the order the contact list shows them (by name).
    std::vector<ContactInfo> Contacts();
    // The activities that have the contact among their contacts.
    std::vector<ActivityInfo> ActivitiesOf(const QString& contactID);
    QString UserName(const QString& userID);
    // The open database itself, for the command dialogs that write to it.
    act::ActDatabase& Database();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    QString path_;
};

} // namespace actsim
