// The controls and menus of the window as it stands before start-up, and their layout.
#include "frmMain.h"
#include "mainwindow/frmMainShared.h"
#include "platform/act/app/ActEvent.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/Shell.h"
#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

// Builds the three menu-bar menus and the grid's popup menu, stores every action in its member and
// connects most of them; ConnectDaysOffMenus and ConnectDialogMenus read these same members, so
// they can only run after this.
void frmMain::CreateMenus() {
    auto item = [this](QMenu* menu, QAction*& action, const char* name, const QString& caption) {
        action = menu->addAction(caption);
        action->setObjectName(name);
    };
    mnuFile = menuBar()->addMenu("File");
    mnuFile->setObjectName("mnuFile");
    item(mnuFile, mnuRefresh, "mnuRefresh", "Quick Refresh");
    item(mnuFile, mnuFullRefresh, "mnuFullRefresh", "Full Refresh");
    mnuFile->addSeparator();
    item(mnuFile, mnuExport, "mnuExport", "Export to Excel...");
    mnuFile->addSeparator();
    item(mnuFile, mnuPageSetup, "mnuPageSetup", "Page Setup...");
    item(mnuFile, mnuPrint, "mnuPrint", "Print...");
    mnuFile->addSeparator();
    item(mnuFile, mnuExit, "mnuExit", "Exit");

    mnuOp = menuBar()->addMenu("Options");
    mnuOp->setObjectName("mnuOp");
    item(mnuOp, mnuOptions, "mnuOptions", "Calendar Settings...");
    item(mnuOp, mnuTimeSlots, "mnuTimeSlots", "Time Slots...");
    item(mnuOp, mnuInactive, "mnuInactive", "Inactive Time Slots...");
    // Hidden, not removed: the action keeps its place in the Options menu, and ConnectDaysOffMenus
    // still connects it.
    mnuInactive->setVisible(false);
    item(mnuOp, mnuHolidays, "mnuHolidays", "Days Off...");
    item(mnuOp, mnuTooltip, "mnuTooltip", "ToolTip Window...");
    mnuTooltip->setVisible(false);
    item(mnuOp, mnuFields, "mnuFields", "Extra Fields...");
    item(mnuOp, mnuDefaultactivity, "mnuDefaultactivity", "Default Activity...");
    mnuOp->addSeparator();
    item(mnuOp, mnuSettingsFile, "mnuSettingsFile", "Settings File...");
    mnuOp->addSeparator();
    item(mnuOp, mnuIntegrate, "mnuIntegrate", "Integrate with ACT!...");

    mnuHelp = menuBar()->addMenu("Help");
    mnuHelp->setObjectName("mnuHelp");
    item(mnuHelp, mnuUsers, "mnuUsers", "User's manual");

    // The grid's popup menu: a menu of the window that the menu bar never shows.
    mnuPopup = new QMenu("popup", this);
    mnuPopup->setObjectName("mnuPopup");
    item(mnuPopup, mnuResetRowHeight, "mnuResetRowHeight", "Reset Row Height");
    item(mnuPopup, mnuResetColumnWidth, "mnuResetColumnWidth", "Reset Column Width");
    // Separators are kept in members because ShowPopupState shows or hides them with the items
    // around them before each popup; mnuSep4 shows only after a press on the title row without a
    // multiple selection.
    mnuSep4 = mnuPopup->addSeparator();
    mnuSep4->setObjectName("mnuSep4");
    // A submenu: ShowPopupState hides and disables it as one item through its menuAction(), so its
    // three entries follow the submenu's state.
    mnupopSchedule = mnuPopup->addMenu("Schedule");
    mnupopSchedule->setObjectName("mnupopSchedule");
    item(mnupopSchedule, mnupopCall, "mnupopCall", "Call");
    item(mnupopSchedule, mnupopMeeting, "mnupopMeeting", "Meeting");
    item(mnupopSchedule, mnupopTodo, "mnupopTodo", "To-do");
    item(mnuPopup, mnupopReschedule, "mnupopReschedule", "Reschedule Activity...");
    item(mnuPopup, mnuPopRecurring, "mnuPopRecurring", "Edit Recurring Settings...");
    item(mnuPopup, mnupopDetails, "mnupopDetails", "View/Edit Activity Details...");
    item(mnuPopup, mnupopSend, "mnupopSend", "Send Activity...");
    mnuSep1 = mnuPopup->addSeparator();
    mnuSep1->setObjectName("mnuSep1");
    item(mnuPopup, mnupopClear, "mnupopClear", "Clear Activity...");
    mnuSep2 = mnuPopup->addSeparator();
    mnuSep2->setObjectName("mnuSep2");
    item(mnuPopup, mnupopGoto, "mnupopGoto", "Create Lookup (This cell)");
    // This caption is only the first one: ShowPopupState rewrites it before each popup to say
    // whether the lookup covers the selection, a column, a row or all cells.
    item(mnuPopup, mnupopLookup, "mnupopLookup", "Create Lookup");

    connect(mnuRefresh, &QAction::triggered, this, &frmMain::mnuRefresh_Click);
    connect(mnuFullRefresh, &QAction::triggered, this, &frmMain::mnuFullRefresh_Click);
    connect(mnuExit, &QAction::triggered, this, &frmMain::mnuExit_Click);
    connect(mnuResetRowHeight, &QAction::triggered, this, &frmMain::mnuResetRowHeight_Click);
    connect(mnuResetColumnWidth, &QAction::triggered, this, &frmMain::mnuResetColumnWidth_Click);
    connect(mnuExport, &QAction::triggered, this, &frmMain::mnuExport_Click);
    connect(mnuPageSetup, &QAction::triggered, this, &frmMain::mnuPageSetup_Click);
    connect(mnuPrint, &QAction::triggered, this, &frmMain::mnuPrint_Click);
    connect(mnupopCall, &QAction::triggered, this, &frmMain::mnupopCall_Click);
    connect(mnupopMeeting, &QAction::triggered, this, &frmMain::mnupopMeeting_Click);
    connect(mnupopTodo, &QAction::triggered, this, &frmMain::mnupopTodo_Click);
    connect(mnupopReschedule, &QAction::triggered, this, &frmMain::mnupopReschedule_Click);
    connect(mnuPopRecurring, &QAction::triggered, this, &frmMain::mnuPopRecurring_Click);
    connect(mnupopDetails, &QAction::triggered, this, &frmMain::mnupopDetails_Click);
    connect(mnupopSend, &QAction::triggered, this, &frmMain::mnupopSend_Click);
    connect(mnupopClear, &QAction::triggered, this, &frmMain::mnupopClear_Click);
    connect(mnupopGoto, &QAction::triggered, this, &frmMain::mnupopGoto_Click);
    connect(mnupopLookup, &QAction::triggered, this, &frmMain::mnupopLookup_Click);
    connect(mnuOptions, &QAction::triggered, this, &frmMain::mnuOptions_Click);
    connect(mnuTimeSlots, &QAction::triggered, this, &frmMain::mnuTimeSlots_Click);
    connect(mnuSettingsFile, &QAction::triggered, this, &frmMain::mnuSettingsFile_Click);
    connect(mnuIntegrate, &QAction::triggered, this, &frmMain::mnuIntegrate_Click);
    connect(mnuUsers, &QAction::triggered, this, &frmMain::mnuUsers_Click);
}

