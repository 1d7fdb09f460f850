/*
 * Turns DateTime values into text and reads text back into dates, following the system locale or a
 * test override of it. Format sends named forms to Qt locale patterns through QtFormat and any
 * other string to Tokenize and FormatPattern; CStr picks a named form from which parts of the
 * value are set. ParseDate first tries ParseFast, which reads a time alone, the locale's numeric
 * short date or ISO dates. Only when ParseFast gives no verdict does ParseDate fall back on the
 * general reader, which tries Qt patterns in turn and bumps a counter. Every locale-dependent step
 * goes through SystemLocale, so one override changes both writing and reading.
 */
#include "TextForms.h"
#include "RuntimeError.h"
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <vector>

namespace rt {
namespace {
std::optional<QLocale>& LocaleOverride() {
    static std::optional<QLocale> o;
    return o;
}

// Widen a two-digit year ("yy" not part of "yyyy") to four digits.
QString WidenYear(QString p) {
    static const QRegularExpression years("y+");
    // A pattern already holding "yyyy" is returned as is; otherwise every run of y becomes "yyyy",
    // so "d/M/yy" turns into "d/M/yyyy".
    if (p.contains("yyyy")) return p;
    p.replace(years, "yyyy");
    return p;
}

// The order matters: the five designator kinds come last, and FormatPattern takes any kind at or
// after AmPmUpper as asking for a 12-hour clock.
enum class Tok {
    Literal,
    Day,
    Day2,
    DayShort,
    DayLong,
    Month,
    Month2,
    MonthShort,
    MonthLong,
    Year2,
    Year4,
    Hour,
    Hour2,
    Minute,
    Minute2,
    Second,
    Second2,
    AmPmUpper,
    AmPmLower,
    APUpper,
    APLower,
    AmPmLocale
};
struct Token {
    Tok kind;
    QString text;
};

// Letter runs are read case-insensitively, and each run's length picks the token: "dddd" is the
// long day name, "yyy" the four-digit year. A backslash makes the next character literal, and a
// double-quoted span is literal up to its closing quote or the end. Any other character is kept as
// a one-character literal.
std::vector<Token> Tokenize(const QString& f) {
    std::vector<Token> out;
    int i = 0;
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < f.size() && f[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < f.size()) {
        const QChar c = f[i];
        const QChar lc = c.toLower();
        if (c == '\\' && i + 1 < f.size()) {
            out.push_back({Tok::Literal, QString(f[i + 1])});
            i += 2;
        } else if (c == '"') {
            int j = f.indexOf('"', i + 1);
            if (j < 0) j = f.size();
            out.push_back({Tok::Literal, f.mid(i + 1, j - i - 1)});
            i = j + 1;
        } else if (f.mid(i, 5).compare("AM/PM", Qt::CaseInsensitive) == 0) {
            out.push_back({f.mid(i, 5) == "am/pm" ? Tok::AmPmLower : Tok::AmPmUpper, {}});
            i += 5;
        } else if (f.mid(i, 4).compare("AMPM", Qt::CaseInsensitive) == 0) {
            // "AMPM" without a slash writes the locale's own designators.
            out.push_back({Tok::AmPmLocale, {}});
            i += 4;
        } else if (f.mid(i, 3).compare("A/P", Qt::CaseInsensitive) == 0) {
            out.push_back({f.mid(i, 3) == "a/p" ? Tok::APLower : Tok::APUpper, {}});
            i += 3;
        } else if (lc == 'd') {
            int n = run('d');
            i += n;
            out.push_back({n == 1   ? Tok::Day
                           : n == 2 ? Tok::Day2
                           : n == 3 ? Tok::DayShort
                                    : Tok::DayLong,
                           {}});
        } else if (lc == 'm') {
            int n = run('m');
            i += n;
            out.push_back({n == 1   ? Tok::Month
                           : n == 2 ? Tok::Month2
                           : n == 3 ? Tok::MonthShort
                                    : Tok::MonthLong,
                           {}});
        } else if (lc == 'y') {
            int n = run('y');
            i += n;
            out.push_back({n <= 2 ? Tok::Year2 : Tok::Year4, {}});
        } else if (lc == 'h') {
            int n = run('h');
            i += n;
            out.push_back({n == 1 ? Tok::Hour : Tok::Hour2, {}});
        } else if (lc == 'n') {
            int n = run('n');
            i += n;
            out.push_back({n == 1 ? Tok::Minute : Tok::Minute2, {}});
        } else if (lc == 's') {
            int n = run('s');
            i += n;
            out.push_back({n == 1 ? Tok::Second : Tok::Second2, {}});
        } else {
            out.push_back({Tok::Literal, QString(c)});
            ++i;
        }
    }
    // An "m" next to an hour or a second is a minute.
    auto isHour = [](Tok k) { return k == Tok::Hour || k == Tok::Hour2; };
    auto isSecond = [](Tok k) { return k == Tok::Second || k == Tok::Second2; };
    // The nearest non-literal token before an "m" decides first: if it is an hour, the "m" is a
    // minute. Otherwise the nearest non-literal token after it must be a second. So "hh:mm" and
    // "mm:ss" give minutes, while "d/m/yyyy" keeps a month.
    for (size_t k = 0; k < out.size(); ++k) {
        if (out[k].kind != Tok::Month && out[k].kind != Tok::Month2) continue;
        bool minute = false;
        for (size_t j = k; j-- > 0;) {
            if (out[j].kind == Tok::Literal) continue;
            minute = isHour(out[j].kind);
            break;
        }
        for (size_t j = k + 1; !minute && j < out.size(); ++j) {
            if (out[j].kind == Tok::Literal) continue;
            minute = isSecond(out[j].kind);
            break;
        }
        if (minute) out[k].kind = out[k].kind == Tok::Month ? Tok::Minute : Tok::Minute2;
    }
    return out;
}

QString Pad2(int v) {
    return QString::number(v).rightJustified(2, '0');
}

QString FormatPattern(DateTime d, const QString& f) {
    const auto toks = Tokenize(f);
    bool twelve = false;
    for (const auto& t : toks)
        if (t.kind >= Tok::AmPmUpper) twelve = true;
    const QLocale loc = SystemLocale();
    const QDate date = d.Date();
    const int h24 = Hour(d);
    // With any designator present, every hour token is 12-hour: hour 0 and hour 12 show as 12, and
    // 13 shows as 1. pm comes from the 24-hour value, so noon counts as PM.
    const int h = twelve ? (h24 % 12 == 0 ? 12 : h24 % 12) : h24;
    const bool pm = h24 >= 12;
    QString out;
    for (const auto& t : toks) {
        switch (t.kind) {
        case Tok::Literal:
            out += t.text;
            break;
        case Tok::Day:
            out += QString::number(date.day());
            break;
        case Tok::Day2:
            out += Pad2(date.day());
            break;
        case Tok::DayShort:
            out += loc.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            break;
        case Tok::DayLong:
            out += loc.dayName(date.dayOfWeek(), QLocale::LongFormat);
            break;
        case Tok::Month:
            out += QString::number(date.month());
            break;
        case Tok::Month2:
            out += Pad2(date.month());
            break;
        case Tok::MonthShort:
            out += loc.monthName(date.month(), QLocale::ShortFormat);
            break;
        case Tok::MonthLong:
            out += loc.monthName(date.month(), QLocale::LongFormat);
            break;
        case Tok::Year2:
            // Only the last two digits are kept and padded: 2005 shows "05".
            out += Pad2(date.year() % 100);
            break;
        case Tok::Year4:
            // Years below 1000 are zero-padded to four digits, for example "0987".
            out += QString::number(date.year()).rightJustified(4, '0');
            break;
        case Tok::Hour:
            out += QString::number(h);
            break;
        case Tok::Hour2:
            out += Pad2(h);
            break;
        case Tok::Minute:
            out += QString::number(Minute(d));
            break;
        case Tok::Minute2:
            out += Pad2(Minute(d));
            break;
        case Tok::Second:
            out += QString::number(Second(d));
            break;
        case Tok::Second2:
            out += Pad2(Second(d));
            break;
        case Tok::AmPmUpper:
            out += pm ? "PM" : "AM";
            break;
        case Tok::AmPmLower:
            out += pm ? "pm" : "am";
            break;
        case Tok::APUpper:
            out += pm ? "P" : "A";
            break;
        case Tok::APLower:
            out += pm ? "p" : "a";
            break;
        case Tok::AmPmLocale:
            out += pm ? PmDesignator() : AmDesignator();
            break;
        }
    }
    return out;
}

} // namespace

// withDate picks the QDateTime or QDate overload; when neither flag is set, the time branch is
// taken.
QString QtFormat(DateTime d, const QLocale& locale, const QString& qtPattern, bool withDate, bool withTime) {
    if (withDate && withTime) return locale.toString(d.ToQDateTime(), qtPattern);
    if (withDate) return locale.toString(d.Date(), qtPattern);
    // Seconds rounded as the classic runtime shows them.
    return locale.toString(QTime(Hour(d), Minute(d), Second(d)), qtPattern);
}

// A test override replaces the system locale for formatting and parsing alike, and nullopt
// restores QLocale::system().
QLocale SystemLocale() {
    return LocaleOverride() ? *LocaleOverride() : QLocale::system();
}
void SetSystemLocaleForTesting(std::optional<QLocale> locale) {
    LocaleOverride() = std::move(locale);
}

QString ShortDatePattern() {
    return WidenYear(SystemLocale().dateFormat(QLocale::ShortFormat));
}

QString LongTimePattern() {
    // Qt's long time form ends with the time zone ("t"); local wall-clock time has none.
    // Compiled once: every text form of a time passes through here.
    static const QRegularExpression trailingZone("\\s*t+\\s*$");
    // Also removes a "t" run standing as its own word inside the pattern, together with the blanks
    // before it.
    static const QRegularExpression innerZone("\\s*\\bt+\\b");
    QString p = SystemLocale().timeFormat(QLocale::LongFormat);
    p.remove(trailingZone);
    p.remove(innerZone);
    return p.trimmed();
}

QString AmDesignator() {
    return SystemLocale().amText();
}
QString PmDesignator() {
    return SystemLocale().pmText();
}

// Named forms match trimmed and case-insensitively, but a custom pattern is tokenized as given,
// because literals and the "am/pm" case keep their spelling.
QString Format(DateTime d, const QString& format) {
    const QString f = format.trimmed().toLower();
    if (f == "short date") return QtFormat(d, SystemLocale(), ShortDatePattern(), true, false);
    if (f == "long date")
        return QtFormat(d, SystemLocale(), SystemLocale().dateFormat(QLocale::LongFormat), true, false);
    if (f == "long time") return QtFormat(d, SystemLocale(), LongTimePattern(), false, true);
    // The AMPM token makes this 12-hour: 13:05 shows as "01:05" followed by the locale's PM text.
    if (f == "medium time") return FormatPattern(d, "hh:nn AMPM");
    if (f == "short time") return FormatPattern(d, "hh:nn");
    // An empty format goes to CStr, which calls back only with named forms, so the two cannot
    // loop.
    if (f == "general date" || f.isEmpty()) return CStr(d);
    return FormatPattern(d, format);
}

// A value with a zero date part and a time shows the time alone, and a value with no time shows
// the date alone; otherwise both appear, joined by one space. A zero value has neither part and
// shows as a short date.
QString CStr(DateTime d) {
    const DateTime datePart = d.DatePart();
    const bool hasTime = d.TimePart().Value() != 0.0;
    if (datePart.Value() == 0.0 && hasTime) return Format(d, "Long Time");
    if (!hasTime) return Format(d, "Short Date");
    return Format(d, "Short Date") + " " + Format(d, "Long Time");
}

namespace {
// Fast reading of the forms the program writes itself (short date, times with or without
// seconds and designator, ISO dates); anything else goes to the general reader below.
struct Scanner {
    // Only a pointer is held, so the text must outlive the scanner; assigning one scanner to
    // another, as in sc = ds, hands over its position.
    const QString* str;
    int i = 0;
    explicit Scanner(const QString& text) : str(&text) {}
    bool AtEnd() const { return i >= str->size(); }
    // Reads at most maxN digits and stops at any non-ASCII one, since isDigit alone admits other
    // scripts. The position moves even when fewer than minN are read, so callers drop the scanner
    // after a false return.
    bool Digits(int minN, int maxN, int& out) {
        int n = 0, v = 0;
        while (i < str->size() && n < maxN && (*str)[i].isDigit() && (*str)[i].unicode() < 128) {
            v = v * 10 + ((*str)[i].unicode() - '0');
            ++i;
            ++n;
        }
        out = v;
        return n >= minN;
    }
    bool Char(QChar c) {
        if (i < str->size() && (*str)[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    void Blanks() {
        while (i < str->size() && (*str)[i] == ' ')
            ++i;
    }
    // An empty word never matches; otherwise a locale without a designator text would match at any
    // position.
    bool Word(const QString& w) {
        if (w.isEmpty() || str->mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
        i += w.size();
        return true;
    }
};

// h:mm[:ss][ ][AM|PM] to the end of the text.
bool ScanTime(Scanner& sc, QTime& out) {
    int h = 0, m = 0, sec = 0;
    // Hours take one or two digits, but minutes and seconds need exactly two: "9:05" and "09:05:30
    // PM" are read, while "9:5" is rejected.
    if (!sc.Digits(1, 2, h) || !sc.Char(':') || !sc.Digits(2, 2, m)) return false;
    if (sc.Char(':') && !sc.Digits(2, 2, sec)) return false;
    sc.Blanks();
    if (!sc.AtEnd()) {
        // The text was simplified (no-break spaces folded), so fold the designators alike:
        // several locales write "a.\u00A0m.".
        const QString am = AmDesignator().simplified(), pm = PmDesignator().simplified();
        bool isPm = false;
        // The locale's designators are tried before the English ones, and AM before PM.
        if (sc.Word(am) || sc.Word("AM"))
            isPm = false;
        else if (sc.Word(pm) || sc.Word("PM"))
            isPm = true;
        else
            return false;
        if (h < 1 || h > 12) return false;
        // With a designator the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12, and 3 PM
        // becomes 15.
        h = h % 12 + (isPm ? 12 : 0);
    }
    // Any text left after the time, or a field out of range, rejects the whole read.
    if (!sc.AtEnd() || h > 23 || m > 59 || sec > 59) return false;
    out = QTime(h, m, sec);
    return true;
}

// The short date pattern as fields and separators, when it is purely numeric.
struct DateLayout {
    QString pattern;
    // Set only for exactly three field runs, with d and M at one or two letters and y at exactly
    // four. Any other letter, a quote or trailing separator text clears it.
    bool numeric = false;
    std::vector<QChar> fields; // 'd', 'M', 'y'
    std::vector<QString> seps; // before each field (first one empty)
};

// Caches the last layout per thread, because ParseFast asks for it on every read while the pattern
// rarely changes; an empty pattern is rebuilt each time. The returned reference stays valid until
// the next call on the same thread.
const DateLayout& LayoutFor(const QString& pattern) {
    static thread_local DateLayout cached;
    if (cached.pattern == pattern && !pattern.isEmpty()) return cached;
    DateLayout l;
    l.pattern = pattern;
    l.numeric = true;
    QString sep;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == 'd' || c == 'M' || c == 'y') {
            int n = 0;
            while (i < pattern.size() && pattern[i] == c) {
                ++i;
                ++n;
            }
            if ((c != 'y' && n > 2) || (c == 'y' && n != 4)) l.numeric = false;
            l.fields.push_back(c);
            l.seps.push_back(sep);
            sep.clear();
        } else if (c.isLetter() || c == '\'') {
            l.numeric = false;
            ++i;
        } else {
            sep += c;
            ++i;
        }
    }
    if (l.fields.size() != 3 || !sep.isEmpty()) l.numeric = false;
    cached = std::move(l);
    return cached;
}

// NotDate means the form matched but the date cannot exist, such as month 13, and ParseDate then
// gives no date; Unknown hands the text on to the general reader.
enum class Fast { Date, NotDate, Unknown };

Fast ParseFast(const QString& t, DateTime& out) {
    Scanner sc(t);
    // Time alone.
    {
        QTime time;
        // A scanner of its own, so a failed time read leaves sc at the start.
        Scanner ts(t);
        if (ScanTime(ts, time)) {
            out = DateTime::FromTime(time);
            return Fast::Date;
        }
    }
    int y = 0, m = 0, d = 0;
    const DateLayout& l = LayoutFor(ShortDatePattern());
    bool dated = false;
    // Fields follow the locale's order and separators, and the date must end the text or be
    // followed by a blank. With "dd.MM.yyyy", "3.7.2026 14:30" gives d=3 and m=7.
    if (l.numeric) {
        Scanner ds(t);
        bool ok = true;
        for (size_t k = 0; ok && k < l.fields.size(); ++k) {
            if (!l.seps[k].isEmpty() && !ds.Word(l.seps[k]))
                ok = false;
            else if (l.fields[k] == 'y')
                ok = ds.Digits(4, 4, y);
            else
                ok = ds.Digits(1, 2, l.fields[k] == 'd' ? d : m);
        }
        if (ok && (ds.AtEnd() || (ds.i < t.size() && t[ds.i] == ' '))) {
            dated = true;
            sc = ds;
        }
    }
    if (!dated) {
        // ISO yyyy-MM-dd with an optional time.
        Scanner is(t);
        // Reached only when the locale layout did not read the text; month and day need two digits
        // each.
        if (is.Digits(4, 4, y) && is.Char('-') && is.Digits(2, 2, m) && is.Char('-') && is.Digits(2, 2, d) &&
            (is.AtEnd() || t[is.i] == ' ' || t[is.i] == 'T')) {
            if (!is.AtEnd() && t[is.i] == 'T') {
                // As a QDateTime turns into text ("2026-12-14T13:30:00"): read here, since the
                // general reader tries dozens of patterns first. Zones and offsets go on to it.
                ++is.i;
                int h = 0, mi = 0, sec = 0, ms = 0;
                if (!is.Digits(2, 2, h) || !is.Char(':') || !is.Digits(2, 2, mi)) return Fast::Unknown;
                if (is.Char(':')) {
                    if (!is.Digits(2, 2, sec)) return Fast::Unknown;
                    if (is.Char('.')) {
                        const int from = is.i;
                        if (!is.Digits(1, 3, ms)) return Fast::Unknown;
                        // The fraction is scaled by its digit count: ".5" gives 500 ms and ".05"
                        // gives 50.
                        for (int n = is.i - from; n < 3; ++n)
                            ms *= 10;
                    }
                }
                // Text after the seconds, such as a zone or offset, returns Unknown so that the
                // general reader gets it.
                if (!is.AtEnd() || h > 23 || mi > 59 || sec > 59) return Fast::Unknown;
                const QDate date(y, m, d);
                if (!date.isValid()) return Fast::NotDate;
                out = DateTime::FromDateAndTime(date, QTime(h, mi, sec, ms));
                return Fast::Date;
            }
            dated = true;
            sc = is;
        }
    }
    if (!dated) return Fast::Unknown;
    const QDate date(y, m, d);
    if (!date.isValid()) return Fast::NotDate;
    if (sc.AtEnd()) {
        out = DateTime::FromDate(date);
        return Fast::Date;
    }
    // After the date come blanks and then a time that must run to the end; anything else goes to
    // the general reader.
    sc.Blanks();
    QTime time;
    if (!ScanTime(sc, time)) return Fast::Unknown;
    out = DateTime::FromDateAndTime(date, time);
    return Fast::Date;
}
} // namespace

namespace {
// Counts texts that reached the general reader. Relaxed ordering is enough, since only the total
// is read.
std::atomic<long long> gGeneralDateReads{0};
} // namespace

long long GeneralDateReads() {
    return gGeneralDateReads.load(std::memory_order_relaxed);
}

std::optional<DateTime> ParseDate(const QString& text) {
    // simplified() trims the text and folds whitespace runs to one space, which the scanners'
    // single-blank checks rely on.
    const QString t = text.simplified();
    // Every form read below has digits: a text without any is no date, told without the patterns.
    if (std::none_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); })) return std::nullopt;
    DateTime fast;
    switch (ParseFast(t, fast)) {
    case Fast::Date:
        return fast;
    case Fast::NotDate:
        return std::nullopt;
    case Fast::Unknown:
        break;
    }
    gGeneralDateReads.fetch_add(1, std::memory_order_relaxed);
    const QLocale loc = SystemLocale();
    const QString sd = ShortDatePattern();
    const QString lt = LongTimePattern();
    const QStringList times = {lt,       "h:mm:ss AP", "h:mm AP", "hh:mm AP", "h:mm:ssAP",
                               "h:mmAP", "H:mm:ss",    "H:mm",    "HH:mm:ss", "HH:mm"};
    // The short pattern appears twice, widened and as the locale gives it, so input with a
    // two-digit year is also tried.
    const QStringList dates = {sd, loc.dateFormat(QLocale::ShortFormat), "yyyy-MM-dd", "yyyyMMdd"};

