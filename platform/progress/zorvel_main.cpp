// _zorvel: the export's progress window, started by Kalvendo's export without arguments.
#include "platform/progress/ProgressWindow.h"
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    progress::ProgressWindow window;
    QObject::connect(
        &window, &progress::ProgressWindow::Ended, &app, [] { QCoreApplication::quit(); },
        Qt::QueuedConnection);
    window.show();
    return app.exec();
}
