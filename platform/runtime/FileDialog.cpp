/*
 * Routes the open-file dialog through a replaceable handler held in a function-local static; with
 * none installed, the real Qt dialog runs and an empty path becomes nothing.
 */
#include "FileDialog.h"
#include <QFileDialog>
#include <utility>

namespace rt {

namespace {
OpenFileHandler& Handler() {
    static OpenFileHandler h;
    return h;
}
} // namespace

std::optional<QString> ShowOpenFileDialog(QWidget* owner, const QString& folder, const QString& filter) {
    if (Handler()) return Handler()({folder, filter});
    const QString file = QFileDialog::getOpenFileName(owner, QString(), folder, filter);
    if (file.isEmpty()) return std::nullopt;
    return file;
}

OpenFileHandler SetOpenFileHandler(OpenFileHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

} // namespace rt
