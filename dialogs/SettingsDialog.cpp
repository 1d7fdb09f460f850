/*
 * Sets up the shared modal dialog frame, builds its OK and Cancel buttons, and turns a plain Esc
 * press into a click on Cancel.
 */
#include "dialogs/SettingsDialog.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

SettingsDialog::SettingsDialog(const char* objectName, const QString& caption) : QDialog(nullptr) {
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

QBoxLayout* SettingsDialog::MakeButtonRow() {
    cmdOK = new QPushButton(tr("&OK"), this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(tr("&Cancel"), this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    return row;
}

void SettingsDialog::keyPressEvent(QKeyEvent* e) {
    // cmdCancel is null until MakeButtonRow runs; until then Esc falls through to QDialog, which
    // rejects without running any Cancel handler.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && cmdCancel) {
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(e);
}
