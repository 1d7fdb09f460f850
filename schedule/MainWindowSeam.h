#pragma once
// What a dialog sees of the main window: the public variables through which it hands its
// answers back, and the few operations of the window it calls. The main window owns one and
// hands it to each dialog it shows; the dialog never reaches the window itself, and the window
// acts on the flags once the dialog has closed. Tests build one around a bare grid.
#include "platform/runtime/DateTime.h"
#include "schedule/frmMainParts.h"
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;
namespace grid {
class FlexGrid;
}

struct MainWindowSeam {
    explicit MainWindowSeam(frmMainParts& parts) : Parts(parts) {}
    MainWindowSeam(const MainWindowSeam&) = delete;
    MainWindowSeam& operator=(const MainWindowSeam&) = delete;

    // What the schedule routines work on; the dialogs reach the grid through msgSched().
    frmMainParts& Parts;

    // ---- Public variables of the main window ----
    // The window is still loading; kept with the parts, where the full load reads it.
    bool& Loading = Parts.Loading;
    bool SettingsChanged = false;       // a dialog changed what the grid shows
    bool CalendarChanged = false;       // the first day of the week or the shown users changed
    std::int16_t ChangedColorIndex = 0; // the colour box changed last, 0 to 4; -1 none
    bool RestartNeeded = false;         // a change that takes effect only after a restart
    std::int16_t RecurringChoice = 0;   // 0 this instance, 1 all instances, 2 cancel
    rt::DateTime GoToDate;              // the day "Jump to" and the mini calendar go to
    bool MiniCalCancelled = false;      // the mini calendar closed without a date
    rt::DateTime MiniCalDate;           // the day the mini calendar opens on

    // ---- Operations of the main window ----
    QWidget* Window() const;          // the main window: the owner of the dialogs
    grid::FlexGrid& msgSched() const; // the schedule grid; error 91 when there is none
    QString GetDate(int Col) const;   // the column's day in the short date form
    QString GetTime(int Row) const;   // the start time of the row's slot
    void Hide_DaysOff() const;        // day-off columns to width 0, after a width change
    QString Get_Holidays() const;     // the holidays file's dates, "|date|date|..."
    // The window's unload, called with 0 by the integration dialog after it set gRestartAct:
    // the window saves its state, restarts ACT! and ends the program. Nothing without a window.
    void Form_Unload(std::int16_t Cancel) const;

    // Set by the main window: its own Form_Unload.
    std::function<void(std::int16_t&)> Unload;
};
