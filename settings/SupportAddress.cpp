/*
 * Sets the error box's support address from the trimmed registry value, or the built-in address
 * when that is blank.
 */
#include "SupportAddress.h"
#include "platform/runtime/ErrorBox.h"
#include "settings/SettingsKeys.h"

void LoadSupportAddress() {
    const QString builtIn = rt::AppInfo().supportAddress;
    const QString stored = SettingsKeys::ReadOr(SettingsKeys::SupportAddress, builtIn).trimmed();
    rt::App().supportAddress = stored.isEmpty() ? builtIn : stored;
}