// Creates the central widget's children, the timers and the act::ActEvent object, fills Parts_ and
// Seam_ for code outside the class, and wires the signals; positions are left to LayoutControls.
void frmMain::CreateControls() {
    auto* client = new QWidget(this);
    client->setObjectName("client");
    setCentralWidget(client);

    auto button = [client](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, client);
        b->setObjectName(name);
    };
    msgSched = new grid::FlexGrid(client);
    msgSched->setObjectName("msgSched");
    lblJump = new QLabel("Jump to:", client);
    lblJump->setObjectName("lblJump");
    cboGoTo = new QComboBox(client);
    cboGoTo->setObjectName("cboGoTo");
    button(cmdFilter, "cmdFilter", "Filter...");
    button(cmdPrevious, "cmdPrevious", "<<");
    cmdPrevious->setToolTip("Move backward one week");
    button(cmdNext, "cmdNext", ">>");
    cmdNext->setToolTip("Move forward one week");
    button(chkView[0], "chkView0", "Daily");
    button(chkView[1], "chkView1", "Weekly");
    button(chkAMPM[0], "chkAMPM0", "AM");
    button(chkAMPM[1], "chkAMPM1", "PM");
    // The four buttons are checkable but form no exclusive group here, so checking one does not
    // uncheck its partner by itself.
    for (QPushButton* b : {chkView[0], chkView[1], chkAMPM[0], chkAMPM[1]})
        b->setCheckable(true);
    chkView[1]->setChecked(true); // the weekly view until start-up reads the stored one
    lblYear = new QLabel(client);
    lblYear->setObjectName("lblYear");
    lblYear->setAlignment(Qt::AlignCenter);
    QFont yearFont = lblYear->font();
    yearFont.setBold(true);
    lblYear->setFont(yearFont);
    cboUsers = new QComboBox(client);
    cboUsers->setObjectName("cboUsers");
    // Drawn by resources/make_icons.py and built into the program.
    ilsIcons.Add(QPixmap(":/drag1.gif"));
    ilsIcons.Add(QPixmap(":/drag2.gif"));

    // Interval 0 means no ticks: the timers run only once an interval is given.
    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName("tmrRefresh");
    connect(tmrRefresh, &QTimer::timeout, this, &frmMain::tmrRefresh_Timer);
    // tmr2 is only created here and connected further down; a QTimer does not fire until it is
    // started.
    tmr2 = new QTimer(this);
    tmr2->setObjectName("tmr2");
    ActEvent1 = new act::ActEvent(this);
    ActEvent1->setObjectName("ActEvent1");

    // Parts_ hands the grid, user list, year label and window to free functions such as
    // Refresh_Data, Initialize_Users and Refresh_Colors; it is filled only after the widgets exist
    // and must be before any of those calls.
    Parts_.msgSched = msgSched;
    Parts_.cboUsers = cboUsers;
    Parts_.lblYear = lblYear;
    Parts_.Window = this;
    // Dialogs built with Seam_ can run the window's unload through this hook; Cancel is passed by
    // reference so a value Form_Unload writes reaches the caller.
    Seam_.Unload = [this](std::int16_t& Cancel) { Form_Unload(Cancel); };
    // The icon is read at run time from the program folder, not from the built-in resources;
    // mnuIntegrate_Click passes this same windowIcon() to its dialog.
    setWindowIcon(QIcon(rt::JoinPath(rt::ProgramFolder(), "kalvendo.ico")));

    connect(cmdPrevious, &QPushButton::clicked, this, &frmMain::cmdPrevious_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmMain::cmdNext_Click);
    // A change of a button's state, by the user or by the program, runs its click handler.
    for (std::int16_t i = 0; i < 2; ++i) {
        // These connections come after setChecked(true) above, so that initial check runs no
        // handler; connecting earlier would call chkView_Click(1) during construction.
        connect(chkView[i], &QPushButton::toggled, this, [this, i] { chkView_Click(i); });
        connect(chkAMPM[i], &QPushButton::toggled, this, [this, i] { chkAMPM_Click(i); });
    }
    // activated fires only when the user picks an entry, so the program can fill cboGoTo or change
    // its index without running cboGoTo_Click.
    connect(cboGoTo, &QComboBox::activated, this, &frmMain::cboGoTo_Click);
    cboGoTo->installEventFilter(this);
    connect(tmr2, &QTimer::timeout, this, &frmMain::tmr2_Timer);
    // The lambdas let the grid's int arguments narrow to the std::int16_t parameters of the
    // handlers.
    connect(msgSched, &grid::FlexGrid::MouseDown, this,
            [this](int button, int shift, float x, float y) { msgSched_MouseDown(button, shift, x, y); });
    connect(msgSched, &grid::FlexGrid::DragOver, this,
            [this](QWidget* source, float x, float y, int state) { msgSched_DragOver(source, x, y, state); });
    connect(msgSched, &grid::FlexGrid::DragDrop, this, &frmMain::msgSched_DragDrop);
    connect(msgSched, &grid::FlexGrid::DblClick, this, &frmMain::msgSched_DblClick);
    connect(ActEvent1, &act::ActEvent::OnActUserWantsToClose, this,
            &frmMain::ActEvent1_OnActUserWantsToClose);
    connect(ActEvent1, &act::ActEvent::OnDatabaseClose, this, &frmMain::ActEvent1_OnDatabaseClose);
}

