#pragma once
// The state of the stand-in ACT!'s contact view: the open database, the current lookup and
// contact, the active tab and the Activities tab with its filter, rows and selected row.
#include "ActSimStore.h"
#include <QDate>
#include <QObject>
#include <QString>
#include <optional>
#include <stdexcept>

namespace actsim {

// A request the stand-in refuses; its text goes back to the caller.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& Text() const { return text_; }

private:
    QString text_;
};

// The Activities tab's filter as the automation interface sets it.
struct TabFilterState {
    int flags = 0xFC; // calls, meetings and to-dos; no cleared ones
    QString range = QStringLiteral("1");
    QString userIDs; // scheduled-for users run together; "" for everyone
    std::optional<QDate> first, last;
};

// Reads a date range, "1" (all dates) or "6\" first "\" last in the short date form; both days
// belong to the range. Raises Refusal on any other text.
void ParseRange(const QString& range, std::optional<QDate>& first, std::optional<QDate>& last);

// True when the activity passes the filter.
bool PassesFilter(const ActivityInfo& a, const TabFilterState& filter);

class Session : public QObject {
    Q_OBJECT
public:
    static const QStringList& TabNames(); // the contact view's tabs, in order

    explicit Session(QObject* parent = nullptr);

    void Open(const QString& path); // raises Refusal; closes the open one first
    void Close();                   // emits DatabaseClosed when one was open
    bool IsOpen() const { return store_.IsOpen(); }
    QString DatabaseName() const { return store_.Path(); }
    // Why the last database asked for was refused, naming the file; "" once one is open.
    QString OpenProblem() const { return IsOpen() ? QString() : openProblem_; }
    Store& Data() { return store_; }

    // Contact view.
    QString Goto(const QString& contactID);
    void GotoIndex(int index);
    void CreateLookup(const QString& contactIDs);
    void ResetLookup();
    int Count() const { return static_cast<int>(lookup_.size()); }
    const std::vector<ContactInfo>& Lookup() const { return lookup_; }
    int CurrentIndex() const { return current_; }
    QString CurrentContactID() const;
    QString ActiveTab() const { return activeTab_; }
    void SetActiveTab(const QString& name);

    // Activities tab.
    const TabFilterState& Filter() const { return filter_; }
    void SetFilter(int flags, const QString& range, const QString& userIDs);
    const std::vector<ActivityInfo>& Rows() const { return rows_; }
    QString Field(int column, int row) const;
    int SelectedRow() const { return selected_; }
    void SelectRow(int row, bool select);
    // Lists the Activities tab again after a write to the database; a failure is told through
    // ReadFailed only, as nobody waits for an answer here.
    void ReloadActivities();

signals:
    void DatabaseOpened();
    void DatabaseClosed();
    void LookupChanged();
    void CurrentChanged();
    void ActiveTabChanged();
    void RowsChanged();
    void SelectionChanged();
    // A read of the open database failed (the file was deleted, moved or replaced since it was
    // opened, or is damaged); the Activities tab now lists nothing.
    void ReadFailed(const QString& text);

private:
    void RequireOpen() const;
    void SetCurrent(int index);
    void ReloadRows();
    [[noreturn]] void FailRead(const QString& why);

    Store store_;
    QString openProblem_;
    std::vector<ContactInfo> lookup_;
    int current_ = -1;
    QString activeTab_;
    TabFilterState filter_;
    std::vector<ActivityInfo> rows_;
    int selected_ = -1;
};

} // namespace actsim
