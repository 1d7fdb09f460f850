/*
 * Holds the ACT! automation objects as shared globals and opens them in order: the application
 * object and its contact view, then the database object, then its tables. Release_ActObjects drops
 * them in roughly the reverse order and closes the database last. The user and group lookups read
 * through gActUsers and gActGroup, so Create_Database must have succeeded before they run.
 */
#include "ActConnection.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/RuntimeError.h"
#include "schedule/ScheduleState.h"

std::shared_ptr<act::AppObject> gActApp;
std::shared_ptr<act::Views> gActViews;
std::shared_ptr<act::ContactView> gContactView;
std::shared_ptr<act::ActDatabase> gActDb;
std::shared_ptr<act::ContactTable> gActContact;
std::shared_ptr<act::ActivityTable> gActActivity;
std::shared_ptr<act::UserList> gActUsers;
std::shared_ptr<act::FieldList> gActFields;
std::shared_ptr<act::GroupTable> gActGroup;
std::shared_ptr<act::ExceptionList> gExceptionInfo;

void Release_ActObjects() {
    // Dependents go first: the tables, fields and views are reset before the database and
    // application objects they come from.
    gExceptionInfo.reset();
    gActGroup.reset();
    gActFields.reset();
    gActUsers.reset();
    gActActivity.reset();
    gActContact.reset();
    gContactView.reset();
    gActViews.reset();
    gActApp.reset();
    if (gActDb) {
        try {
            // A close that throws is swallowed, so shutdown still resets the pointer.
            gActDb->Close();
        } catch (...) {
        }
        gActDb.reset();
    }
}

namespace Module1 {

void Create_Database() {
    // The step marker reported in the error box tells which stage failed: 10 is the application,
    // 20 the view, 30 the database, 40 the tables.
    int line = 0;
    try {
        line = 10;
        gActApp = std::make_shared<act::AppObject>();
        gActApp->OpenFile("");
        line = 20;
        gActViews = gActApp->Views();
        gContactView = gActViews->Create(1, "CV");
        line = 30;
        gActDb = std::make_shared<act::ActDatabase>();
        // OpenEx "" means the database that the running ACT! has open.
        act::ActDatabase::SetOpenDatabaseResolver([] { return act::AppObject().GetOpenDBName(); });
        gActDb->OpenEx("");
        line = 40;
        OpenActTables();
    } catch (...) {
        rt::ReportError({"Module1", "Sub", "Create_Database"}, line);
    }
}

QString UnusableOpenDatabase() {
    QString path;
    try {
        path = act::AppObject().GetOpenDBName();
    } catch (const rt::RuntimeError&) {
        return {};
    }
    if (path.isEmpty()) return {};
    try {
        // A separate probe object leaves gActDb untouched; only the open's error text is wanted.
        act::ActDatabase probe;
        probe.OpenEx(path);
    } catch (const rt::RuntimeError& e) {
        return QStringLiteral("The database that ACT! has open cannot be read:\n%1\n%2")
            .arg(path, e.Description());
    }
    return {};
}

} // namespace Module1

void OpenActTables() {
    act::ActDatabase& db = rt::Deref(gActDb);
    gActContact = db.Contact();
    gActActivity = db.Activity();
    gActUsers = db.Users();
    gActFields = gActContact->Fields();
    gActGroup = db.Group();
}

void FillUserMaps() {
    act::UserList& users = rt::Deref(gActUsers);
    const int count = users.Count();
    // ACT! user lists are indexed 1 to Count.
    for (int i = 1; i <= count; ++i) {
        const QString id = users.uniqueID(i);
        const QString name = users.name(i);
        gUserNames.insert(id, name);
        if (!gUserIDs.contains(name)) gUserIDs.insert(name, id);
    }
}

std::optional<std::pair<QString, QString>> GetUserDetails(const QString& UserID) {
    int line = 0;
    try {
        line = 10;
        // ACT! pads an 11-character ID with a blank.
        const QString id = UserID.size() == 11 ? UserID + QLatin1Char(' ') : UserID;
        line = 20;
        act::UserList& users = rt::Deref(gActUsers);
        for (int i = 1, n = users.Count(); i <= n; ++i) {
            line = 30;
            // The number is the list index as text: a match at i = 3 gives "3".
            if (users.uniqueID(i) == id) return std::pair{users.name(i), QString::number(i)};
        }
        line = 40;
        return std::pair{QString(), QString()};
    } catch (...) {
        rt::ReportError({"frmMain", "Function", "GetUserDetails"}, line);
    }
    return std::nullopt;
}

QString GetGroup(const QString& GroupID) {
    act::GroupTable& groups = rt::Deref(gActGroup);
    // The group ID is checked again after Goto, so a missing ID gives "" rather than the record
    // the table stood on.
    groups.Goto(GroupID);
    if (groups.Data(act::fldGroupID).toString() == GroupID) return groups.Data(act::fldGroupName).toString();
    return {};
}