// The row of controls above the grid; the grid and the year label follow the window's size.
void frmMain::LayoutControls() {
    // Each control is centred in a band 26 pixels high starting at y = 6: a widget whose hint is
    // 22 high gets y = 6 + (26 - 22) / 2 = 8.
    constexpr int top = 6, gap = 6;
    int x = 8;
    auto place = [&](QWidget* w, int width) {
        const int h = w->sizeHint().height();
        w->setGeometry(x, top + (26 - h) / 2, width, h);
        // x moves past the widget and one gap; the extra x += gap lines below widen the space
        // between groups to 12 pixels.
        x += width + gap;
    };
    place(lblJump, lblJump->sizeHint().width());
    place(cboGoTo, 170);
    place(cmdFilter, 70);
    x += gap;
    place(cmdPrevious, 36);
    place(cmdNext, 36);
    x += gap;
    place(chkView[0], 60);
    place(chkView[1], 60);
    x += gap;
    place(chkAMPM[0], 40);
    place(chkAMPM[1], 40);
    x += gap;
    place(cboUsers, 150);
    const QWidget* client = centralWidget();
    // The grid keeps its own size and is only centred: a 1000-wide client and an 800-wide grid
    // give gridX = 100, and a grid wider than the client is clamped to x = 0.
    const int gridX = std::max(0, (client->width() - msgSched->width()) / 2);
    // The year label spans the grid's width at y = 36; the grid starts at y = 60, four pixels
    // under the label's bottom at 56.
    lblYear->setGeometry(gridX, top + 30, msgSched->width(), 20);
    msgSched->move(gridX, top + 54);
}
