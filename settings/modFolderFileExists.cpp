/*
 * Tells whether a path names an existing file or folder. An empty path counts as absent, and an
 * error is reported under the module and function names.
 */
#include "modFolderFileExists.h"
#include "platform/runtime/ErrorBox.h"
#include <QFileInfo>

namespace modFolderFileExists {

bool FileExists(const QString& Path) {
    bool result = false;
    int line = 0;
    try {
        line = 10;
        result = !Path.isEmpty() && QFileInfo::exists(Path);
    } catch (...) {
        rt::ReportError({"modFolderFileExists", "Function", "FileExists"}, line);
    }
    return result;
}

} // namespace modFolderFileExists
