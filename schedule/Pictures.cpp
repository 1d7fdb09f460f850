/*
 * Keeps decoded pictures in one process-wide hash keyed by path, each stored with the file stamp
 * it was read under. LoadPicture serves a cached picture only while a fresh stamp still matches,
 * and decodes again otherwise; ClearPictureCache empties the hash.
 */
#include "schedule/Pictures.h"
#include "platform/runtime/FileStamp.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextKey.h"
#include <QFile>
#include <QHash>

namespace {

struct CachedPicture {
    QPixmap picture;
    rt::FileStamp stamp;
};

QHash<rt::TextKey, CachedPicture>& Cache() {
    static QHash<rt::TextKey, CachedPicture> cache;
    return cache;
}

} // namespace

QPixmap LoadPicture(const QString& path) {
    // One stat per call tells a file that changed or went away from the cached one.
    const rt::FileStamp stamp = rt::FileStamp::Of(path);
    if (!stamp.exists || !stamp.regular) {
        Cache().remove(path);
        rt::Raise(rt::errFileNotFound);
    }
    auto it = Cache().find(path);
    if (it != Cache().end() && it->stamp == stamp) return it->picture;

    QPixmap picture(path);
    if (picture.isNull()) {
        // The entry is dropped so the hash never keeps a picture of a file that no longer decodes.
        Cache().remove(path);
        rt::Raise(481, QStringLiteral("Invalid picture"));
    }
    Cache().insert(path, CachedPicture{picture, stamp});
    return picture;
}

void ClearPictureCache() {
    Cache().clear();
}
