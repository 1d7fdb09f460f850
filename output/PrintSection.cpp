#include "output/PrintSection.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "settings/IniLib.h"
#include <QLocale>

namespace PrintSection {

namespace {

const QString kSection = QStringLiteral("Print");

struct KeyDefaults {
    const char* key;
    const char* printing;
    const char* pageSetup;
};

// "margin" stands for 0.25 in the user's number format.
constexpr KeyDefaults kKeys[] = {
    {"Orientation", "False", "False"},
    {"Range", "All", "All"},
    {"Margin0", "margin", "margin"},
    {"Margin1", "margin", "margin"},
    {"Limit0", "", ""},
    {"Limit1", "", ""},
    {"TitleText0", "", ""},
    {"TitleText1", "", "Page &[Page]"},
    {"FontName0", "Arial", "Arial"},
    {"FontName1", "Arial", "Arial"},
    {"FontSize0", "14", "14"},
    {"FontSize1", "14", "10"},
    {"FontItalic0", "False", "False"},
    {"FontItalic1", "False", "False"},
    {"FontBold0", "False", "False"},
    {"FontBold1", "False", "False"},
    {"FontUnderline0", "False", "False"},
    {"FontUnderline1", "False", "False"},
    {"FontStrikeThrough0", "False", "False"},
    {"FontStrikeThrough1", "False", "False"},
    {"FontForeColor0", "0", "0"},
    {"FontForeColor1", "0", "0"},
};

QString DefaultOf(const QString& key, Reader reader) {
    for (const KeyDefaults& k : kKeys) {
        if (key.compare(QLatin1String(k.key), Qt::CaseInsensitive) != 0) continue;
        const QString d = QString::fromLatin1(reader == Reader::Printing ? k.printing : k.pageSetup);
        return d == QLatin1String("margin") ? QLocale().toString(0.25) : d;
    }
    rt::Raise(rt::errInvalidCall, QStringLiteral("No key %1 in section [Print]").arg(key));
}

} // namespace

QString Key(const char* stem, int index) {
    return QString::fromLatin1(stem) + QString::number(index);
}

QString Get(const QString& key, Reader reader) {
    return IniLib::GetKeyValue(kSection, key, DefaultOf(key, reader));
}

bool Set(const QString& key, const QString& value) {
    DefaultOf(key, Reader::Printing); // only keys of the table
    return IniLib::WriteKeyValue(kSection, key, value);
}

bool ToBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return rt::CDbl(t) != 0; // raises Type mismatch on other text
}

QString FromBool(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

double Inches(const QString& text) {
    bool ok = false;
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    return ok ? v : rt::CDbl(text);
}

} // namespace PrintSection
