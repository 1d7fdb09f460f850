/*
 * Answers questions about a day or grid row from the schedule state alone: holidays from
 * gHolidayList, days off from gHiddenDays, and band colours from gColor0 and gColor1.
 */
#include "schedule/DayBands.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ScheduleState.h"

bool IsHoliday(rt::DateTime d) {
    return gHolidayList.contains(QLatin1Char('|') + rt::Format(d, "Short Date") + QLatin1Char('|'));
}

int BandIndex(int Row) {
    return SlotOfRow(Row) % 2 != 0 ? 2 : 1;
}

const QString& BandColor(int Row) {
    return BandIndex(Row) == 2 ? gColor1 : gColor0;
}

bool IsDayOff(rt::DateTime D) {
    return gHiddenDays.contains(QString::number(rt::Weekday(D, 1)));
}
