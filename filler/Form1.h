#pragma once
// Tolvik's main window: never shown on the normal path; its load handler does the whole run.
#include <QWidget>

class QListWidget;

class Form1 : public QWidget {
public:
    Form1();

    // Waits for ACT!'s dialog, types what section "Activity" holds into it, deletes the
    // section and closes the window. An error before the deletion shows the error box (and
    // leaves the section for the next run); the run ends when the box is closed.
    void Form_Load();

    // How long to keep looking for the dialog after the first pause before typing nothing.
    static constexpr int kDialogSearchMs = 5000;

private:
    void Wait(int ms);

    QListWidget* lst1;
    int line_ = 0; // the last numbered step reached, for the error box
};
