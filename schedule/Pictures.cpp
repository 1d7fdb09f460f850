#include "schedule/Pictures.h"
#include "platform/runtime/RuntimeError.h"
#include <QFile>
#include <QHash>
#include <sys/stat.h>

namespace {

// What tells a file that changed on disk from the one that was decoded.
struct FileStamp {
    qint64 size = -1;
    qint64 mtimeSec = 0;
    qint64 mtimeNsec = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp&) const = default;
};

struct CachedPicture {
    QPixmap picture;
    FileStamp stamp;
};

QHash<QString, CachedPicture>& Cache() {
    static QHash<QString, CachedPicture> cache;
    return cache;
}

bool StampOf(const QString& path, FileStamp& stamp) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp = {static_cast<qint64>(st.st_size), static_cast<qint64>(st.st_mtim.tv_sec),
             static_cast<qint64>(st.st_mtim.tv_nsec), static_cast<quint64>(st.st_ino)};
    return true;
}

} // namespace

QPixmap LoadPicture(const QString& path) {
    // One stat per call tells a file that changed or went away from the cached one.
    FileStamp stamp;
    if (!StampOf(path, stamp)) {
        Cache().remove(path);
        rt::Raise(rt::errFileNotFound);
    }
    auto it = Cache().find(path);
    if (it != Cache().end() && it->stamp == stamp) return it->picture;

    QPixmap picture(path);
    if (picture.isNull()) {
        Cache().remove(path);
        rt::Raise(481, QStringLiteral("Invalid picture"));
    }
    Cache().insert(path, CachedPicture{picture, stamp});
    return picture;
}

void ClearPictureCache() {
    Cache().clear();
}
