/*
 * Builds the type flags and the date range text that are handed to ACT!'s Activities tab filter
 * when a command is launched on an activity.
 */
#include "mainwindow/ActivitiesTabFilter.h"
#include "platform/act/app/ActBus.h"
#include "platform/runtime/TextForms.h"

int ActivitiesTabFlags(int type, bool includeCleared) {
    int flags = type == 0   ? act::tabFilterCalls
                : type == 1 ? act::tabFilterMeetings
                : type == 2 ? act::tabFilterTodos
                            : 0;
    if (includeCleared) flags |= act::tabFilterCleared;
    return flags;
}

QString ActivitiesTabRange(bool allDates, rt::DateTime firstDate, int nbDays) {
    if (allDates) return QStringLiteral("1");
    // The range ends nbDays after firstDate, on the day after the last displayed one.
    return "6\\" + rt::Format(firstDate, "Short Date") + "\\" + rt::Format(firstDate + nbDays, "Short Date");
}
