#include "HandOver.h"
#include "platform/registry/Registry.h"

namespace HandOver {

QString KeyPath() {
    // Kalvendo writes the section under its own product title; Tolvik only reads it.
    return QStringLiteral("Software\\") + reg::ProgramSettingsArea() + QStringLiteral("\\Kalvendo\\Activity");
}

QString Read(const QString& name) {
    return reg::GetValue(KeyPath(), name).value_or(QString());
}

bool Delete() {
    return reg::DeleteKey(KeyPath());
}

} // namespace HandOver
