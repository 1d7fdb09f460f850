/*
 * Lets the user see and change where the settings file is to be found, and stores that path on OK.
 * Form_Activate runs on every showing: it fills the box from the stored path and records that text
 * in startingPath_. Browse only fills the box. OK writes whatever the box holds, and warns about a
 * restart only when that text differs from the starting one. Each handler sets a line marker
 * before each step, so that rt::ReportError names the step that threw; the dialog stays open after
 * a reported error.
 */
#include "dialogs/frmLocations.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/FileDialog.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Shell.h"
#include "settings/Globals.h"
#include "settings/SettingsKeys.h"
#include "settings/modFolderFileExists.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr const char* kForm = "frmLocations";
constexpr QChar kSeparator = '/';
} // namespace

frmLocations::frmLocations() : SettingsDialog(kForm, QStringLiteral("Settings File")) {
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("Location of the Settings File:"), this);
    Label1->setObjectName("Label1");
    txtPath = new QLineEdit(this);
    txtPath->setObjectName("txtPath");
    txtPath->setMinimumWidth(380);
    cmdBrowse = new QPushButton(QStringLiteral("..."), this);
    cmdBrowse->setObjectName("cmdBrowse");
    cmdBrowse->setAutoDefault(false);
    cmdBrowse->setFixedWidth(32);
    g->addWidget(Label1, 0, 0, 1, 2);
    g->addWidget(txtPath, 1, 0);
    g->addWidget(cmdBrowse, 1, 1);
    layout->addLayout(g);
    layout->addLayout(MakeButtonRow());
    cmdCancel->setText(QStringLiteral("Cancel"));
    connect(cmdBrowse, &QPushButton::clicked, this, &frmLocations::cmdBrowse_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmLocations::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLocations::cmdCancel_Click);
}

void frmLocations::showEvent(QShowEvent* e) {
    SettingsDialog::showEvent(e);
    // Called on every showing, so text typed earlier and then cancelled is replaced by the stored
    // path again.
    Form_Activate();
}

void frmLocations::Form_Activate() {
    int line = 0;
    try {
        line = 10;
        // ReadOr is given the settings file in use as its fallback, so the box never opens blank
        // merely because no path has been stored yet.
        txtPath->setText(SettingsKeys::ReadOr(SettingsKeys::SettingsFile, gSettingsFile));
        // Taken from the box after setText, so that OK compares like with like when it decides
        // whether to show the restart notice.
        startingPath_ = txtPath->text();
        line = 20;
        raise();
        activateWindow();
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Form_Activate"}, line);
    }
}

QString frmLocations::Extract_Folder(const QString& Path) {
    // Only '/' counts as a separator: "C:/data/app.ini" gives "C:/data", and a path without any
    // '/' raises errInvalidCall.
    const qsizetype at = Path.lastIndexOf(kSeparator);
    if (at < 0) rt::Raise(rt::errInvalidCall);
    return Path.left(at);
}

QString frmLocations::Extract_Name(const QString& Path) {
    // lastIndexOf gives -1 when there is no separator, and +1 turns that into 0, so "app.ini"
    // comes back whole.
    return Path.mid(Path.lastIndexOf(kSeparator) + 1);
}

void frmLocations::cmdBrowse_Click() {
    int line = 0;
    try {
        line = 10;
        // The dialog starts from the settings file in use, whatever the box holds.
        QString folder;
        try {
            folder = Extract_Folder(gSettingsFile);
        } catch (...) {
            rt::ReportError({kForm, "Function", "Extract_Folder"}, 0);
        }
        // Else the folder of the default settings file.
        if (folder.isEmpty() || !modFolderFileExists::FileExists(folder)) folder = rt::UserFolder();
        line = 20;
        // The initial selection joins the chosen folder and the current file's name with '/'.
        const auto chosen = rt::ShowOpenFileDialog(this, folder + kSeparator + Extract_Name(gSettingsFile),
                                                   QStringLiteral("Settings Files (*.ini)"));
        // A cancelled file dialog gives no value, and the box keeps its text.
        if (!chosen) return;
        line = 30;
        txtPath->setText(*chosen);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdBrowse_Click"}, line);
    }
}

void frmLocations::cmdOK_Click() {
    int line = 0;
    try {
        line = 10;
        // Stored unchecked: the next start reports a path that leads nowhere.
        if (!SettingsKeys::Write(SettingsKeys::SettingsFile, txtPath->text())) rt::Raise(rt::errInvalidCall);
        line = 20;
        // Retyping the same path still writes it again, but it shows no notice.
        if (txtPath->text() != startingPath_)
            rt::MsgBox(QStringLiteral(
                           "You will need to close and re-start the program for any changes to take effect."),
                       rt::vbOKOnly | rt::vbExclamation);
        line = 30;
        accept();
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdOK_Click"}, line);
    }
}

void frmLocations::cmdCancel_Click() {
    reject();
}
