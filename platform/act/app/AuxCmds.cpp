#include "AuxCmds.h"
#include "ActBus.h"
#include "platform/runtime/RuntimeError.h"

namespace act {

namespace {

QVariant One(const char* method, const QVariantList& args, QMetaType::Type type) {
    const QVariantList reply = bus::Call(bus::kAuxCmdsPath, bus::kAuxCmdsInterface, method, args);
    // Values after the first are ignored; an empty reply raises errAutomation, like a value of the
    // wrong kind.
    if (reply.isEmpty() || !reply[0].canConvert(QMetaType(type)))
        rt::Raise(rt::errAutomation, QStringLiteral("ACT! gave an unexpected answer"));
    return reply[0];
}

std::int32_t Result(const char* method, int view, const QString& name) {
    return One(method, {view, name}, QMetaType::Int).toInt();
}

} // namespace

AuxCmds::AuxCmds() {
    if (!bus::IsRegistered()) rt::Raise(429, QStringLiteral("ActiveX component can't create object"));
}

bool AuxCmds::AuxCommandExists(const QString& Name) {
    return One("AuxCommandExists", {Name}, QMetaType::Bool).toBool();
}

std::int32_t AuxCmds::AddAuxCommand(const QString& Name, const QString& ProgramFile,
                                    const QString& WorkingFolder, const QString& MenuText,
                                    const QString& Tooltip, const QString& IconFile,
                                    const QString& LargeIconFile, std::int32_t Flags) {
    // The arguments go in the order the bus method takes them, with Flags eighth as a 32-bit int.
    return One("AddAuxCommand",
               {Name, ProgramFile, WorkingFolder, MenuText, Tooltip, IconFile, LargeIconFile, Flags},
               QMetaType::Int)
        .toInt();
}

int AuxCmds::AuxCommandExistsInToolbar(int View, const QString& Name) {
    return Result("AuxCommandExistsInToolbar", View, Name);
}

int AuxCmds::AuxCommandExistsInToolsMenu(int View, const QString& Name) {
    return Result("AuxCommandExistsInToolsMenu", View, Name);
}

std::int32_t AuxCmds::AddAuxCommandToToolbar(int View, const QString& Name) {
    return Result("AddAuxCommandToToolbar", View, Name);
}

std::int32_t AuxCmds::RemoveAuxCommandFromToolbar(int View, const QString& Name) {
    return Result("RemoveAuxCommandFromToolbar", View, Name);
}

std::int32_t AuxCmds::AddAuxCommandToToolsMenu(int View, const QString& Name) {
    return Result("AddAuxCommandToToolsMenu", View, Name);
}

std::int32_t AuxCmds::RemoveAuxCommandFromToolsMenu(int View, const QString& Name) {
    return Result("RemoveAuxCommandFromToolsMenu", View, Name);
}

} // namespace act
