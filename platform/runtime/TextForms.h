#pragma once
// Text forms of dates, times and numbers as the program uses them, from the system locale.
#include "DateTime.h"
#include <QLocale>
#include <QString>
#include <optional>

namespace rt {

// The system locale (LC_ALL / LC_TIME / LANG). Tests pin it.
QLocale SystemLocale();
void SetSystemLocaleForTesting(std::optional<QLocale> locale);

// Qt patterns of the system's short date (year widened to four digits) and long time forms.
QString ShortDatePattern();
QString LongTimePattern();
QString AmDesignator();
QString PmDesignator();

// d in a Qt pattern of `locale`: with its date, its time of day or both; the time's seconds
// rounded as Format shows them. Format's "Short Date" and "Long Time" are this with the system
// locale and the patterns above.
QString QtFormat(DateTime d, const QLocale& locale, const QString& qtPattern, bool withDate, bool withTime);

// Format(d, "Short Date" | "Long Date" | "Long Time" | "Medium Time" | "Short Time" | "General Date")
// or a pattern of the classic tokens: d dd ddd dddd m mm mmm mmmm yy yyyy h hh H HH n nn s ss,
// AM/PM am/pm A/P a/p AMPM; "\x" and "..." are literals. An "m" after an hour is a minute.
QString Format(DateTime d, const QString& format);

// The date-time as text "without a format": the date alone at midnight, the time alone when
// the date part is zero, else both.
QString CStr(DateTime d);

// Reads a text written by CStr or Format with the short date / long time / the named time
// patterns; raises Type mismatch when it is not a date.
DateTime CDate(const QString& text);
bool IsDate(const QString& text);
std::optional<DateTime> ParseDate(const QString& text);
// How many texts so far were read by trying the locale's patterns one by one, the slow way that
// the program's own forms and the ISO forms are spared.
long long GeneralDateReads();

} // namespace rt
