/*
 * Opens a command's dialog, one at a time. Open checks that a database is open and no dialog is
 * showing, builds the dialog through Make under a read snapshot, shows it without waiting, and
 * keeps it as the current dialog until it finishes. When a dialog finishes, an accepted one makes
 * the session reload its activities, the dialog is deleted later, and the caller's callback runs.
 * A closing database rejects any open dialog, which then takes the same path.
 */
#include "CommandDialogs.h"
#include "ActSimSession.h"
#include "ActivityDialog.h"
#include "ClearActivityDialog.h"
#include "SendActivityDialog.h"
#include "platform/act/ActDatabase.h"
#include "platform/act/app/ActBus.h"
#include "platform/runtime/RuntimeError.h"

namespace actsim {

CommandDialogs::CommandDialogs(Session& session, QWidget* frame, QObject* parent)
    : QObject(parent), session_(session), frame_(frame) {
    // The database a dialog writes to is going away: the dialog ends as if cancelled.
    connect(&session_, &Session::DatabaseClosed, this, [this] {
        if (dialog_) dialog_->reject();
    });
}

bool CommandDialogs::IsDialogCommand(int command) {
    switch (command) {
    case act::actCmdSchedule:
    case act::actCmdClear:
    case act::actCmdEdit:
    case act::actCmdSend:
    case act::actCmdDetails:
        return true;
    default:
        return false;
    }
}

QString CommandDialogs::SelectedActivity() const {
    const int row = session_.SelectedRow();
    // This also refuses a stale selection that lies past the current rows.
    if (row < 0 || row >= static_cast<int>(session_.Rows().size()))
        throw Refusal(QStringLiteral("No activity is selected in the Activities tab"));
    return session_.Rows()[row].id;
}

CommandDialog* CommandDialogs::Make(int command) {
    act::ActDatabase& db = session_.Data().Database();
    switch (command) {
    case act::actCmdSchedule: {
        const QString contact = session_.CurrentContactID();
        if (contact.isEmpty())
            throw Refusal(QStringLiteral("There is no current contact to schedule an activity with"));
        return new ActivityDialog(frame_, db, ActivityDialog::Mode::New, contact);
    }
    case act::actCmdEdit:
        return new ActivityDialog(frame_, db, ActivityDialog::Mode::Edit, SelectedActivity());
    case act::actCmdDetails:
        return new ActivityDialog(frame_, db, ActivityDialog::Mode::Details, SelectedActivity());
    case act::actCmdClear:
        return new ClearActivityDialog(frame_, db, SelectedActivity());
    case act::actCmdSend:
        return new SendActivityDialog(frame_, db, SelectedActivity());
    default:
        throw Refusal(QStringLiteral("Command %1 has no dialog").arg(command));
    }
}

void CommandDialogs::Open(int command, std::function<void()> closed) {
    if (!session_.IsOpen()) throw Refusal(QStringLiteral("No database is open"));
    // dialog_ is a QPointer, so it also reads null once the dialog object is destroyed.
    if (dialog_)
        throw Refusal(QStringLiteral("ACT! is busy: the dialog \"%1\" is open").arg(dialog_->windowTitle()));
    CommandDialog* dialog = nullptr;
    try {
        // What the dialog shows comes from the file as it is now, and from no file that has gone.
        act::ActDatabase::ReadSnapshot snapshot(session_.Data().Database());
        dialog = Make(command);
    } catch (const rt::RuntimeError& e) {
        // Database errors while building become refusals. dialog_ is not yet set, so no dialog
        // counts as open.
        throw Refusal(e.Description());
    }
    dialog_ = dialog;
    command_ = command;
    connect(dialog, &QDialog::finished, this, [this, dialog, closed = std::move(closed)](int result) {
        // Accepted means Apply succeeded and wrote, so the session rereads its activities.
        if (result == QDialog::Accepted) session_.ReloadActivities();
        dialog->deleteLater();
        // The pointer is cleared only while this dialog is still the current one.
        if (dialog_ == dialog) dialog_ = nullptr;
        if (closed) closed();
    });
    // show, not exec: Open returns at once, and modality comes from the dialog's own settings.
    dialog->show();
    emit Opened(command);
}

} // namespace actsim
