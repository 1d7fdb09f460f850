#pragma once
// The filter under which ACT!'s Activities tab lists one activity, as the command launch sets it.
#include "platform/runtime/DateTime.h"
#include <QString>

// The tab flags for an activity of the type (0 call, 1 meeting, 2 to-do; any other type gives 0),
// with cleared activities listed too when asked.
int ActivitiesTabFlags(int type, bool includeCleared);

// "1" for all dates, else "6\", the first displayed day, "\" and the day after the last, in the
// short date form.
QString ActivitiesTabRange(bool allDates, rt::DateTime firstDate, int nbDays);
