// Tolvik: types the new activity that Kalvendo handed over into ACT!'s "Schedule Activity"
// dialog, or brings that dialog to its recurring settings. No command line, no visible window.
#include "Form1.h"
#include "platform/runtime/ErrorBox.h"
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    rt::App().title = QStringLiteral("Tolvik");
    Form1 form;
    form.Form_Load();
    return 0;
}
