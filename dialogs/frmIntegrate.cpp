/*
 * Adds or removes the program's command on ACT!'s toolbar and Tools menu for each of six views
 * through act::AuxCmds. Boxes 0 to 5 stand for the toolbar of views 1 to 6 and boxes 6 to 11 for
 * their menu. Form_Load runs at the first show: it loads the text table, creates aux_, enables the
 * boxes by the view flags and sets each box from what ACT! holds. Each click changes ACT! at once,
 * creating the command first when it is absent, and records success or failure for cmdOK_Click to
 * report. Form_Unload, from done or the destructor, releases aux_ once.
 */
#include "dialogs/frmIntegrate.h"
#include "platform/act/app/AuxCmds.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Shell.h"
#include "schedule/MainWindowSeam.h"
#include "schedule/ScheduleState.h"
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char kModule[] = "frmIntegrate";
// The program's own file name in the program folder (the executable carries no extension here).
constexpr char kProgramName[] = "kalvendo";

// Index i below 6 is toolbar view i + 1, any other is menu view i - 5: index 8 is the menu of view
// 3.
constexpr int kViews = 6;

} // namespace

frmIntegrate::frmIntegrate(MainWindowSeam& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName("frmIntegrate");
    setModal(true);
    // The English captions the form was drawn with; Form_Load puts the text table's in.
    LoadEnglishText();
    auto* layout = new QVBoxLayout(this);
    for (int f = 0; f < 2; ++f) {
        Frame1[f] = new QGroupBox(texts_[12 + f]);
        Frame1[f]->setObjectName(QStringLiteral("Frame1_%1").arg(f));
        auto* grid = new QGridLayout(Frame1[f]);
        for (int k = 0; k < kViews; ++k) {
            const int i = f * kViews + k;
            chkScreen[i] = new QCheckBox;
            chkScreen[i]->setObjectName(QStringLiteral("chkScreen_%1").arg(i));
            lblScreen[i] = new QLabel(texts_[6 + k]);
            lblScreen[i]->setObjectName(QStringLiteral("lblScreen_%1").arg(i));
            // Labels are filtered so a left-button release on the text toggles the box as well.
            lblScreen[i]->installEventFilter(this);
            auto* cell = new QHBoxLayout;
            cell->addWidget(chkScreen[i]);
            cell->addWidget(lblScreen[i], 1);
            // Three cells to a row: k = 4 goes to row 1, column 1.
            grid->addLayout(cell, k / 3, k % 3);
            // clicked, not toggled: the setChecked calls in ShowActState and lblScreen_Click do
            // not reach chkScreen_Click by themselves, and lblScreen_Click calls it explicitly.
            connect(chkScreen[i], &QCheckBox::clicked, this, [this, i] { chkScreen_Click(i); });
        }
        layout->addWidget(Frame1[f]);
    }
    lblRestart = new QLabel(texts_[16]);
    lblRestart->setObjectName("lblRestart");
    layout->addWidget(lblRestart);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(texts_[14]);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton(texts_[15]);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    setWindowTitle(texts_[5]);
    connect(cmdOK, &QPushButton::clicked, this, &frmIntegrate::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmIntegrate::cmdCancel_Click);
}

frmIntegrate::~frmIntegrate() {
    // Releases aux_ when done never ran; after done this does nothing.
    Form_Unload();
}

QString frmIntegrate::ProgramFile() {
    return rt::JoinPath(rt::ProgramFolder(), kProgramName);
}
QString frmIntegrate::IconFile() {
    return rt::JoinPath(rt::ProgramFolder(), QString(kProgramName) + ".ico");
}
QString frmIntegrate::LargeIconFile() {
    return rt::JoinPath(rt::ProgramFolder(), QString(kProgramName) + "32.ico");
}

void frmIntegrate::showEvent(QShowEvent* e) {
    // ACT! is first asked when the dialog is shown, not when it is built, and only the first time.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(e);
}

bool frmIntegrate::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 12; ++i)
            if (watched == lblScreen[i] && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                lblScreen_Click(i);
                // Returning true consumes the release so the label does nothing else with it.
                return true;
            }
    }
    return QDialog::eventFilter(watched, e);
}

void frmIntegrate::done(int r) {
    // aux_ is released at the first close, whichever way the dialog closes.
    Form_Unload();
    QDialog::done(r);
}

// ---- text table ----

