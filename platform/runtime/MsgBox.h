#pragma once
// Every message box and beep of the program goes through here, so that tests can answer
// boxes by script and never wait on a real modal box.
#include <QHash>
#include <QString>
#include <functional>

namespace rt {

enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCancelTryContinue = 6,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
    vbTryAgain = 10,
    vbContinue = 11,
};

struct MsgBoxCall {
    QString prompt;
    int buttons = vbOKOnly;
    QString title; // as shown: the product title when the caller gave none
};

using MsgBoxHandler = std::function<int(const MsgBoxCall&)>;
using BeepHandler = std::function<void()>;

// Shows the box (or hands it to the installed handler) and returns the button pressed.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {});
void Beep();

// One user action (a start-up, a load, a navigation) while it runs: a box whose text, buttons
// and title were shown already during it is not shown again and answers as the first one did,
// so that a failure met once per record gives one box, not one per record. An action started
// inside another one joins it (a load inside start-up); one of its own (a quick refresh run by a
// timer while a box is open) starts afresh and gives the outer one back when it ends.
class UserAction {
public:
    enum Kind { Joins, Own };
    explicit UserAction(Kind kind = Joins);
    ~UserAction();
    UserAction(const UserAction&) = delete;
    UserAction& operator=(const UserAction&) = delete;

private:
    Kind kind_;
    int outerDepth_ = 0;
    QHash<QString, int> outerAnswers_;
};

// Install a handler; an empty one restores the real box. Returns the previous handler.
MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler);
BeepHandler SetBeepHandler(BeepHandler handler);

} // namespace rt
