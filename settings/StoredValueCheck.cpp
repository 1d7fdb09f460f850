#include "settings/StoredValueCheck.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "settings/CRegSettings.h"
#include "settings/Globals.h"
#include <QSet>
#include <optional>

namespace SettingsKeys {

namespace {

QSet<QString>& Reported() {
    static QSet<QString> reported;
    return reported;
}

// The number a reader of the type makes of the text; nothing when it fails on it.
std::optional<double> AsNumber(Type type, const QString& text) {
    try {
        switch (type) {
        case Type::Integer:
            return rt::CInt(text);
        case Type::Long:
        case Type::Color:
            return rt::CLng(text);
        case Type::Truth:
        case Type::Number:
            return rt::CDbl(text);
        case Type::Text:
        case Type::Time:
            break;
        }
    } catch (const rt::RuntimeError&) {
    }
    return std::nullopt;
}

// A colour is a BGR value or a system colour (the high bit and an index in the low byte).
bool IsColor(double v) {
    const auto c = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    return c <= 0xFFFFFFu || (c & 0xFFFFFF00u) == 0x80000000u;
}

QString Where(const Key& key, const QString& file) {
    if (key.store == Store::Registry) return QStringLiteral("The registry store\n%1\n").arg(reg::StorePath());
    return QStringLiteral("The settings file\n%1\n").arg(file.isEmpty() ? gSettingsFile : file);
}

} // namespace

bool IsUsable(const Key& key, const QString& text) {
    if (key.type == Type::Text) return true;
    if (key.type == Type::Time) return rt::ParseDate(text).has_value();
    const auto v = AsNumber(key.type, text);
    if (!v) return false;
    if (key.type == Type::Color && !IsColor(*v)) return false;
    return *v >= key.min && *v <= key.max;
}

QString Checked(const Key& key, const QString& suffix, const QString& value, const QString& def,
                const QString& file) {
    // The default is the reader's own choice: only a stored value can be wrong.
    if (value == def || IsUsable(key, value)) return value;
    // The hand-overs between programs (registry sections other than "Settings") are messages
    // of the moment, not kept settings: their readers deal with them.
    if (key.store == Store::Registry && QLatin1String(key.section) != QLatin1String("Settings")) return value;
    const QString name = key.Name(suffix);
    const QString id = QStringLiteral("%1|%2|%3|%4")
                           .arg(int(key.store))
                           .arg(key.store == Store::Registry ? reg::StorePath() : file)
                           .arg(QLatin1String(key.section), name)
                           .toCaseFolded();
    if (!Reported().contains(id)) {
        Reported().insert(id);
        const QString entry =
            key.store == Store::Registry
                ? QStringLiteral("value %1 of section %2").arg(name, QLatin1String(key.section))
                : QStringLiteral("[%1] %2").arg(QLatin1String(key.section), name);
        const QString used = def.isEmpty() ? QStringLiteral("the program's own default is used")
                                           : QStringLiteral("the default \"%1\" is used").arg(def);
        rt::MsgBox(Where(key, file) + QStringLiteral("holds a value that cannot be used:\n%1 = \"%2\"\n"
                                                     "Instead %3; the stored value is left as it is.")
                                          .arg(entry, value, used),
                   rt::vbOKOnly | rt::vbExclamation, rt::App().title);
    }
    return def;
}

void ForgetReportedValues() {
    Reported().clear();
}

} // namespace SettingsKeys
