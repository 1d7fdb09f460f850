#pragma once
// ACT!'s unique IDs are 12 characters; lists of them are run together without a separator.
// Lists are read at 12-character boundaries, so that a match can never straddle two IDs.
#include <QString>
#include <QStringList>

namespace act {

inline constexpr int kUniqueIdLength = 12;

// The IDs of a list, in order; a shorter tail is kept as the last entry.
QStringList SplitIdList(const QString& ids);

// True when one entry of the list equals id exactly (case-sensitive).
bool IdListContains(const QString& ids, const QString& id);

} // namespace act
