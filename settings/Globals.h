#pragma once
// Shared values of the schedule state that the settings helpers need.
#include <QString>

extern QString gSettingsFile; // path of the settings file; IniLib's empty file name means this one
extern bool gIsMilitary;      // the user's clock is a 24-hour clock
