#pragma once
// The holidays file: a first line "[Holidays]", then one "date=description" line per holiday,
// CRLF line ends, Windows-1252 text. Read for the grid's holiday list and the days-off dialog, and
// written whole by that dialog.
#include "platform/runtime/DateTime.h"
#include <QString>
#include <QStringList>
#include <QStringView>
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
    QStringList beforeHeader; // lines without "=" before the file's "[Holidays]" line
    QStringList keptFirst;    // lines without "=" after it, before the first holiday
    std::vector<Entry> holidays;
    // The lines to report: those without "=", and holidays whose date is no date in the short
    // date form, which no day can match.
    std::vector<Line> malformed;
};

// The day a holiday's date text names: only a date in the system's short date form, exactly as
// the program writes it, names one.
std::optional<rt::DateTime> HolidayDate(const QString& date);

// The file's lines with their numbers, without their ends (LF or CRLF).
std::vector<Line> SplitLines(const QString& text);
// Whether the line is the file's section line "[Holidays]" as the settings reader sees one (any
// case, blanks aside), also behind a UTF-8 byte-order mark. It is no holiday and no bad line,
// wherever it stands.
bool IsSectionLine(QStringView line);

// Splits the file's text into holidays. The section line is skipped, not any first line: a file
// may lack it, or have a comment before it. Empty lines are skipped; a line without "=" is no
// holiday and is kept, not dropped; a second section line is dropped.
Contents Parse(const QString& text);
// The description of the holiday on the date (its first line), without the blanks around it; ""
// when the text has none.
QString Description(const QString& text, const QString& date);
// The whole file as written: the lines before the section line, "[Holidays]" (once), and the
// other lines in order, each ended by CRLF.
QByteArray Bytes(const Contents& contents);
// The file's text; error 53 when it cannot be read.
QString ReadText(const QString& path);

} // namespace HolidaysFile
