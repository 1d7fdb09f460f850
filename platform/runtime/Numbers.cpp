#include "Numbers.h"
#include "RuntimeError.h"
#include <cmath>
#include <limits>
#include <optional>

namespace rt {
namespace {

// "&H..." (up to 8 hex digits, taken as a signed 32-bit value) or "&O...".
struct Radix {
    bool matched = false;  // the text begins with a radix number
    bool overflow = false; // it does not fit 32 bits
    double value = 0;
    int consumed = 0;
};

// One digit's value in `base`, or -1. A digit of another script passes, valued as Qt values it.
int RadixDigit(QChar ch, int base) {
    const char16_t c = ch.unicode();
    int digit = -1;
    if (c >= u'0' && c <= u'9')
        digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
        digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
        digit = c - u'A' + 10;
    else if (ch.isDigit())
        digit = QString(ch).toInt(nullptr, 16);
    return digit < base ? digit : -1;
}

Radix ParseRadix(const QString& t) {
    Radix r;
    if (t.size() < 3 || t[0] != '&') return r;
    const QChar kind = t[1].toUpper();
    const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    if (!base) return r;
    int i = 2;
    quint64 value = 0;
    while (i < t.size()) {
        const int digit = RadixDigit(t[i], base);
        if (digit < 0) break;
        value = value * base + digit;
        if (value > 0xFFFFFFFFULL) r.overflow = true;
        ++i;
    }
    if (i == 2) return r;
    r.matched = true;
    r.consumed = i;
    r.value = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    return r;
}

bool gFastPath = true;

// Plain decimal integers ("0", "-15", "16761024": colours, flags, durations) are most of what the
// program converts, and the general parse below is slow for them. ASCII digits with an optional
// sign and nothing else, at most 15 digits so that the value is exact in a double; anything else
// (blanks, separators, exponents, radix forms) is left to the general parse.
std::optional<double> PlainInteger(const QString& t) {
    if (!gFastPath) return std::nullopt;
    const qsizetype n = t.size();
    if (n == 0 || n > 16) return std::nullopt;
    const QChar* p = t.constData();
    const bool negative = p[0] == u'-';
    qsizetype i = negative || p[0] == u'+' ? 1 : 0;
    if (i == n || n - i > 15) return std::nullopt;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    const double v = static_cast<double>(value);
    return negative ? -v : v; // "-0" is -0.0, as the general parse gives it
}

// The whole text as a number; nullopt when it is none. A radix number beyond 32 bits overflows.
std::optional<double> ParseWhole(const QString& text) {
    if (const auto plain = PlainInteger(text)) return plain;
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const Radix radix = ParseRadix(t);
    if (radix.matched) {
        if (radix.consumed != t.size()) return std::nullopt;
        if (radix.overflow) Raise(errOverflow);
        return radix.value;
    }
    bool ok = false;
    double v = t.toDouble(&ok); // C locale: "." decimal point, exponent allowed
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

double RoundHalfEven(double v) {
    return std::nearbyint(v);
} // default rounding mode is to-nearest-even

} // namespace

double Val(const QString& text) {
    if (const auto plain = PlainInteger(text)) return *plain;
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') t.append(c);
    if (const Radix r = ParseRadix(t); r.matched) return r.overflow ? 0.0 : r.value;
    int end = 0;
    if (end < t.size() && (t[end] == '+' || t[end] == '-')) ++end;
    bool digits = false;
    while (end < t.size() && t[end].isDigit()) {
        ++end;
        digits = true;
    }
    if (end < t.size() && t[end] == '.') {
        ++end;
        while (end < t.size() && t[end].isDigit()) {
            ++end;
            digits = true;
        }
    }
    if (!digits) return 0.0;
    if (end < t.size() && (t[end] == 'e' || t[end] == 'E')) {
        int e = end + 1;
        if (e < t.size() && (t[e] == '+' || t[e] == '-')) ++e;
        if (e < t.size() && t[e].isDigit()) {
            while (e < t.size() && t[e].isDigit())
                ++e;
            end = e;
        }
    }
    return t.left(end).toDouble();
}

void SetNumberFastPathForTesting(bool on) {
    gFastPath = on;
}

double CDbl(const QString& text) {
    auto v = ParseWhole(text);
    if (!v) Raise(errTypeMismatch);
    return *v;
}

bool IsNumeric(const QString& text) {
    try {
        return ParseWhole(text).has_value();
    } catch (const RuntimeError&) {
        return true; // a number, only too large
    }
}

std::int32_t CLng(double value) {
    double r = RoundHalfEven(value);
    if (!std::isfinite(r) || r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max())
        Raise(errOverflow);
    return static_cast<std::int32_t>(r);
}

std::int32_t CLng(const QString& text) {
    return CLng(CDbl(text));
}

std::int16_t CInt(double value) {
    double r = RoundHalfEven(value);
    if (!std::isfinite(r) || r < std::numeric_limits<std::int16_t>::min() ||
        r > std::numeric_limits<std::int16_t>::max())
        Raise(errOverflow);
    return static_cast<std::int16_t>(r);
}

std::int16_t CInt(const QString& text) {
    return CInt(CDbl(text));
}

} // namespace rt
