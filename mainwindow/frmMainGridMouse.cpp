// frmMain: the grid's mouse. A press selects a cell, a column, a row or every data cell, opens the
// popup menu or starts dragging an activity; a drop reschedules it; a double-click switches the
// view, opens an activity in ACT! or schedules a new one in a free cell.
#include "frmMain.h"
#include "mainwindow/frmMainShared.h"
#include "platform/act/app/ActBus.h"
#include "platform/act/app/AppObject.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/RuntimeError.h"
#include "schedule/ActConnection.h"
#include "schedule/ActivityLoading.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include "settings/IniLib.h"
#include <QAction>
#include <QMenu>

using namespace frmMainShared;

namespace {

// The first row i with RowPos(i) < Y <= RowPos(i) + RowHeight(i), -1 when none.
int HitRow(const grid::FlexGrid& g, float Y) {
    for (int i = 0; i < g.Rows(); ++i)
        if (g.RowPos(i) < Y && Y <= g.RowPos(i) + g.RowHeight(i)) return i;
    return -1;
}
int HitCol(const grid::FlexGrid& g, float X) {
    for (int j = 0; j < g.Cols(); ++j)
        if (g.ColPos(j) < X && X <= g.ColPos(j) + g.ColWidth(j)) return j;
    return -1;
}

// The bottom of the title row and the right edge of the fixed columns. Both stay in place while
// the data scrolls, unlike the top of row 1 or the left of the first day column (the PM view
// scrolls row 1 out of sight, above the title row's bottom).
int TitleBottom(const grid::FlexGrid& g) {
    return g.RowPos(0) + g.RowHeight(0);
}
int FixedRight(const grid::FlexGrid& g) {
    const int last = gFirstDayCol - 1;
    return g.ColPos(last) + g.ColWidth(last);
}
bool OverTitles(const grid::FlexGrid& g, float X, float Y) {
    return Y < TitleBottom(g) || X < FixedRight(g);
}

} // namespace

void frmMain::msgSched_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    int line = 0;
    try {
        grid::FlexGrid& g = *msgSched;
        line = 10;
        MultiSelect_ = g.ColSel() != g.Col() || g.RowSel() != g.Row();
        HeaderClicked_ = Y < TitleBottom(g);
        FixedColClicked_ = X < FixedRight(g);
        const int hitRow = HitRow(g, Y), hitCol = HitCol(g, X);
        line = 20;
        if (!MultiSelect_ && !HeaderClicked_ && !FixedColClicked_) {
            if (hitRow >= 0) g.SetRow(hitRow);
            if (hitCol >= 0) g.SetCol(hitCol);
        }
        SkipDblClick_ = HeaderClicked_ || FixedColClicked_;
        line = 30;
        if (MultiSelect_) {
            if (HeaderClicked_ && !FixedColClicked_) {
                if (g.ColSel() != g.Col())
                    HeaderClicked_ = false;
                else
                    MultiSelect_ = false;
            } else if (FixedColClicked_ && !HeaderClicked_) {
                if (g.RowSel() != g.Row())
                    FixedColClicked_ = false;
                else
                    MultiSelect_ = false;
            } else if (HeaderClicked_ && FixedColClicked_) {
                MultiSelect_ = false;
            }
        }
        line = 40;
        if (HeaderClicked_ && !FixedColClicked_) {
            if (hitCol >= 0) g.SetCol(hitCol);
            g.SetRow(0);
            g.SetRowSel(g.Rows() - 1);
        } else if (FixedColClicked_ && !HeaderClicked_) {
            if (hitRow >= 0) g.SetRow(hitRow);
            g.SetCol(0);
            g.SetColSel(g.Cols() - 1);
        } else if (HeaderClicked_ && FixedColClicked_) {
            g.SetCol(gFirstDayCol);
            g.SetRow(1);
            g.SetColSel(g.Cols() - 1);
            g.SetRowSel(g.Rows() - 1);
        }
        line = 50;
        gCurrentCell = gCells.Ref(g.Row(), g.Col());
        if (Button == grid::vbRightButton) {
            line = 60;
            ShowPopupState();
            mnuPopup->popup(g.mapToGlobal(QPoint(int(X) / Tpx(), int(Y) / Tpy())));
        } else if (Button == grid::vbLeftButton && Shift == grid::vbCtrlMask) {
            line = 70;
            // Only an activity's own cell is dragged: titles, times, user names and the cells an
            // activity merely runs into hold nothing to move.
            const auto cell = gCells.Ref(g.Row(), g.Col());
            if (!g.Text().isEmpty() && !MultiSelect_ && cell && !cell->ActivityID().isEmpty()) {
                DragCell_ = cell;
                g.SetDragIcon(ilsIcons.ListImages(1), kDragImagePoint);
                g.Drag(grid::vbBeginDrag);
            }
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "msgSched_MouseDown"}, line);
    }
}

