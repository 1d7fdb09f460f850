/*
 * Routes every message box and beep through replaceable handlers held in function-local statics,
 * falling back to a QMessageBox built from the style bits, or to QApplication::beep. While a
 * UserAction is open, MsgBox keeps a shared table of answers, and a repeated box returns its
 * stored answer without showing. Actions nest by depth; an Own action saves and clears the outer
 * state and restores it when it ends.
 */
#include "MsgBox.h"
#include "ErrorBox.h"
#include <QApplication>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>

namespace rt {
namespace {
MsgBoxHandler& Handler() {
    static MsgBoxHandler h;
    return h;
}
BeepHandler& BeepH() {
    static BeepHandler h;
    return h;
}

// The boxes shown during the running user action, with their answers.
struct ActionBoxes {
    int depth = 0;
    QHash<QString, int> answers;
};
ActionBoxes& Action() {
    static ActionBoxes a;
    return a;
}

int ShowReal(const MsgBoxCall& call) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(call.title);
    box.setText(call.prompt);
    // The 0xF0 bits choose the icon; any other value there shows no icon.
    switch (call.buttons & 0xF0) {
    case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct B {
        QString text;
        QMessageBox::ButtonRole role;
        int result;
    };
    std::vector<B> buttons;
    // The low four bits choose the button set; an unknown value falls back to a single OK.
    switch (call.buttons & 0x0F) {
    case vbOKCancel:
        buttons = {{"OK", QMessageBox::AcceptRole, vbOK}, {"Cancel", QMessageBox::RejectRole, vbCancel}};
        break;
    case vbAbortRetryIgnore:
        buttons = {{"&Abort", QMessageBox::RejectRole, vbAbort},
                   {"&Retry", QMessageBox::AcceptRole, vbRetry},
                   {"&Ignore", QMessageBox::AcceptRole, vbIgnore}};
        break;
    case vbYesNoCancel:
        buttons = {{"&Yes", QMessageBox::YesRole, vbYes},
                   {"&No", QMessageBox::NoRole, vbNo},
                   {"Cancel", QMessageBox::RejectRole, vbCancel}};
        break;
    case vbYesNo:
        buttons = {{"&Yes", QMessageBox::YesRole, vbYes}, {"&No", QMessageBox::NoRole, vbNo}};
        break;
    case vbRetryCancel:
        buttons = {{"&Retry", QMessageBox::AcceptRole, vbRetry},
                   {"Cancel", QMessageBox::RejectRole, vbCancel}};
        break;
    case vbCancelTryContinue:
        buttons = {{"Cancel", QMessageBox::RejectRole, vbCancel},
                   {"&Try Again", QMessageBox::AcceptRole, vbTryAgain},
                   {"&Continue", QMessageBox::AcceptRole, vbContinue}};
        break;
    default:
        buttons = {{"OK", QMessageBox::AcceptRole, vbOK}};
        break;
    }
    std::vector<QPushButton*> made;
    for (const auto& b : buttons)
        made.push_back(box.addButton(b.text, b.role));
    // Bits 8 and 9 give the default button's index: vbDefaultButton2 (256) gives 1, the second
    // button. An index past the set, such as 2 on an OK/Cancel box, sets no default.
    const int def = (call.buttons >> 8) & 3;
    if (def < static_cast<int>(made.size())) box.setDefaultButton(made[def]);
    box.exec();
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) return buttons[i].result;
    // Closed with Escape or the close box: the cancel-like answer, else the only one.
    for (const auto& b : buttons)
        if (b.result == vbCancel || b.result == vbNo) return b.result;
    // Reached only for sets with neither Cancel nor No, so the first button answers.
    return buttons.front().result;
}
} // namespace

int MsgBox(const QString& prompt, int buttons, const QString& title) {
    MsgBoxCall call{prompt, buttons, title.isEmpty() ? App().title : title};
    ActionBoxes& action = Action();
    // The key joins buttons, title and prompt with newlines, so only a box identical in all three
    // reuses an answer.
    const QString seen =
        QString::number(call.buttons) + QLatin1Char('\n') + call.title + QLatin1Char('\n') + call.prompt;
    if (action.depth > 0) {
        const auto it = action.answers.constFind(seen);
        if (it != action.answers.constEnd()) return it.value();
    }
    // Answers are recorded whether they come from a handler or from the real box, but only while
    // an action is open.
    const int answer = Handler() ? Handler()(call) : ShowReal(call);
    if (action.depth > 0) action.answers.insert(seen, answer);
    return answer;
}

UserAction::UserAction(Kind kind) : kind_(kind) {
    ActionBoxes& action = Action();
    if (kind_ == Own) {
        // An Own action hides the outer answers so its boxes show afresh; depth restarts at zero
        // before the increment below.
        outerDepth_ = std::exchange(action.depth, 0);
        outerAnswers_ = std::exchange(action.answers, {});
    }
    ++action.depth;
}

UserAction::~UserAction() {
    ActionBoxes& action = Action();
    // The table empties when the outermost action ends; an Own action then puts the outer state
    // back, so its answers never leak out.
    if (--action.depth == 0) action.answers.clear();
    if (kind_ == Own) {
        action.depth = outerDepth_;
        action.answers = std::move(outerAnswers_);
    }
}

void Beep() {
    if (BeepH())
        BeepH()();
    else
        QApplication::beep();
}

MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}
BeepHandler SetBeepHandler(BeepHandler handler) {
    return std::exchange(BeepH(), std::move(handler));
}

} // namespace rt
