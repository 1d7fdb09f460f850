#pragma once
// ACT!'s "Schedule Activity" dialog in the stand-in: a new activity of the current contact, or an
// existing one to edit (its recurrence on the "Recurring" tab), or its details.
//
// The keyboard works as the activity-dialog filler expects of ACT!: Alt with t, D, i, u, R, P, S
// and f (also with Shift held) reaches type, date, time, duration, regarding, priority, the user
// selection and the scheduled-for user; a letter typed in the type or priority list picks the
// entry that begins with it; date and time take the short date and long time forms. From the
// first focus (the regarding field) Shift+Tab five times reaches the tab row, and after Right,
// Shift+Tab four times reaches it again: a second Right shows "Recurring".
#include "ActivityValues.h"
#include "CommandDialog.h"
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QCheckBox;
class QTabWidget;

namespace act {
class ActDatabase;
}

namespace actsim {

class ActivityDialog : public CommandDialog {
    Q_OBJECT
public:
    enum class Mode { New, Edit, Details };
    // New: for the contact; Edit and Details: on the activity (raises Refusal when it is gone).
    ActivityDialog(QWidget* frame, act::ActDatabase& db, Mode mode, const QString& activityOrContactID);
    ~ActivityDialog() override;

    QString CurrentTab() const override;
    QString Apply() override;
    QString SavedID() const { return savedID_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeGeneralPage();
    QWidget* MakeDetailsPage();
    QWidget* MakeRecurringPage();
    void Show(const ActivityValues& v);
    QString Read(ActivityValues& v) const; // "" or why the fields do not make an activity
    bool AltKey(int key);
    void ShowForField(bool show);

    act::ActDatabase& db_;
    Mode mode_;
    QString id_; // the activity edited, or the contact of a new one
    ActivityValues loaded_;
    QString savedID_;
    std::vector<std::pair<QString, QString>> users_; // ID, name

    QTabWidget* tabs_;
    QComboBox* type_;
    QLineEdit* date_;
    QLineEdit* time_;
    StoredNumberBox* duration_;
    QLineEdit* regarding_;
    QComboBox* priority_;
    QCheckBox* selectUsers_;
    QLabel* forLabel_;
    QComboBox* for_;
    QPlainTextEdit* details_;
    QComboBox* recurrence_;
    StoredNumberBox* frequency_;
    BitBoxes* daysOfWeek_;
    QLineEdit* daysOfMonth_;
    BitBoxes* weeksOfMonth_;
    QLineEdit* until_;
};

} // namespace actsim
