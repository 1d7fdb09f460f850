/*
 * Reads the [Print] section through SettingsKeys and turns stored truth values and margins into
 * values. ForReader picks the key a reader uses, ReadAs reads through it, and ToBool and Inches
 * fall back to rt::CDbl when the text is neither True/False nor a number in the user's format.
 */
#include "output/PrintSection.h"
#include "platform/runtime/Numbers.h"
#include <QLocale>

namespace PrintSection {

const SettingsKeys::Key& ForReader(const SettingsKeys::Key& key, int index, Reader reader) {
    if (reader == Reader::PageSetup && index == 1) {
        // Keys are matched by address, so only these exact key objects are swapped; any other key,
        // index 0, or the printing reader reads the key as given.
        if (&key == &SettingsKeys::TitleText) return SettingsKeys::FooterTextSetup;
        if (&key == &SettingsKeys::TitleFontSize) return SettingsKeys::FooterFontSizeSetup;
    }
    return key;
}

QString ReadAs(const SettingsKeys::Key& key, int index, Reader reader) {
    return SettingsKeys::Read(ForReader(key, index, reader), index);
}

QString Margin(int index) {
    return SettingsKeys::ReadOr(SettingsKeys::PrintMargin, QLocale().toString(0.25), QString::number(index));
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
