/*
 * Reads, writes and deletes text values in the registry under a path built from the company,
 * application name and section. Every call goes through BuildKeyPath, so changing either name
 * moves all later access to another key.
 */
#include "CRegSettings.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/ErrorBox.h"

// Both parts start at their defaults, so paths can be built before either setter runs.
CRegSettings::CRegSettings() : company_(DefaultCompany()), appName_(DefaultAppName()) {}

QString CRegSettings::DefaultCompany() {
    return reg::ProgramSettingsArea();
}
QString CRegSettings::DefaultAppName() {
    return rt::App().title;
}

void CRegSettings::SetCompany(const QString& value) {
    const QString v = value.trimmed();
    company_ = v.isEmpty() ? DefaultCompany() : v;
}

void CRegSettings::SetAppName(const QString& value) {
    const QString v = value.trimmed();
    appName_ = v.isEmpty() ? DefaultAppName() : v;
}

QString CRegSettings::BuildKeyPath(const QString& Section) const {
    // With company C, name A and section S the path is Software\C\A\S; an empty section stops at
    // Software\C\A.
    QString path = QStringLiteral("Software\\") + company_ + QLatin1Char('\\') + appName_;
    if (!Section.isEmpty()) path += QLatin1Char('\\') + Section;
    return path;
}

bool CRegSettings::SaveSetting(const QString& Section, const QString& Key, const QString& Setting) {
    return reg::SetValue(BuildKeyPath(Section), Key, Setting);
}

QString CRegSettings::GetSetting(const QString& Section, const QString& Key, const QString& Default) const {
    // value_or gives Default only when the store has no value.
    return reg::GetValue(BuildKeyPath(Section), Key).value_or(Default);
}

bool CRegSettings::DeleteSetting(const QString& Section, const QString& Key) {
    // A non-empty key deletes just that value.
    if (!Key.isEmpty()) return reg::DeleteValue(BuildKeyPath(Section), Key);
    // Without a section this would be the whole application's key: not a section to delete.
    if (Section.isEmpty()) return false;
    return reg::DeleteKey(BuildKeyPath(Section));
}

QString CRegSettings::WriteProblem() {
    return reg::WriteProblem();
}
