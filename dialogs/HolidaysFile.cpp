/*
 * Reads, splits and rewrites the holidays file. ReadText decodes the bytes as Windows-1252, and
 * Parse splits the text into holidays, kept lines and lines to report. Bytes rebuilds the whole
 * file from those Contents in their original order.
 */
#include "dialogs/HolidaysFile.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "settings/Cp1252.h"
#include <QFile>

namespace HolidaysFile {

std::optional<rt::DateTime> HolidayDate(const QString& date) {
    const std::optional<rt::DateTime> day = rt::ParseDate(date);
    // This is a round trip through the short date form: text that parses to a day but is not
    // exactly what Format writes back is refused.
    if (!day || rt::Format(*day, "Short Date") != date) return std::nullopt;
    return day;
}

Contents Parse(const QString& text) {
    Contents result;
    QStringList lines = text.split(QLatin1Char('\n'));
    // Starting at 1 skips the first line unread as the section line; reported numbers are i + 1,
    // so the first line after it is number 2.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty()) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            (result.holidays.empty() ? result.keptFirst : result.holidays.back().keptAfter).append(line);
            result.malformed.push_back({int(i) + 1, line});
            continue;
        }
        // The split is at the first "=", so the date never holds "="; a holiday with a bad date is
        // still kept, and only reported.
        result.holidays.push_back({line.left(eq), line.mid(eq + 1), {}});
        if (!HolidayDate(result.holidays.back().date)) result.malformed.push_back({int(i) + 1, line});
    }
    return result;
}

QByteArray Bytes(const Contents& contents) {
    QString text = QStringLiteral("[Holidays]\r\n");
    auto add = [&](const QString& line) { text += line + QLatin1String("\r\n"); };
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
    if (!file.open(QIODevice::ReadOnly)) rt::Raise(rt::errFileNotFound);
    return cp1252::Decode(file.readAll());
}

} // namespace HolidaysFile
