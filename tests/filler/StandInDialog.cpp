/*
 * Builds a Qt frame of ACT!'s window class and a "Schedule Activity" dialog with its fields and
 * access keys, so Tolvik can find them and type into them. An application-wide event filter,
 * installed in the constructor and removed in the destructor, records each key that reaches a
 * focused widget of the dialog into keys. ShowAndWait has to run before any typing: it shows the
 * frame and then the dialog, and gives the for-label its native window text.
 */
#include "StandInDialog.h"
#include "tests/support/ProbeWindow.h"
#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QTest>

namespace kvtest {

StandInFrame::StandInFrame() {
    setWindowTitle("ACT! - demo");
    resize(500, 400);
    // Qt gives every window of the process its own class; ACT!'s frame has a class of its own.
    SetWindowClass(this, "actsim", "ACT3.0FrameClass");
}

StandInDialog::StandInDialog(QWidget* frame) : QDialog(frame) {
    setWindowTitle("Schedule Activity");
    auto* form = new QFormLayout(this);
    // Making the field the label's buddy turns the letter after the ampersand into an access key
    // that moves focus to that field.
    auto row = [&](const char* caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    type = new QComboBox(this);
    type->addItems({"Call", "Meeting", "To-do"});
    row("&Type:", type);
    date = new QLineEdit(this);
    row("&Date:", date);
    time = new QLineEdit(this);
    row("T&ime:", time);
    duration = new QLineEdit(this);
    row("D&uration:", duration);
    regarding = new QLineEdit(this);
    row("&Regarding:", regarding);
    priority = new QComboBox(this);
    priority->addItems({"High", "Medium", "Low"});
    // Low is the selection at start.
    priority->setCurrentIndex(2);
    row("&Priority:", priority);
    // Alt+S switches at once: a button's own access key clicks only after its 100 ms press
    // animation, and Tolvik's next keys come 10 ms later.
    selectUsers = new QCheckBox("Select users", this);
    auto* selectKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_S), this);
    connect(selectKey, &QShortcut::activated, selectUsers, &QCheckBox::toggle);
    form->addRow(selectUsers);
    forLabel = new QLabel("Scheduled &for:", this);
    // A native window of its own lets SetNativeText give the label window text that a search among
    // native windows can find.
    forLabel->setAttribute(Qt::WA_NativeWindow);
    forUser = new QLineEdit(this);
    forLabel->setBuddy(forUser);
    form->addRow(forLabel, forUser);
    // Hidden until Select users is ticked; the toggled handler shows or hides the label and the
    // field together.
    forLabel->setVisible(false);
    forUser->setVisible(false);
    connect(selectUsers, &QCheckBox::toggled, this, [this](bool on) {
        forLabel->setVisible(on);
        forUser->setVisible(on);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Type has the focus at start, as the first field.
    type->setFocus();
    // Installed on the application because key events go to whichever child has focus, not to the
    // dialog.
    qApp->installEventFilter(this);
}

StandInDialog::~StandInDialog() {
    qApp->removeEventFilter(this);
}

bool StandInDialog::ShowAndWait() {
    parentWidget()->show();
    // Ten-second limit; if the frame never appears, the dialog is not shown and false is returned.
    if (!QTest::qWaitForWindowExposed(parentWidget(), 10000)) return false;
    show();
    // Set only after show(), once the label's native window exists.
    SetNativeText(forLabel, "Scheduled &for:");
    return QTest::qWaitForWindowExposed(this, 10000);
}

bool StandInDialog::eventFilter(QObject* watched, QEvent* event) {
    // Each key once: as the dialog's own widgets receive it, not as it is passed up.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && static_cast<QWidget*>(watched)->hasFocus()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeats and presses of Shift, Alt or Control alone are skipped; a held modifier
        // still shows in the recorded combination.
        if (!key->isAutoRepeat() && key->key() != Qt::Key_Shift && key->key() != Qt::Key_Alt &&
            key->key() != Qt::Key_Control)
            keys.push_back(key->keyCombination());
    }
    // Never consumes the event, so every key still reaches the widgets as usual.
    return false;
}

} // namespace kvtest
