#pragma once
// The holidays file: a first line "[Holidays]", then one "date=description" line per holiday,
// CRLF line ends, Windows-1252 text. Read for the days-off dialog and written whole.
#include <QString>
#include <QStringList>
#include <vector>

namespace HolidaysFile {

struct Entry {
    QString date;        // the date text as it stands in the file
    QString description; // all after the first "=", further "=" included
    // Lines without "=" that followed this holiday in the file: kept as they are, in their place.
    QStringList keptAfter;
};

struct Contents {
    QStringList keptFirst; // lines without "=" before the first holiday
    std::vector<Entry> holidays;
    std::vector<int> malformedLines; // 1-based line numbers of the kept lines
};

// Splits the file's text into holidays. The first line is the section line; empty lines are
// skipped; a line without "=" is no holiday and is kept, not dropped.
Contents Parse(const QString& text);
// The whole file as written: "[Holidays]" and the lines in order, each ended by CRLF.
QByteArray Bytes(const Contents& contents);
// The file's text; error 53 when it cannot be read.
QString ReadText(const QString& path);

} // namespace HolidaysFile
