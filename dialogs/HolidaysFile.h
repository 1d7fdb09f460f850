#pragma once
// The holidays file: a first line "[Holidays]", then one "date=description" line per holiday,
// CRLF line ends, Windows-1252 text. Read for the days-off dialog and written whole.
#include "platform/runtime/DateTime.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace HolidaysFile {

struct Entry {
    QString date;        // the date text as it stands in the file
    QString description; // all after the first "=", further "=" included
    // Lines without "=" that followed this holiday in the file: kept as they are, in their place.
    QStringList keptAfter;
};

struct Line {
    int number; // 1-based
    QString text;
};

struct Contents {
    QStringList keptFirst; // lines without "=" before the first holiday
    std::vector<Entry> holidays;
    // The lines to report: those without "=", and holidays whose date is no date in the short
    // date form, which no day can match.
    std::vector<Line> malformed;
};

// The day a holiday's date text names: only a date in the system's short date form, exactly as
// the program writes it, names one.
std::optional<rt::DateTime> HolidayDate(const QString& date);

// Splits the file's text into holidays. The first line is the section line; empty lines are
// skipped; a line without "=" is no holiday and is kept, not dropped.
Contents Parse(const QString& text);
// The whole file as written: "[Holidays]" and the lines in order, each ended by CRLF.
QByteArray Bytes(const Contents& contents);
// The file's text; error 53 when it cannot be read.
QString ReadText(const QString& path);

} // namespace HolidaysFile