    // A two-digit year is read in the classic window: 00-29 the 2000s, 30-99 the 1900s.
    auto window = [](const QString& pattern, QDate d) {
        const bool twoDigits = pattern.contains("yy") && !pattern.contains("yyyy");
        // A date read as 1929 becomes 2029, while one read as 1930 stays.
        return twoDigits && d.year() < 1930 ? d.addYears(100) : d;
    };
    for (const QString& dp : dates) {
        QDate date = loc.toDate(t, dp);
        // Eight digits alone are not taken through "yyyyMMdd"; that pattern counts only when a
        // time follows.
        if (date.isValid() && dp != "yyyyMMdd") return DateTime::FromDate(window(dp, date));
        for (const QString& tp : times) {
            QDateTime dt = loc.toDateTime(t, dp + " " + tp);
            if (dt.isValid()) return DateTime::FromDateAndTime(window(dp, dt.date()), dt.time());
        }
    }
    // A time alone is tried only after every date pattern, with and without a time, has failed.
    for (const QString& tp : times) {
        QTime time = loc.toTime(t, tp);
        if (time.isValid()) return DateTime::FromTime(time);
    }
    // ISO date-time as SQLite and logs write it.
    QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (iso.isValid()) return DateTime::FromDateAndTime(iso.date(), iso.time());
    return std::nullopt;
}

DateTime CDate(const QString& text) {
    auto d = ParseDate(text);
    if (!d) Raise(errTypeMismatch);
    return *d;
}

// ParseDate does not raise for text that is no date, so this answers false instead.
bool IsDate(const QString& text) {
    return ParseDate(text).has_value();
}

} // namespace rt
