/*
 * Turns QVariant values into the runtime's whole numbers, date-times and texts, and raises the
 * runtime's errors (type mismatch, overflow, invalid call) for values that do not fit. It also
 * throws the field and record errors, each with a fixed number and message. Each conversion
 * switches on the variant's type, so a type the switch does not list lands in the mismatch branch.
 * ToText depends on RegisterDateTimeVariant having run, since only then does a DateTime variant
 * turn into text.
 */
#include "platform/act/detail/Values.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <cmath>
#include <mutex>

namespace act::detail {

void RegisterDateTimeVariant() {
    // call_once registers the two converters a single time, however often and from however many
    // threads this is called.
    static std::once_flag once;
    std::call_once(once, [] {
        QMetaType::registerConverter<rt::DateTime, QString>(
            [](const rt::DateTime& d) { return rt::CStr(d); });
        QMetaType::registerConverter<rt::DateTime, double>([](const rt::DateTime& d) { return d.Value(); });
    });
}

int ToInt(const QVariant& v, int lo, int hi) {
    long long n = 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        n = rt::CLng(v.toString());
        break;
    case QMetaType::Bool:
        n = v.toBool() ? 1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::UChar:
        n = v.toLongLong();
        // An unsigned 64-bit value is checked on its own before the signed test below, because
        // once it is read as long long a large value need not look too large.
        if (v.typeId() == QMetaType::ULongLong && v.toULongLong() > 0x7fffffffULL) rt::Raise(rt::errOverflow);
        if (n < INT32_MIN || n > INT32_MAX) rt::Raise(rt::errOverflow);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        n = rt::CLng(v.toDouble());
        break;
    default:
        rt::Raise(rt::errTypeMismatch);
    }
    // The caller's range is checked last, after every type; for example, the text "5" with lo 0
    // and hi 3 raises invalid call, not overflow.
    if (n < lo || n > hi) rt::Raise(rt::errInvalidCall);
    return static_cast<int>(n);
}

rt::DateTime ToDate(const QVariant& v) {
    // rt::DateTime is a registered custom type with no fixed QMetaType id, so it is matched here,
    // before the switch.
    if (v.metaType() == QMetaType::fromType<rt::DateTime>()) return v.value<rt::DateTime>();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return rt::DateTime::FromQDateTime(v.toDateTime());
    case QMetaType::QDate:
        return rt::DateTime::FromDate(v.toDate());
    case QMetaType::QString:
        return rt::CDate(v.toString());
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    // Numbers are taken as the date serial, and only a float or double can be infinite or NaN.
    // Short, Long, Bool and any other type not listed fall to the mismatch below.
    case QMetaType::ULongLong: {
        const double d = v.toDouble();
        if (!std::isfinite(d)) rt::Raise(rt::errOverflow);
        return rt::DateTime(d);
    }
    default:
        rt::Raise(rt::errTypeMismatch);
    }
}

QString ToText(const QVariant& v) {
    // An invalid or null variant gives an empty text rather than an error.
    if (!v.isValid() || v.isNull()) return QString();
    if (v.metaType() != QMetaType::fromType<rt::DateTime>() && !v.canConvert<QString>())
        rt::Raise(rt::errTypeMismatch);
    return v.toString();
}

void RaiseNoField(const char* table, int field) {
    throw rt::RuntimeError(
        rt::errInvalidCall,
        QStringLiteral("The %1 table has no field %2").arg(QLatin1String(table)).arg(field));
}

void RaiseReadOnly(int field) {
    throw rt::RuntimeError(3027, QStringLiteral("Cannot update field %1: it is read-only.").arg(field));
}

void RaiseNoCurrentRecord() {
    throw rt::RuntimeError(3021, QStringLiteral("No current record."));
}

void RaiseNotEditing() {
    throw rt::RuntimeError(3020, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
}

} // namespace act::detail
