#pragma once
// Runs ACT!'s command dialogs in the stand-in: schedule (1321), clear (1323), edit (1337), send
// (1343) and details (20251), one at a time, modal and transient for ACT!'s frame.
#include "CommandDialog.h"
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace actsim {

class Session;

class CommandDialogs : public QObject {
    Q_OBJECT
public:
    CommandDialogs(Session& session, QWidget* frame, QObject* parent = nullptr);

    static bool IsDialogCommand(int command);
    // Opens the command's dialog on the current contact (schedule) or the activity selected in
    // the Activities tab (the others); `closed` runs once the dialog has closed, whichever way.
    // Raises Refusal when there is no database, nothing to act on, or a dialog is open already.
    void Open(int command, std::function<void()> closed);

    CommandDialog* Current() const { return dialog_; }
    int CurrentCommand() const { return dialog_ ? command_ : 0; }

signals:
    void Opened(int command);

private:
    CommandDialog* Make(int command);
    QString SelectedActivity() const;

    Session& session_;
    QWidget* frame_;
    QPointer<CommandDialog> dialog_;
    int command_ = 0;
};

} // namespace actsim
