/*
 * Steps through run-together ID lists at fixed 12-character strides.
 */
#include "IdList.h"

namespace act {

QStringList SplitIdList(const QString& ids) {
    QStringList out;
    // A 25-character list reserves 3 entries: 12, 12 and a 1-character tail.
    out.reserve(ids.size() / kUniqueIdLength + 1);
    for (qsizetype i = 0; i < ids.size(); i += kUniqueIdLength)
        out.append(ids.mid(i, kUniqueIdLength));
    return out;
}

bool IdListContains(const QString& ids, const QString& id) {
    // A short id can still match a shorter tail of the same length.
    if (id.isEmpty()) return false;
    for (qsizetype i = 0; i < ids.size(); i += kUniqueIdLength) {
        if (QStringView(ids).mid(i, kUniqueIdLength) == id) return true;
    }
    return false;
}

} // namespace act
