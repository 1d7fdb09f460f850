/*
 * Sends each Key to the registry store through CRegSettings or to the settings file through
 * IniLib, according to its store field. The entry name is the key's name followed by the suffix.
 * Every Read and ReadOr passes through Checked, so an unusable stored value is reported once and
 * replaced by the default.
 */
#include "settings/SettingsKeys.h"
#include "settings/CRegSettings.h"
#include "settings/IniLib.h"
#include "settings/StoredValueCheck.h"

namespace SettingsKeys {

QString ReadOr(const Key& key, const QString& def, const QString& suffix) {
    const QString value = key.store == Store::Registry
                              ? CRegSettings().GetSetting(key.section, key.Name(suffix), def)
                              : IniLib::GetKeyValue(QLatin1String(key.section), key.Name(suffix), def);
    return Checked(key, suffix, value, def);
}

QString Read(const Key& key, const QString& suffix, const QString& File) {
    // Only a file key with an explicit file reads that file, and Checked gets the file so its
    // message names it. A registry key ignores File.
    if (key.store == Store::File && !File.isEmpty()) {
        const QString def = QLatin1String(key.def);
        return Checked(key, suffix,
                       IniLib::GetKeyValue(QLatin1String(key.section), key.Name(suffix), def, File), def,
                       File);
    }
    return ReadOr(key, QLatin1String(key.def), suffix);
}

// The number becomes the suffix: Read(Slot, 3) reads "Slot3" with Slot's default.
QString Read(const Key& key, int n) {
    return Read(key, QString::number(n));
}

bool Write(const Key& key, const QString& value, const QString& suffix) {
    if (key.store == Store::Registry) return CRegSettings().SaveSetting(key.section, key.Name(suffix), value);
    return IniLib::WriteKeyValue(QLatin1String(key.section), key.Name(suffix), value);
}

bool Delete(const Key& key, const QString& suffix) {
    // File keys are never removed one by one: the result is false and the file is not touched.
    if (key.store != Store::Registry) return false;
    return CRegSettings().DeleteSetting(key.section, key.Name(suffix));
}

bool DeleteSection(const Key& key) {
    if (key.store != Store::Registry) return false;
    return CRegSettings().DeleteSetting(key.section);
}

// The section comes from the caller, because template keys have an empty one. Checked is skipped,
// so a value comes back as stored.
QString ReadIn(const QString& section, const Key& key) {
    return IniLib::GetKeyValue(section, key.Name(), QLatin1String(key.def));
}

bool WriteIn(const QString& section, const Key& key, const QString& value) {
    return IniLib::WriteKeyValue(section, key.Name(), value);
}

} // namespace SettingsKeys
