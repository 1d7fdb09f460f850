#pragma once
// Lets go of what a load or a refresh replaced once it has drawn, from the event loop, instead of
// making the user wait while hundreds of records are freed; at once where no event loop runs.
#include <QCoreApplication>
#include <QMetaObject>
#include <memory>

template <class T> void ReleaseLater(std::shared_ptr<T> held) {
    if (!held || held.use_count() > 1) return; // still held elsewhere: nothing is freed here
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [h = std::move(held)] {}, Qt::QueuedConnection);
}
