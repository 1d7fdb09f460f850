/*
 * Maps each "Jump to:" list entry to the day it stands for. Entries() gives the fixed list order,
 * and TargetDate matches an entry's text against the same strings to compute its day from today,
 * so the two must keep identical spellings.
 */
#include "JumpTo.h"

namespace JumpTo {

const QStringList& Entries() {
    // Built once on the first call and shared by every caller.
    static const QStringList entries = {
        QString(),
        kPickADate,
        QStringLiteral("Today - 1 year"),
        QStringLiteral("Today - 6 months"),
        QStringLiteral("Today - 3 months"),
        QStringLiteral("Today - 1 month"),
        QStringLiteral("1st of previous month"),
        QStringLiteral("15th of previous month"),
        QStringLiteral("1st of this month"),
        kToday,
        QStringLiteral("1st of next month"),
        QStringLiteral("15th of next month"),
        QStringLiteral("Today + 1 month"),
        QStringLiteral("Today + 3 months"),
        QStringLiteral("Today + 6 months"),
        QStringLiteral("Today + 1 year"),
    };
    return entries;
}

std::optional<rt::DateTime> TargetDate(const QString& entry, rt::DateTime T) {
    using rt::DateAdd;
    using rt::DateSerial;
    // Dropping the time first makes every result a bare day, including the one returned for
    // kToday.
    T = T.DatePart();
    const int y = rt::Year(T), m = rt::Month(T);
    // DateSerial rolls month 0 and month 13 over into the neighbouring year.
    if (entry == QLatin1String("Today - 1 year")) return DateAdd("yyyy", -1, T);
    if (entry == QLatin1String("Today - 6 months")) return DateAdd("m", -6, T);
    if (entry == QLatin1String("Today - 3 months")) return DateAdd("m", -3, T);
    if (entry == QLatin1String("Today - 1 month")) return DateAdd("m", -1, T);
    // These entries give fixed days of the month, unlike the DateAdd entries, which keep today's
    // day of the month.
    if (entry == QLatin1String("1st of previous month")) return DateSerial(y, m - 1, 1);
    if (entry == QLatin1String("15th of previous month")) return DateSerial(y, m - 1, 15);
    if (entry == QLatin1String("1st of this month")) return DateSerial(y, m, 1);
    if (entry == kToday) return T;
    if (entry == QLatin1String("1st of next month")) return DateSerial(y, m + 1, 1);
    if (entry == QLatin1String("15th of next month")) return DateSerial(y, m + 1, 15);
    if (entry == QLatin1String("Today + 1 month")) return DateAdd("m", 1, T);
    if (entry == QLatin1String("Today + 3 months")) return DateAdd("m", 3, T);
    if (entry == QLatin1String("Today + 6 months")) return DateAdd("m", 6, T);
    if (entry == QLatin1String("Today + 1 year")) return DateAdd("yyyy", 1, T);
    // Also reached for the empty entry and kPickADate, which have no day of their own.
    return std::nullopt;
}

} // namespace JumpTo
