/*
 * Each operation forwards to the main window's parts or to the schedule routine of the same name.
 */
#include "schedule/MainWindowSeam.h"
#include "schedule/Colors.h"
#include "schedule/GridLayout.h"

QWidget* MainWindowSeam::Window() const {
    return Parts.MainWindow();
}

grid::FlexGrid& MainWindowSeam::msgSched() const {
    return Parts.Grid();
}

QString MainWindowSeam::GetDate(int Col) const {
    return ::GetDate(Col);
}

QString MainWindowSeam::GetTime(int Row) const {
    return ::GetTime(Row);
}

void MainWindowSeam::Hide_DaysOff() const {
    ::Hide_DaysOff(Parts);
}

QString MainWindowSeam::Get_Holidays() const {
    return ::Get_Holidays();
}

void MainWindowSeam::Form_Unload(std::int16_t Cancel) const {
    // With no Unload set, as in tests, nothing happens. Cancel is a copy, so a change the window
    // makes to it is not seen here.
    if (Unload) Unload(Cancel);
}
