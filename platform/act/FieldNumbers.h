#pragma once
// ACT!'s field numbers and codes, as the tables' Data(n) and the recurrence members use them.
#include <QStringList>

namespace act {

// Activity table
enum ActivityField : int {
    fldActyID = 1,             // text, 12-character unique ID (read-only)
    fldActyCreated = 3,        // date-time, stamped on every insert to the millisecond (read-only)
    fldActyAlarm = 5,          // 16-bit: 1 when an alarm is set
    fldActyType = 25,          // 0 call, 1 meeting, 2 to-do
    fldActyPriority = 26,      // 0 high, 1 medium, 2 low
    fldActyRegarding = 27,     // text
    fldActyStart = 28,         // date-time (of the first occurrence for a series)
    fldActyEnd = 29,           // date-time
    fldActyDuration = 30,      // minutes
    fldActyLeadTime = 32,      // 16-bit: alarm lead time in minutes
    fldActyPrivate = 33,       // 16-bit: 1 when private
    fldActyColor = 34,         // BGR colour
    fldActyScheduledFor = 37,  // user unique ID
    fldActyGroup = 39,         // group unique ID or ""
    fldActyContact = 40,       // first contact's unique ID or ""
    fldActyCleared = 41,       // 0 or 1
    fldActyDetails = 45,       // text
    fldActyContactCount = 100, // number of contacts (read-only)
    fldActySeriesLength = 101, // minutes from start to end (read-only)
    fldActyDay = 200,          // the day of the start, midnight (read-only)
};

// Activity types and priorities
enum ActivityType : int { actyCall = 0, actyMeeting = 1, actyTodo = 2 };
enum ActivityPriority : int { priHigh = 0, priMedium = 1, priLow = 2 };
// The names of the priorities, by code.
inline constexpr const char* kPriorityNames[] = {"High", "Medium", "Low"};
inline QStringList PriorityNames() {
    return {kPriorityNames[priHigh], kPriorityNames[priMedium], kPriorityNames[priLow]};
}

// recurringType
enum RecurringType : int {
    recurNone = 0,
    recurDaily = 1,
    recurWeekly = 2,
    recurCustom = 3,
    recurMonthly = 4
};

// Contact table (the other contact fields are those of the Fields list)
enum ContactField : int {
    fldContID = 1,
    fldContCompany = 25,
    fldContName = 26,
    fldContAddress1 = 27,
    fldContCity = 30,
    fldContState = 31,
    fldContPhone = 35,
    fldContCreateDate = 202, // stamped on insert (read-only)
    fldContEditDate = 203,   // stamped on every update (read-only)
};

// Group table
enum GroupField : int { fldGroupID = 1, fldGroupName = 25 };

// Contact field types of the Fields list (Type(ID))
enum FieldType : int {
    ftCharacter = 1,
    ftUppercase = 2,
    ftInitialCaps = 3,
    ftDate = 4,
    ftNumeric = 5,
    ftCurrency = 6,
    ftUser = 7, // record manager: holds a user, never offered as an extra field
    ftPhone = 8,
    ftTime = 9,
    ftYesNo = 10,
    ftUrl = 11,
    ftEmail = 14,
    ftMemo = 15,
};

// Users: Security and Access
enum UserSecurity : int { secAdministrator = 0, secResource = 1, secManager = 2, secStandard = 3 };
enum UserAccess : int { accFull = 0, accLimited = 1, accInactive = 2, accRemoved = 3 };

} // namespace act
