// Another program on the registry store through CRegSettings (store from KALVENDO_REGISTRY):
//   kv_settings_peer get SECTION KEY DEFAULT    prints the setting
//   kv_settings_peer save SECTION KEY VALUE     exit 0 when stored
//   kv_settings_peer delete SECTION [KEY]       exit 0 when deleted
// and another program on a settings file through IniLib:
//   kv_settings_peer ini-write FILE SECTION KEY VALUE   exit 0 when stored
#include "settings/CRegSettings.h"
#include "settings/IniLib.h"
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    CRegSettings reg;
    if (args.size() == 4 && args[0] == "get") {
        std::fputs(reg.GetSetting(args[1], args[2], args[3]).toUtf8().constData(), stdout);
        return 0;
    }
    if (args.size() == 4 && args[0] == "save") return reg.SaveSetting(args[1], args[2], args[3]) ? 0 : 1;
    if (args.size() == 5 && args[0] == "ini-write")
        return IniLib::WriteKeyValue(args[2], args[3], args[4], args[1]) ? 0 : 1;
    if ((args.size() == 2 || args.size() == 3) && args[0] == "delete")
        return reg.DeleteSetting(args[1], args.value(2)) ? 0 : 1;
    std::fputs("usage: kv_settings_peer get S K D | save S K V | delete S [K] | ini-write F S K V\n", stderr);
    return 2;
}
