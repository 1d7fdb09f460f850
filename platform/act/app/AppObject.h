#pragma once
// "ACTOLE.APPOBJECT" and what hangs off it: the view list, the contact view and its Activities
// tab. Each member is one call to the running ACT!; a stand-in that is not there or does not
// answer raises rt::RuntimeError, and so does a call that ACT! refuses.
#include <QString>
#include <memory>

namespace act {

class Views;
class ContactView;
class ActivitiesTab;

class AppObject {
public:
    AppObject();

    // "" attaches to the running ACT!; a path makes ACT! open that database.
    void OpenFile(const QString& fileName);
    std::shared_ptr<act::Views> Views();
    // Runs one of ACT!'s menu commands and returns once ACT! has finished it (its dialog closed).
    // No time-out: timers and events keep arriving while it waits, user input does not.
    void Command(int command);
    // The full path of the database open in ACT!, "" when none is open.
    QString GetOpenDBName();
    // Why ACT! refused the last database it was asked to open (the file and the reason); ""
    // when one is open or none was refused.
    QString GetOpenProblem();
};

class Views {
public:
    // Create(1, "CV") gives the contact view.
    std::shared_ptr<ContactView> Create(int viewType, const QString& viewName);
};

class ContactView {
public:
    // Makes the contact current and gives the ID of the contact reached: a contact outside the
    // current lookup is not reached (the current contact's ID comes back, "" in an empty lookup).
    QString Goto(const QString& contactID);
    // The contacts of the current lookup whose IDs are in the list (12-character IDs run
    // together) become the lookup.
    void CreateLookup(const QString& contactIDs);
    int GetCount();
    QString GetActiveTab();
    void SetActiveTab(const QString& tabName);
    std::shared_ptr<ActivitiesTab> Activities();
};

class ActivitiesTab {
public:
    // flags: act::TabFilter values; range: "1" all dates or "6\" first "\" last (short dates);
    // userID: the scheduled-for users' IDs run together, "" for every user.
    void GetFilter(int& flags, QString& range, QString& userID);
    void SetFilter(int flags, const QString& range, const QString& userID);
    int GetRowCount();
    // Column 1 is the row's activity ID; rows count from 0.
    QString GetField(int column, int row);
    void SelectRow(int row, bool select);
};

} // namespace act
