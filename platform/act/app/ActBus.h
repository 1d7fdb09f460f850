#pragma once
// Where the application side of ACT! meets the running stand-in ACT! program: the session-bus
// names both sides use, and the one call path of the client objects.
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

namespace act {

// ACT! menu commands, run through AppObject::Command.
enum ActCommand : int {
    actCmdExit = 150,
    actCmdResetLookup = 701,
    actCmdSchedule = 1321,
    actCmdClear = 1323,
    actCmdEdit = 1337,
    actCmdSend = 1343,
    actCmdDetails = 20251,
};

// Activities-tab filter flags: one type within the common 0xE0 bits, plus 0x02 for cleared ones.
enum TabFilter : int {
    tabFilterCleared = 0x02,
    tabFilterCalls = 0xE4,
    tabFilterMeetings = 0xE8,
    tabFilterTodos = 0xF0,
};
inline constexpr int tabFilterCallBit = 0x04;
inline constexpr int tabFilterMeetingBit = 0x08;
inline constexpr int tabFilterTodoBit = 0x10;

namespace bus {

// The stand-in's well-known name; the environment variable names another one (parallel tests
// each start their own stand-in under one session bus).
inline constexpr char kDefaultService[] = "org.kalvendo.ActSim";
inline constexpr char kServiceEnv[] = "KALVENDO_ACT_SERVICE";

inline constexpr char kAppPath[] = "/App";
inline constexpr char kContactViewPath[] = "/App/ContactView";
inline constexpr char kActivitiesPath[] = "/App/ContactView/Activities";
inline constexpr char kAppInterface[] = "org.kalvendo.ActSim.App";
inline constexpr char kContactViewInterface[] = "org.kalvendo.ActSim.ContactView";
inline constexpr char kActivitiesInterface[] = "org.kalvendo.ActSim.Activities";
inline constexpr char kAuxCmdsPath[] = "/AuxCmds";
inline constexpr char kAuxCmdsInterface[] = "org.kalvendo.ActSim.AuxCmds";
inline constexpr char kEventsInterface[] = "org.kalvendo.ActSim.Events"; // signals, on kAppPath
inline constexpr char kErrorName[] = "org.kalvendo.ActSim.Error";

// Every call but Command gives up after this long: a stand-in that does not answer by then is
// taken as hung.
inline constexpr int kCallTimeoutMs = 5000;

// A command number the stand-in serves only when started with KALVENDO_ACTSIM_TEST_HOLD_MS set:
// it answers after that many milliseconds, like a command dialog the user keeps open.
inline constexpr int kTestHoldCommand = 29901;
inline constexpr char kTestHoldEnv[] = "KALVENDO_ACTSIM_TEST_HOLD_MS";

// Test-only hooks of the stand-in's command dialogs (which is open, its fields, OK and Cancel),
// put on the bus only when the stand-in is started with KALVENDO_ACTSIM_TEST_HOOKS=1.
inline constexpr char kTestHooksPath[] = "/TestHooks";
inline constexpr char kTestHooksInterface[] = "org.kalvendo.ActSim.TestHooks";
inline constexpr char kAuxViewsHooksPath[] = "/TestHooks/AuxViews";
inline constexpr char kAuxViewsHooksInterface[] = "org.kalvendo.ActSim.AuxViewsHooks";
inline constexpr char kTestHooksEnv[] = "KALVENDO_ACTSIM_TEST_HOOKS";

QString ServiceName();

// True when some process holds the stand-in's name on the session bus.
bool IsRegistered();

// Calls a member of the stand-in and returns the reply's values. Raises rt::RuntimeError:
// 462 when the stand-in is not there or does not answer in time, 440 with the stand-in's own
// text when it refuses the call.
QVariantList Call(const char* path, const char* interface, const char* method, const QVariantList& args = {});

// The same without a time-out; timers and events keep arriving while it waits, and the user input
// given meanwhile is dropped (it never runs after the call).
QVariantList CallAndWait(const char* path, const char* interface, const char* method,
                         const QVariantList& args = {});

// The error a failed reply stands for (shared by both call forms).
[[noreturn]] void RaiseReplyError(const QDBusMessage& reply);

} // namespace bus
} // namespace act
