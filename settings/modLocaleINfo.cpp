/*
 * Produces the user's time-format pattern by rewriting the runtime's long time pattern into the
 * locale-information form, and tells from it whether the clock is 24-hour. GetUserLocaleInfo
 * answers only the time-format type. isMilitary looks for "H" in that answer. FormatTime reads the
 * global gIsMilitary rather than calling isMilitary. Tests can replace the pattern through a
 * static override, which holds until they reset it.
 */
#include "modLocaleINfo.h"
#include "Globals.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/TextForms.h"

namespace modLocaleINfo {

namespace {

// A function-local static exists on first use whatever the order of static initialisation; while
// empty, the runtime's pattern is used.
std::optional<QString>& TimeFormatOverride() {
    static std::optional<QString> pattern;
    return pattern;
}

// Qt's time pattern in the locale-information form: "tt" for the AM/PM designator, and "H"
// for a Qt "h" that no AM/PM designator turns into a 12-hour hour.
QString WindowsTimePattern(const QString& qt) {
    // First pass: is there any AM/PM letter outside quotes? A quoted literal "a" does not count.
    bool ampm = false;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        if (qt[i] == QLatin1Char('\'')) {
            i = qt.indexOf(QLatin1Char('\''), i + 1);
            // An unclosed quote makes the rest literal, so the scan stops.
            if (i < 0) break;
        } else if (qt[i] == QLatin1Char('a') || qt[i] == QLatin1Char('A')) {
            ampm = true;
        }
    }
    QString out;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        const QChar c = qt[i];
        if (c == QLatin1Char('\'')) {
            qsizetype close = qt.indexOf(QLatin1Char('\''), i + 1);
            // An unclosed quote is copied through to the end of the pattern.
            if (close < 0) close = qt.size() - 1;
            out += qt.mid(i, close - i + 1);
            i = close;
        } else if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
            // Qt's "ap" is one designator, so its second letter is skipped: "h:mm ap" becomes
            // "h:mm tt", with "h" kept because a designator exists.
            if (i + 1 < qt.size() && (qt[i + 1] == QLatin1Char('p') || qt[i + 1] == QLatin1Char('P'))) ++i;
            out += QLatin1String("tt");
        } else if (c == QLatin1Char('t')) {
            // the time zone: local wall-clock time has none
        } else {
            // Without a designator the hour is 24-hour: "hh:mm" becomes "HH:mm".
            out += (c == QLatin1Char('h') && !ampm) ? QChar(QLatin1Char('H')) : c;
        }
    }
    // Dropping a zone letter can leave a blank: "HH:mm:ss t" gives "HH:mm:ss ", which is trimmed.
    return out.trimmed();
}

QString LocaleText(std::int32_t LCType) {
    if (LCType != LOCALE_STIMEFORMAT) return {};
    if (TimeFormatOverride()) return *TimeFormatOverride();
    return WindowsTimePattern(rt::LongTimePattern());
}

} // namespace

QString GetUserLocaleInfo(std::int32_t LCID, std::int32_t LCType) {
    Q_UNUSED(LCID); // always the user's own locale
    QString result;
    int line = 0;
    try {
        line = 10;
        result = LocaleText(LCType);
    } catch (...) {
        rt::ReportError({"modLocaleINfo", "Function", "GetUserLocaleInfo"}, line);
    }
    return result;
}

bool isMilitary() {
    bool result = false;
    int line = 0;
    try {
        line = 10;
        const QString pattern = GetUserLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT);
        line = 20;
        // Case matters: "h" is the 12-hour symbol and must not count.
        result = pattern.contains(QLatin1Char('H'), Qt::CaseSensitive);
    } catch (...) {
        rt::ReportError({"modLocaleINfo", "Function", "isMilitary"}, line);
    }
    return result;
}

QString FormatTime(rt::DateTime t) {
    QString result;
    int line = 0;
    try {
        line = 10;
        result = gIsMilitary ? rt::Format(t, QStringLiteral("H:nn"))
                             : rt::Format(t, QStringLiteral("Medium Time"));
    } catch (...) {
        rt::ReportError({"modLocaleINfo", "Function", "FormatTime"}, line);
    }
    return result;
}

void SetTimeFormatForTesting(std::optional<QString> pattern) {
    TimeFormatOverride() = std::move(pattern);
}

} // namespace modLocaleINfo
