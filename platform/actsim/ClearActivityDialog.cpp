/*
 * A confirmation dialog for clearing one activity. It shows the activity's summary and a note,
 * chosen by the database's removal preference, on whether OK removes the activity or marks it
 * cleared. Apply passes the ID on to ClearActivity.
 */
#include "ClearActivityDialog.h"
#include "ActSimSession.h"
#include "ActivitySummary.h"
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace actsim {

ClearActivityDialog::ClearActivityDialog(QWidget* frame, act::ActDatabase& db, const QString& activityID)
    : CommandDialog(frame, QStringLiteral("Clear Activity")), db_(db), id_(activityID) {
    auto* summary = new QLabel(ActivitySummary(ReadActivity(db_, id_)));
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    // The summary is registered as a field, so Field("Summary") returns its text; the note is not
    // registered.
    AddField("Summary", summary);
    auto* note = new QLabel(
        RemovesClearedActivities(db_)
            ? QStringLiteral("The activity will be removed (preference \"Remove cleared activities\").")
            : QStringLiteral("The activity will be marked as cleared."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(note);
    layout->addWidget(MakeButtons());
}

QString ClearActivityDialog::Apply() {
    try {
        ClearActivity(db_, id_);
    } catch (const Refusal& r) {
        // A refusal becomes the returned text, which keeps the dialog open; an empty string means
        // the clearing is done.
        return r.Text();
    }
    return {};
}

} // namespace actsim
