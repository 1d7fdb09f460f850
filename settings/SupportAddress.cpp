#include "SupportAddress.h"
#include "CRegSettings.h"
#include "platform/runtime/ErrorBox.h"

void LoadSupportAddress() {
    const QString builtIn = rt::AppInfo().supportAddress;
    const QString stored =
        CRegSettings()
            .GetSetting(QStringLiteral("Settings"), QStringLiteral("SupportAddress"), builtIn)
            .trimmed();
    rt::App().supportAddress = stored.isEmpty() ? builtIn : stored;
}
