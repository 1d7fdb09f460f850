#pragma once
// The common file-open dialog, through one function so that tests can answer it by script and
// never wait on a real modal dialog.
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace rt {

struct OpenFileCall {
    QString folder; // where the dialog opens
    QString filter; // Qt's form: "Template (*.xltx *.xlt)"
};

// The chosen file's full path, or nothing when the user cancelled.
std::optional<QString> ShowOpenFileDialog(QWidget* owner, const QString& folder, const QString& filter);

using OpenFileHandler = std::function<std::optional<QString>(const OpenFileCall&)>;
// Install a handler; an empty one restores the real dialog. Returns the previous handler.
OpenFileHandler SetOpenFileHandler(OpenFileHandler handler);

} // namespace rt
