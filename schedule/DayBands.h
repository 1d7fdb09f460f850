#pragma once
// What kind of day and band a grid cell lies in: the slot band of a row, the holidays and the
// days off. Read by both the layout and the colouring; reads only the schedule state.
#include "platform/runtime/DateTime.h"
#include <QString>

// True when "|" + the day's short date + "|" occurs in gHolidayList.
bool IsHoliday(rt::DateTime d);

// The slot band of grid row Row (from 1) as its palette index: 1 on even bands, 2 on odd ones.
int BandIndex(int Row);
// The band's colour text: gColor0 on even bands, gColor1 on odd ones.
const QString& BandColor(int Row);
// The weekday of D (1 Sunday .. 7 Saturday) is one of gHiddenDays.
bool IsDayOff(rt::DateTime D);
