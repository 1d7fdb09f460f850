// Dates and times from text, and text from any serial. The first byte picks the locale; with the
// next eight taken as a serial, splitting and formatting must give defined results; the rest is
// read as a date, and a date read back from its own text form must be the same.
#include "fuzz/FuzzCheck.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    static const QLocale locales[] = {
        QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::Japanese, QLocale::Japan)};
    rt::SetSystemLocaleForTesting(locales[data[0] % 4]);

    double serial;
    std::memcpy(&serial, data + 1, sizeof serial);
    const rt::DateTime d(serial);
    const int parts[] = {rt::Hour(d), rt::Minute(d), rt::Second(d)};
    FUZZ_CHECK(parts[0] >= 0 && parts[0] < 24 && parts[1] >= 0 && parts[1] < 60 && parts[2] >= 0 &&
               parts[2] < 60);
    (void)d.Date();
    (void)d.Time();
    try {
        (void)rt::CStr(d);
        (void)rt::Format(d, QStringLiteral("dddd d mmmm yyyy hh:nn:ss AMPM"));
    } catch (const rt::RuntimeError&) {
        // A serial no date stands for may refuse; it must not do anything undefined.
    }

    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 9), qsizetype(size - 9));
    const auto parsed = rt::ParseDate(text);
    if (!parsed) return 0;
    FUZZ_CHECK(std::isfinite(parsed->Value()));
    const auto again = rt::ParseDate(rt::CStr(*parsed));
    FUZZ_CHECK(again.has_value());
    // Whole seconds: the text form has no milliseconds.
    FUZZ_CHECK(std::fabs(again->Value() - parsed->Value()) * 86400.0 < 1.0);
    return 0;
}
