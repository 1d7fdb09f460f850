#pragma once
// Backgrounds of the schedule grid: the alternating slot bands, the holiday columns with their
// descriptions as titles, and (through modColorOffSlot) the inactive slots. Routines of the
// main window; their error boxes name frmMain.
#include "platform/runtime/DateTime.h"
#include "schedule/DayBands.h"
#include "schedule/frmMainParts.h"
#include <QString>

// Row titles, bands, holidays and inactive slots, all at once, with window updates locked.
void Refresh_Colors(frmMainParts& Main);
// Every row from 1, every column from 0: gColor0 on even slot bands (index 1), gColor1 on odd
// ones (index 2).
void Color_BackGround(frmMainParts& Main);
// Holiday columns of the displayed period back to their band colours (titles stay).
void Remove_Holidays(frmMainParts& Main);
// Holiday columns painted with gColor3 (index 3), titled with the holiday's description.
void Insert_Holidays(frmMainParts& Main);
// The holidays file's dates, each between two "|", or "" when the file does not exist. The
// caller stores it in gHolidayList.
QString Get_Holidays();