void frmIntegrate::LoadLanguage() {
    // A Language other than 0 or 1 leaves every text empty.
    texts_.fill(QString());
    if (Language == 0)
        LoadEnglishText();
    else if (Language == 1)
        LoadFrenchText();
}

void frmIntegrate::LoadEnglishText() {
    // Index 0 is the support line, 1 the tooltip prefix, 2 and 3 the restart question, 4 the
    // failure message, 5 the title, 6 to 11 the view names, 12 and 13 the frame titles, 14 and 15
    // the buttons and 16 the restart note.
    texts_ = {QStringLiteral("Please contact %1 with this error message.").arg(rt::App().supportAddress),
              "Click to launch ",
              "You need to re-start ACT! for the changes to take effect!",
              "Do you want to re-start it now?",
              "Can't add icon or menu item automatically. You will need to proceed manually.",
              "Integrate with ACT!",
              "Contacts",
              "Contact List",
              "Groups",
              "Task List",
              "Calendars",
              "E-mail",
              "Toolbar Button added to the following Views :",
              "Menu Item added to the following Views :",
              "&Close",
              "&Cancel",
              "You will need to re-start ACT! to see the changes."};
}

void frmIntegrate::LoadFrenchText() {
    texts_ = {QStringLiteral("S.V.P. contactez %1 avec ce message.").arg(rt::App().supportAddress),
              QStringLiteral("Cliquez pour lancer "),
              QStringLiteral("Vous devez redémarrer ACT! pour que les changements soient pris en compte!"),
              QStringLiteral("Voulez-vous redémarrez ACT! maintenant?"),
              QStringLiteral(
                  "Impossible d'ajouter l'icône ou l'entrée du menu. Vous devrez le faire manuellement."),
              QStringLiteral("Intégration à ACT!"),
              QStringLiteral("Contacts"),
              QStringLiteral("Liste des contacts"),
              QStringLiteral("Groupes"),
              QStringLiteral("Liste des tâches"),
              QStringLiteral("Agendas"),
              QStringLiteral("E-mail"),
              QStringLiteral("Bouton ajouté à la barre d'outils des écrans suivants : "),
              QStringLiteral("Entrée ajoutée au menu Outils des écrans suivants :"),
              QStringLiteral("&Fermer"),
              QStringLiteral("&Annuler"),
              QStringLiteral("Vous devrez redémarrer ACT! pour que les changements soient pris en compte.")};
}

// ---- handlers ----

bool frmIntegrate::ScreenEnabled(int view) const {
    switch (view) {
    case 1:
        return ContactScreen;
    case 2:
        return ContactListScreen;
    case 3:
        return GroupScreen;
    case 4:
        return TaskListScreen;
    case 5:
        return CalendarsScreen;
    default:
        // View 6, and any number outside 1 to 5, reads EmailScreen.
        return EmailScreen;
    }
}

// The box shows what ACT! holds; setting it is not the user's change (clicked is not emitted).
void frmIntegrate::ShowActState(int Index) {
    const int view = Index < kViews ? Index + 1 : Index - 5;
    // Any nonzero answer from ACT! counts as present.
    const int there = Index < kViews ? rt::Deref(aux_).AuxCommandExistsInToolbar(view, AppName)
                                     : rt::Deref(aux_).AuxCommandExistsInToolsMenu(view, AppName);
    chkScreen[Index]->setChecked(there != 0);
}

void frmIntegrate::Form_Load() {
    int line = 0;
    try {
        line = 10;
        LoadLanguage();
        line = 20;
        aux_ = std::make_unique<act::AuxCmds>();
        line = 30;
        for (int i = 0; i < kViews; ++i) {
            // A view's toolbar and menu boxes share one flag.
            chkScreen[i]->setEnabled(ScreenEnabled(i + 1));
            chkScreen[i + kViews]->setEnabled(ScreenEnabled(i + 1));
        }
        line = 40;
        for (int i = 0; i < 12; ++i)
            ShowActState(i);
        line = 50;
        for (int i = 0; i < 12; ++i)
            lblScreen[i]->setText(texts_[6 + i % kViews]);
        Frame1[0]->setTitle(texts_[12]);
        Frame1[1]->setTitle(texts_[13]);
        setWindowTitle(texts_[5]);
        cmdOK->setText(texts_[14]);
        cmdCancel->setText(texts_[15]);
        lblRestart->setText(texts_[16]);
        line = 60;
        setWindowIcon(IntegrateIcon);
    } catch (...) {
        ShowError("Form_Load", line);
    }
}

