/*
 * Reads, parses and writes the holidays file as code page 1252 text. Parse splits the text into
 * numbered lines and sorts them into entries and kept lines, remembering where each unparsed line
 * stood. Bytes can then write the file back with those lines in place, a single "[Holidays]" line
 * and CRLF endings. Lines without "=", or whose date does not round-trip, are listed in malformed
 * with their numbers.
 */
#include "schedule/HolidaysFile.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "settings/Cp1252.h"
#include "settings/IniLib.h"
#include <QFile>

namespace HolidaysFile {

std::optional<rt::DateTime> HolidayDate(const QString& date) {
    const std::optional<rt::DateTime> day = rt::ParseDate(date);
    // A date is accepted only when formatting it back gives the same text, so any other spelling
    // of a valid day is refused.
    if (!day || rt::Format(*day, "Short Date") != date) return std::nullopt;
    return day;
}

bool IsSectionLine(QStringView line) {
    // The UTF-8 byte-order mark as the code page reads it: an editor may put it before the line
    // (and a file made by joining two files has it before the second one's).
    static const QString kBom = QStringLiteral("\u00EF\u00BB\u00BF");
    if (line.startsWith(kBom)) line = line.mid(kBom.size());
    const std::optional<QStringView> name = IniLib::SectionOfLine(line);
    return name && name->compare(QLatin1String("Holidays"), Qt::CaseInsensitive) == 0;
}

std::vector<Line> SplitLines(const QString& text) {
    const QStringView all(text);
    std::vector<Line> lines;
    // Lines are numbered from 1. A final newline adds no empty line, but empty lines within the
    // text are kept: "a\r\n\nb" gives (1, "a"), (2, ""), (3, "b").
    for (qsizetype start = 0, number = 1; start < all.size(); ++number) {
        qsizetype nl = all.indexOf(QLatin1Char('\n'), start);
        if (nl < 0) nl = all.size();
        QStringView line = all.mid(start, nl - start);
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        lines.push_back({int(number), line.toString()});
        start = nl + 1;
    }
    return lines;
}

Contents Parse(const QString& text) {
    Contents result;
    bool sectionSeen = false;
    for (const Line& line : SplitLines(text)) {
        // Empty lines are dropped, so Bytes does not write them back.
        if (line.text.isEmpty()) continue;
        if (IsSectionLine(line.text)) {
            // What stood before the file's own section line is written before it again.
            if (!sectionSeen && result.holidays.empty()) result.beforeHeader.swap(result.keptFirst);
            // Section lines after the first are dropped as well; Bytes writes exactly one.
            sectionSeen = true;
            continue;
        }
        const qsizetype eq = line.text.indexOf(QLatin1Char('='));
        if (eq < 0) {
            (result.holidays.empty() ? result.keptFirst : result.holidays.back().keptAfter).append(line.text);
            result.malformed.push_back(line);
            continue;
        }
        result.holidays.push_back({line.text.left(eq), line.text.mid(eq + 1), {}});
        // An entry with a bad date is kept as written so that it is saved again, but it is listed
        // as malformed.
        if (!HolidayDate(result.holidays.back().date)) result.malformed.push_back(line);
    }
    return result;
}

QString Description(const QString& text, const QString& date) {
    for (const Line& line : SplitLines(text)) {
        const qsizetype eq = line.text.indexOf(QLatin1Char('='));
        // The first line whose trimmed date part equals date wins, and lines outside the section
        // count too.
        if (eq >= 0 && QStringView(line.text).left(eq).trimmed() == date)
            return line.text.mid(eq + 1).trimmed();
    }
    return QString();
}

QByteArray Bytes(const Contents& contents) {
    QString text;
    auto add = [&](const QString& line) { text += line + QLatin1String("\r\n"); };
    for (const QString& line : contents.beforeHeader)
        add(line);
    add(QStringLiteral("[Holidays]"));
    for (const QString& line : contents.keptFirst)
        add(line);
    for (const Entry& e : contents.holidays) {
        add(e.date + QLatin1Char('=') + e.description);
        for (const QString& line : e.keptAfter)
            add(line);
    }
    return cp1252::Encode(text);
}

QString ReadText(const QString& path) {
    QFile file(path);
    // A file that cannot be opened raises file-not-found, which reaches the caller's handler.
    if (!file.open(QIODevice::ReadOnly)) rt::Raise(rt::errFileNotFound);
    return cp1252::Decode(file.readAll());
}

} // namespace HolidaysFile
