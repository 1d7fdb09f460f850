/*
 * Builds the three-button question about changing a recurring activity. Each button stores its
 * index in the seam's RecurringChoice and accepts, while the constructor presets 2 so that any
 * other way of closing answers Cancel.
 */
#include "dialogs/frmActivityChange.h"
#include "platform/runtime/ErrorBox.h"
#include "schedule/MainWindowSeam.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmActivityChange::frmActivityChange(MainWindowSeam& main) : QDialog(main.Window()), main_(main) {
    setModal(true);
    lbl1 = new QLabel(
        "This is a recurring activity. Change this instance or change all instances of this activity?");
    lbl1->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    const char* const captions[] = {"Instance", "All", "Cancel"};
    // i doubles as the answer code, matching the captions' order: Instance 0, All 1, Cancel 2.
    for (std::int16_t i = 0; i < 3; ++i) {
        cmdResponse[i] = new QPushButton(captions[i]);
        buttons->addWidget(cmdResponse[i]);
        connect(cmdResponse[i], &QPushButton::clicked, this, [this, i] { cmdResponse_Click(i); });
    }
    // Instance is the default button and has the first focus, so Enter answers 0.
    cmdResponse[0]->setDefault(true);
    cmdResponse[0]->setFocus();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl1);
    layout->addLayout(buttons);
    // Each showing starts from "Cancel": a close by the window manager answers it.
    main_.RecurringChoice = 2;
    Form_Load();
}

void frmActivityChange::Form_Load() {
    setWindowTitle(rt::App().title);
}

void frmActivityChange::cmdResponse_Click(std::int16_t Index) {
    main_.RecurringChoice = Index;
    accept();
}
