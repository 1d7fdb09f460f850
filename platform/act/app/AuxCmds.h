#pragma once
// "ACTOLE.AUXCMDS": defines a program as an auxiliary command of ACT! and puts it on, or takes
// it off, the toolbar and the Tools menu of ACT!'s views 1 to 6 (1 Contacts, 2 Contact List,
// 3 Groups, 4 Task List, 5 Calendars, 6 E-mail). The calls that change something answer 0 on
// success. A stand-in that is not there or does not answer raises rt::RuntimeError.
#include <QString>
#include <cstdint>

namespace act {

class AuxCmds {
public:
    // Raises error 429 when no ACT! is running to give the object.
    AuxCmds();

    bool AuxCommandExists(const QString& Name);
    std::int32_t AddAuxCommand(const QString& Name, const QString& ProgramFile, const QString& WorkingFolder,
                               const QString& MenuText, const QString& Tooltip, const QString& IconFile,
                               const QString& LargeIconFile, std::int32_t Flags);
    int AuxCommandExistsInToolbar(int View, const QString& Name);
    int AuxCommandExistsInToolsMenu(int View, const QString& Name);
    std::int32_t AddAuxCommandToToolbar(int View, const QString& Name);
    std::int32_t RemoveAuxCommandFromToolbar(int View, const QString& Name);
    std::int32_t AddAuxCommandToToolsMenu(int View, const QString& Name);
    std::int32_t RemoveAuxCommandFromToolsMenu(int View, const QString& Name);
};

} // namespace act
