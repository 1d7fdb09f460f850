#include "schedule/Pictures.h"
#include "platform/runtime/RuntimeError.h"
#include <QDateTime>
#include <QFileInfo>
#include <QHash>

namespace {

struct CachedPicture {
    QPixmap picture;
    QDateTime modified;
    qint64 size = -1;
};

QHash<QString, CachedPicture>& Cache() {
    static QHash<QString, CachedPicture> cache;
    return cache;
}

} // namespace

QPixmap LoadPicture(const QString& path) {
    // One stat per call tells a file that changed or went away from the cached one.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        Cache().remove(path);
        rt::Raise(rt::errFileNotFound);
    }
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    auto it = Cache().find(path);
    if (it != Cache().end() && it->modified == modified && it->size == size) return it->picture;

    QPixmap picture(path);
    if (picture.isNull()) {
        Cache().remove(path);
        rt::Raise(481, QStringLiteral("Invalid picture"));
    }
    Cache().insert(path, CachedPicture{picture, modified, size});
    return picture;
}

void ClearPictureCache() {
    Cache().clear();
}
