/*
 * Asks for a holiday description and, when OK is clicked with non-empty text, stores it in the
 * caller's string before accepting.
 */
#include "dialogs/frmDescr.h"
#include "platform/runtime/MsgBox.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmDescr::frmDescr(QString& Descr)
    : SettingsDialog("frmDescr", QStringLiteral("Holiday Description")), Descr_(Descr) {
    auto* layout = new QVBoxLayout(this);
    lblDescr = new QLabel(QStringLiteral("Enter a description for the holiday:"), this);
    lblDescr->setObjectName("lblDescr");
    txtDescr = new QLineEdit(this);
    txtDescr->setObjectName("txtDescr");
    txtDescr->setMinimumWidth(300);
    lblDescr->setBuddy(txtDescr);
    layout->addWidget(lblDescr);
    layout->addWidget(txtDescr);
    layout->addLayout(MakeButtonRow());
    connect(cmdOK, &QPushButton::clicked, this, &frmDescr::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDescr::cmdCancel_Click);
}

void frmDescr::cmdOK_Click() {
    // Empty text keeps the dialog open with focus back in the box; text made only of spaces counts
    // as given.
    if (txtDescr->text().isEmpty()) {
        rt::Beep();
        txtDescr->setFocus();
        return;
    }
    Descr_ = txtDescr->text();
    accept();
}

void frmDescr::cmdCancel_Click() {
    reject();
}
