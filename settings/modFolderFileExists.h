#pragma once
#include <QString>

namespace modFolderFileExists {
// True when a file or a folder of that path exists.
bool FileExists(const QString& Path);
} // namespace modFolderFileExists