// Shown, enabled and captioned as the press found the grid.
void frmMain::ShowPopupState() {
    const bool single = !MultiSelect_ && !HeaderClicked_ && !FixedColClicked_;
    if (MultiSelect_)
        mnupopLookup->setText("Create Lookup (Selection)");
    else if (HeaderClicked_ && FixedColClicked_)
        mnupopLookup->setText("Create Lookup (All)");
    else if (HeaderClicked_)
        mnupopLookup->setText("Create Lookup (Column)");
    else if (FixedColClicked_)
        mnupopLookup->setText("Create Lookup (Row)");
    else
        mnupopLookup->setText("Create Lookup (All cells)");

    mnuResetRowHeight->setVisible(!MultiSelect_ && FixedColClicked_);
    mnuResetColumnWidth->setVisible(!MultiSelect_ && HeaderClicked_);
    mnuSep4->setVisible(!MultiSelect_ && HeaderClicked_);
    for (QAction* a : {mnupopSchedule->menuAction(), mnupopReschedule, mnuPopRecurring, mnupopDetails,
                       mnupopSend, mnuSep1, mnupopClear, mnuSep2, mnupopGoto})
        a->setVisible(single);
    mnupopLookup->setVisible(true);
    mnupopLookup->setEnabled(true);
    if (!single) return;

    const clsMsgSchedCell& cell = rt::Deref(gCurrentCell);
    const bool occupied = cell.IsOccupied(), live = occupied && !cell.Cleared();
    mnupopSchedule->menuAction()->setEnabled(!occupied);
    mnupopReschedule->setEnabled(occupied ? !cell.Cleared() : !cell.DependsOnActivity().isEmpty());
    mnuPopRecurring->setEnabled(occupied && cell.Recurring());
    mnupopDetails->setEnabled(live);
    mnupopSend->setEnabled(live);
    mnupopClear->setEnabled(live);
    mnupopGoto->setEnabled(occupied);
}

void frmMain::msgSched_DragOver(QWidget*, float X, float Y, std::int16_t) {
    int line = 0;
    try {
        grid::FlexGrid& g = *msgSched;
        line = 10;
        const int last = g.Cols() - 1;
        const bool refused = OverTitles(g, X, Y) || X > g.ColPos(last) + g.ColWidth(last);
        g.SetDragIcon(ilsIcons.ListImages(refused ? 2 : 1), kDragImagePoint);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "msgSched_DragOver"}, line);
    }
}

void frmMain::msgSched_DragDrop(QWidget*, float X, float Y) {
    int line = 0;
    try {
        grid::FlexGrid& g = *msgSched;
        line = 10;
        if (OverTitles(g, X, Y)) return;
        // Right of the last column the drag showed the refusing image: nothing moves there.
        const int last = g.Cols() - 1;
        if (X > g.ColPos(last) + g.ColWidth(last)) return;
        line = 20;
        const int hitCol = HitCol(g, X), hitRow = HitRow(g, Y);
        if (hitCol >= 0) g.SetCol(hitCol);
        if (hitRow >= 0) g.SetRow(hitRow); // below the last row the current row stays
        line = 30;
        gCurrentCell = gCells.Ref(g.Row(), g.Col());
        const clsMsgSchedCell& from = rt::Deref(DragCell_);
        const clsMsgSchedCell& to = rt::Deref(gCurrentCell);
        line = 40;
        if (from.DateDay() == to.DateDay() && from.DateTime() == to.DateTime() &&
            (!gOneRowPerUser || from.User() == to.User())) {
            g.SetRow(from.Row());
            g.SetCol(from.Col());
            return;
        }
        line = 50;
        const auto held = DragCell_, target = gCurrentCell; // the redraw replaces the records
        Reschedule(*held, *target);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "msgSched_DragDrop"}, line);
    }
}

void frmMain::msgSched_DblClick() {
    int line = 0;
    try {
        grid::FlexGrid& g = *msgSched;
        line = 10;
        if (HeaderClicked_) {
            Switch_View(std::int16_t(g.Col()));
            return;
        }
        line = 20;
        gCurrentCell = gCells.Ref(g.Row(), g.Col());
        if (SkipDblClick_) {
            SkipDblClick_ = false;
            return;
        }
        line = 30;
        QString id = rt::Deref(gCurrentCell).ActivityID();
        if (id.isEmpty() && !gCurrentCell->DependsOnActivity().isEmpty()) {
            id = gCurrentCell->DependsOnActivity();
            gCurrentCell = gCells.Ref(gCurrentCell->DependsOnActivityX(), gCurrentCell->DependsOnActivityY());
        }
        const clsMsgSchedCell& cell = rt::Deref(gCurrentCell);
        if (!id.isEmpty()) {
            if (cell.Recurring()) {
                line = 40;
                OpenOccurrence(id, act::actCmdEdit);
            } else {
                line = 50;
                if (cell.Cleared())
                    Select_and_Launch_Command(id, act::actCmdClear, false, true, false);
                else
                    Select_and_Launch_Command(id, act::actCmdEdit, false, false, false);
                Ask_Refresh(true, "", 0, 0);
            }
            return;
        }
        line = 60;
        const QString letter = IniLib::GetKeyValue("Settings", "ActyType", "M");
        gLastRefresh = rt::Now();
        ScheduleNew(letter);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "msgSched_DblClick"}, line);
    }
}
