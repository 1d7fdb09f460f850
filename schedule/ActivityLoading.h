#pragma once
// Filling the schedule grid with ACT!'s activities: the full load of the displayed period and the
// drawing of the slots that changed with their continuation marks (the filing of one activity is
// ActivityFiling.h's). Routines of the main window; their error boxes name frmMain. Lists of
// 12-character IDs run together (gUserFilter, gShownIDs) are tested with act::IdListContains
// (platform/act/app/IdList.h), at 12-character boundaries.
#include "platform/runtime/DateTime.h"
#include "schedule/ActivityFiling.h"
#include "schedule/frmMainParts.h"
#include <QString>

// The full load: empties every slot and data cell, files the period's single activities that
// the filter lets through (then the occurrences of recurring ones when gCheckRecurring is set)
// and draws the result. Window updates stay locked and the hourglass shows meanwhile; both are
// released on every path.
void Refresh_Data(frmMainParts& Main);

// Draws every changed slot of a shown day, selects the cell of ActivityID (else the cell of
// gCurrentCell) and writes the continuation marks. A non-empty ActivityID first loses its old
// continuation marks, and so do the activities of the slots drawn; a mark blanked by the drawing
// of the slot it lies in is written again.
void Display_Changes(frmMainParts& Main, const QString& ActivityID);
// Writes gSpanText into each listed cell ("row,col,forecolor|" ...) that has no text of its own.
// No handler of its own.
void Write_SpanText(frmMainParts& Main, const QString& List);
// Removes the continuation marks of an activity from the cell records (and their text from cells
// that hold no text of their own). No handler of its own.
void Clear_Span(frmMainParts& Main, const QString& ActivityID);
