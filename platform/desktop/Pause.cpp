#include "Pause.h"
#include <QCoreApplication>
#include <QThread>

namespace desk {

void DoEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void Sleep(int ms) {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace desk
