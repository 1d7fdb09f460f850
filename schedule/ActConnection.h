#pragma once
// The connection to the running ACT!: the automation objects that start-up opens once and every
// part of the program uses until shutdown, and the user and group lookups that go through it.
// Each reference stays empty until Create_Database sets it; using an empty one raises error 91.
#include "platform/act/ActDatabase.h"
#include "platform/act/app/AppObject.h"
#include <QString>
#include <memory>
#include <optional>
#include <utility>

extern std::shared_ptr<act::AppObject> gActApp;        // "ACTOLE.APPOBJECT"
extern std::shared_ptr<act::Views> gActViews;          // gActApp.Views
extern std::shared_ptr<act::ContactView> gContactView; // gActViews.Create(1, "CV")
extern std::shared_ptr<act::ActDatabase> gActDb;       // "ACTOLE.DATABASE"
extern std::shared_ptr<act::ContactTable> gActContact;
extern std::shared_ptr<act::ActivityTable> gActActivity;
extern std::shared_ptr<act::UserList> gActUsers;
extern std::shared_ptr<act::FieldList> gActFields; // gActContact.Fields
extern std::shared_ptr<act::GroupTable> gActGroup;
extern std::shared_ptr<act::ExceptionList> gExceptionInfo; // held only while a series' exceptions change

// Releases every ACT! object: the tables, the database object (closed), the views and the
// application object. An object that was never opened, or whose close fails, is passed over.
void Release_ActObjects();

namespace Module1 {

// Opens the connection: the application object attached to the running ACT!, its contact view,
// the database object attached to the database open in ACT! and its tables. A step that fails
// shows the error box and ends it; what was set so far stays set.
void Create_Database();

// The message for a database that ACT! has open but that cannot be used (deleted, damaged), naming
// the file and the reason; "" when it opens, or when ACT! names none (Create_Database then reports
// what fails). Start-up ends on such a message instead of filling an empty window.
QString UnusableOpenDatabase();

} // namespace Module1

// The tables of the open gActDb: contact (and its Fields list), activity, users, group. No handler
// of its own: failures reach the caller.
void OpenActTables();

// Adds every ACT! user to gUserNames (ID to name) and gUserIDs (name to ID). A name that two users
// share keeps the first user's ID: the name is only a way back to a user, and start-up must not
// fail on it. No handler of its own.
void FillUserMaps();

// The user's name and number (1 to Count, as decimal text) for an ACT! user ID; ("", "") when no
// user has it. An 11-character ID is read with the blank ACT! pads it with. After a failure
// (shown in the error box) there is no pair at all.
std::optional<std::pair<QString, QString>> GetUserDetails(const QString& UserID);

// The name of the group with that ID, "" when there is none. Failures reach the caller.
QString GetGroup(const QString& GroupID);
