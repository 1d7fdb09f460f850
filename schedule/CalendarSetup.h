#pragma once
// The rebuild of the schedule grid: its shape (GridLayout.h), then its colours (Colors.h).
// A routine of the main window; its error box names frmMain.
#include "platform/runtime/DateTime.h"
#include "schedule/frmMainParts.h"

// Rebuilds the grid from the schedule state (the arguments are not read) with window updates
// locked. Every slot and cell record is new afterwards: the activities must be loaded again.
void Setup_Calendar(frmMainParts& Main, rt::DateTime StartDate, rt::DateTime EndDate);
