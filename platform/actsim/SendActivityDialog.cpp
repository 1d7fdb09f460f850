/*
 * Builds the Send Activity form: a summary of the activity and a To box, registered under the
 * field name "To".
 */
#include "SendActivityDialog.h"
#include "ActivitySummary.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace actsim {

SendActivityDialog::SendActivityDialog(QWidget* frame, act::ActDatabase& db, const QString& activityID)
    : CommandDialog(frame, QStringLiteral("Send Activity")) {
    auto* summary = new QLabel(ActivitySummary(ReadActivity(db, activityID)));
    // Plain text keeps the activity's own text from being read as markup.
    summary->setTextFormat(Qt::PlainText);
    auto* to = new QLineEdit;
    auto* form = new QFormLayout(this);
    form->addRow("Activity:", summary);
    form->addRow("&To:", to);
    form->addRow(MakeButtons());
    AddField("To", to);
}

} // namespace actsim
