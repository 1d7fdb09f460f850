#pragma once
// The parts of the main window that the schedule routines work on: its grid, its user list, its
// year label, and the private values those routines keep for it. The main window owns one and
// hands it to them; tests build one around a bare grid.

class QComboBox;
class QLabel;
class QWidget;

namespace grid {
class FlexGrid;
}

struct frmMainParts {
    grid::FlexGrid* msgSched = nullptr;
    QComboBox* cboUsers = nullptr; // the shown users: text the name, item data the ACT! user number
    QLabel* lblYear = nullptr;     // may be absent
    QWidget* Window = nullptr;     // locked while the grid is rebuilt; none: the grid's own window

    bool Loading = false;      // the main window is still loading: the full load holds back
    bool KeepCellDims = false; // set by "Jump to" while it rebuilds: sizes stay as the user set them
    int PMRow = 0;             // first row of the first slot at or after the afternoon start, 0 none

    QWidget* MainWindow() const;  // Window, or the grid's top-level window
    grid::FlexGrid& Grid() const; // msgSched; error 91 when there is none
};
