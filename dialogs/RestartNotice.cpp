/*
 * Shows the restart notice titled with the application title and discards whichever button
 * answered it.
 */
#include "dialogs/RestartNotice.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"

void ShowRestartNotice() {
    rt::MsgBox(QStringLiteral("You will need to restart the program for the changes to take effect."),
               rt::vbInformation | rt::vbCancelTryContinue, rt::App().title);
}