void frmIntegrate::chkScreen_Click(int Index) {
    int line = 0;
    try {
        line = 10;
        Changed_ = true;
        line = 20;
        // When the command does not yet exist in ACT! it is created first; the add below still
        // runs if that failed.
        if (!rt::Deref(aux_).AuxCommandExists(AppName)) CheckCommand();
        line = 30;
        const bool on = chkScreen[Index]->isChecked();
        if (Index < kViews) {
            const int view = Index + 1;
            LastResult_ = on ? rt::Deref(aux_).AddAuxCommandToToolbar(view, AppName)
                             : rt::Deref(aux_).RemoveAuxCommandFromToolbar(view, AppName);
        } else {
            const int view = Index - 5;
            LastResult_ = on ? rt::Deref(aux_).AddAuxCommandToToolsMenu(view, AppName)
                             : rt::Deref(aux_).RemoveAuxCommandFromToolsMenu(view, AppName);
        }
        line = 40;
        // A result of 0 is success; any other marks a failure.
        if (LastResult_ == 0) {
            AnySucceeded_ = true;
        } else {
            // The box goes back to what ACT! holds, so that it never shows a change that failed.
            AnyFailed_ = true;
            ShowActState(Index);
        }
    } catch (...) {
        ShowError("chkScreen_Click", line);
    }
}

void frmIntegrate::CheckCommand() {
    int line = 0;
    try {
        line = 10;
        LastResult_ = rt::Deref(aux_).AddAuxCommand(AppName, ProgramFile(), rt::ProgramFolder(), AppName,
                                                    texts_[1] + AppName, IconFile(), LargeIconFile(), 1);
        line = 20;
        if (LastResult_ != 0) MessAddFailed();
    } catch (...) {
        ShowError("CheckCommand", line);
    }
}

void frmIntegrate::lblScreen_Click(int Index) {
    int line = 0;
    try {
        line = 10;
        // A disabled box is not the user's to change, by its label either.
        if (!chkScreen[Index]->isEnabled()) return;
        chkScreen[Index]->setChecked(!chkScreen[Index]->isChecked());
        line = 20;
        chkScreen_Click(Index);
    } catch (...) {
        ShowError("lblScreen_Click", line);
    }
}

void frmIntegrate::cmdOK_Click() {
    int line = 0;
    try {
        line = 10;
        if (Changed_) {
            // Any failure of this opening is told; any success still needs ACT!'s restart.
            if (AnyFailed_) MessAddFailed();
            if (AnySucceeded_) Message();
        }
        line = 20;
        // When Message has already accepted, unloaded_ is set and a second accept is skipped.
        if (!unloaded_) accept();
    } catch (...) {
        ShowError("cmdOK_Click", line);
    }
}

void frmIntegrate::MessAddFailed() {
    int line = 0;
    try {
        line = 10;
        rt::MsgBox(texts_[4], rt::vbOKOnly, AppName);
    } catch (...) {
        ShowError("MessAddFailed", line);
    }
}

void frmIntegrate::Message() {
    int line = 0;
    try {
        line = 10;
        const int answer = rt::MsgBox(texts_[2] + "\r\n" + texts_[3], rt::vbYesNo, AppName);
        line = 20;
        // Only Yes restarts: it sets gRestartAct, hides the dialog, unloads the main window and
        // then accepts.
        if (answer != rt::vbYes) return;
        line = 30;
        gRestartAct = true;
        hide();
        line = 40;
        main_.Form_Unload(0);
        line = 50;
        accept();
    } catch (...) {
        ShowError("Message", line);
    }
}

void frmIntegrate::cmdCancel_Click() {
    int line = 0;
    try {
        line = 10;
        reject();
    } catch (...) {
        ShowError("cmdCancel_Click", line);
    }
}

void frmIntegrate::Form_Unload() {
    // A second call does nothing, so done and the destructor can both call it.
    if (unloaded_) return;
    unloaded_ = true;
    aux_.reset();
}

void frmIntegrate::ShowError(const char* procedure, int line) {
    rt::ErrorBoxOptions options;
    options.withVersion = false;
    // The support line comes from the text table, so it follows the chosen language; the version
    // is left out and the title is AppName.
    options.supportLine = texts_[0];
    options.title = AppName;
    rt::ReportError({kModule, "Sub", procedure}, line, options);
}
