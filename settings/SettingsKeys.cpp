#include "settings/SettingsKeys.h"
#include "settings/CRegSettings.h"
#include "settings/IniLib.h"

namespace SettingsKeys {

QString ReadOr(const Key& key, const QString& def, const QString& suffix) {
    if (key.store == Store::Registry) return CRegSettings().GetSetting(key.section, key.Name(suffix), def);
    return IniLib::GetKeyValue(QLatin1String(key.section), key.Name(suffix), def);
}

QString Read(const Key& key, const QString& suffix, const QString& File) {
    if (key.store == Store::File && !File.isEmpty())
        return IniLib::GetKeyValue(QLatin1String(key.section), key.Name(suffix), QLatin1String(key.def),
                                   File);
    return ReadOr(key, QLatin1String(key.def), suffix);
}

QString Read(const Key& key, int n) {
    return Read(key, QString::number(n));
}

bool Write(const Key& key, const QString& value, const QString& suffix) {
    if (key.store == Store::Registry) return CRegSettings().SaveSetting(key.section, key.Name(suffix), value);
    return IniLib::WriteKeyValue(QLatin1String(key.section), key.Name(suffix), value);
}

bool Delete(const Key& key, const QString& suffix) {
    if (key.store != Store::Registry) return false;
    return CRegSettings().DeleteSetting(key.section, key.Name(suffix));
}

} // namespace SettingsKeys
