#include "frmMain.h"
#include "dialogs/frmMiniCalendar.h"
#include "mainwindow/JumpTo.h"
#include "mainwindow/modResizeComboDropdownHeight.h"
#include "platform/act/app/ActBus.h"
#include "platform/act/app/ActEvent.h"
#include "platform/grid/FlexGrid.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Hourglass.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Shell.h"
#include "schedule/ActConnection.h"
#include "schedule/ActivityLoading.h"
#include "schedule/Colors.h"
#include "schedule/GridLayout.h"
#include "schedule/ScheduleState.h"
#include "schedule/Startup.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/modColorOffSlot.h"
#include "schedule/modRefresh.h"
#include "settings/SettingsKeys.h"
#include "settings/SupportAddress.h"
#include "settings/modFolderFileExists.h"
#include "settings/modLocaleINfo.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <optional>

namespace {

const char* const kModule = "frmMain";

int Tpx() {
    return grid::FlexGrid::TwipsPerPixelX();
}
int Tpy() {
    return grid::FlexGrid::TwipsPerPixelY();
}

// The window's design size: a client area of 10680 by 6600 twips under the menu bar.
constexpr int kDesignWidth = 10680;
constexpr int kDesignHeight = 6600;

QPixmap DrawDragIcon() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(QColor(255, 255, 224));
    g.drawRect(QRectF(8.5, 10.5, 20, 14));
    g.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    g.drawLine(QPointF(11, 15.5), QPointF(26, 15.5));
    g.drawLine(QPointF(11, 19.5), QPointF(22, 19.5));
    // The arrow of the pointer at the top left.
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(Qt::white);
    const QPointF arrow[] = {{1, 1}, {1, 12}, {4, 9}, {7, 14}, {9, 13}, {6, 8}, {10, 8}};
    g.drawPolygon(arrow, 7);
    return p;
}

QPixmap DrawNoDropIcon() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(200, 0, 0), 3));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRectF(5, 5, 22, 22));
    g.drawLine(QPointF(9, 23), QPointF(23, 9));
    return p;
}

} // namespace

QPixmap ImageList::ListImages(int index) const {
    rt::CheckIndex(index, 1, Count());
    return images_[std::size_t(index - 1)];
}

// ---------------------------------------------------------------------------------------------
// Construction: the controls and menus of the window as it stands before start-up.

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");
    setWindowTitle(rt::App().title);
    CreateMenus();
    CreateControls();
    ConnectDialogMenus();
    // The design size: the client area under the menu bar.
    resize(kDesignWidth / Tpx(), kDesignHeight / Tpy() + menuBar()->sizeHint().height());
    LayoutControls();
}

frmMain::~frmMain() = default;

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
    mnuPopup->addSeparator();
    mnupopSchedule = mnuPopup->addMenu("Schedule");
    mnupopSchedule->setObjectName("mnupopSchedule");
    item(mnupopSchedule, mnupopCall, "mnupopCall", "Call");
    item(mnupopSchedule, mnupopMeeting, "mnupopMeeting", "Meeting");
    item(mnupopSchedule, mnupopTodo, "mnupopTodo", "To-do");
    item(mnuPopup, mnupopReschedule, "mnupopReschedule", "Reschedule Activity...");
    item(mnuPopup, mnuPopRecurring, "mnuPopRecurring", "Edit Recurring Settings...");
    item(mnuPopup, mnupopDetails, "mnupopDetails", "View/Edit Activity Details...");
    item(mnuPopup, mnupopSend, "mnupopSend", "Send Activity...");
    mnuPopup->addSeparator();
    item(mnuPopup, mnupopClear, "mnupopClear", "Clear Activity...");
    mnuPopup->addSeparator();
    item(mnuPopup, mnupopGoto, "mnupopGoto", "Create Lookup (This cell)");
    item(mnuPopup, mnupopLookup, "mnupopLookup", "Create Lookup");

    connect(mnuRefresh, &QAction::triggered, this, &frmMain::mnuRefresh_Click);
    connect(mnuFullRefresh, &QAction::triggered, this, &frmMain::mnuFullRefresh_Click);
    connect(mnuExit, &QAction::triggered, this, &frmMain::mnuExit_Click);
    connect(mnuResetRowHeight, &QAction::triggered, this, &frmMain::mnuResetRowHeight_Click);
    connect(mnuResetColumnWidth, &QAction::triggered, this, &frmMain::mnuResetColumnWidth_Click);
    connect(mnuPageSetup, &QAction::triggered, this, &frmMain::mnuPageSetup_Click);
    connect(mnuPrint, &QAction::triggered, this, &frmMain::mnuPrint_Click);
}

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
    ilsIcons.Add(DrawDragIcon());
    ilsIcons.Add(DrawNoDropIcon());

    // Interval 0 means no ticks: the timers run only once an interval is given.
    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName("tmrRefresh");
    tmr2 = new QTimer(this);
    tmr2->setObjectName("tmr2");
    ActEvent1 = new act::ActEvent(this);
    ActEvent1->setObjectName("ActEvent1");

    Parts_.msgSched = msgSched;
    Parts_.cboUsers = cboUsers;
    Parts_.lblYear = lblYear;
    Parts_.Window = this;
    Seam_.Unload = [this](std::int16_t& Cancel) { Form_Unload(Cancel); };

    connect(cmdPrevious, &QPushButton::clicked, this, &frmMain::cmdPrevious_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmMain::cmdNext_Click);
    // A change of a button's state, by the user or by the program, runs its click handler.
    for (std::int16_t i = 0; i < 2; ++i) {
        connect(chkView[i], &QPushButton::toggled, this, [this, i] { chkView_Click(i); });
        connect(chkAMPM[i], &QPushButton::toggled, this, [this, i] { chkAMPM_Click(i); });
    }
    connect(cboGoTo, &QComboBox::activated, this, &frmMain::cboGoTo_Click);
    cboGoTo->installEventFilter(this);
    connect(tmr2, &QTimer::timeout, this, &frmMain::tmr2_Timer);
    connect(ActEvent1, &act::ActEvent::OnActUserWantsToClose, this,
            &frmMain::ActEvent1_OnActUserWantsToClose);
    connect(ActEvent1, &act::ActEvent::OnDatabaseClose, this, &frmMain::ActEvent1_OnDatabaseClose);
}

// The row of controls above the grid; the grid and the year label follow the window's size.
void frmMain::LayoutControls() {
    constexpr int top = 6, gap = 6;
    int x = 8;
    auto place = [&](QWidget* w, int width) {
        const int h = w->sizeHint().height();
        w->setGeometry(x, top + (26 - h) / 2, width, h);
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
    const int gridX = std::max(0, (client->width() - msgSched->width()) / 2);
    lblYear->setGeometry(gridX, top + 30, msgSched->width(), 20);
    msgSched->move(gridX, top + 54);
}

// ---------------------------------------------------------------------------------------------
// The window's placement in twips, as the registry store keeps it: the position of its frame's
// corner, and the size inside the frame. The frame is the window manager's and unknown until the
// window is shown, so a size with the frame would grow by it at every start.

int frmMain::Left() const {
    return frameGeometry().x() * Tpx();
}
int frmMain::Top() const {
    return frameGeometry().y() * Tpy();
}
int frmMain::Width() const {
    return width() * Tpx();
}
int frmMain::Height() const {
    return height() * Tpy();
}
void frmMain::SetLeft(int twips) {
    move(twips / Tpx(), frameGeometry().y());
}
void frmMain::SetTop(int twips) {
    move(frameGeometry().x(), twips / Tpy());
}
void frmMain::SetWidth(int twips) {
    resize(std::max(1, twips / Tpx()), height());
}
void frmMain::SetHeight(int twips) {
    resize(width(), std::max(1, twips / Tpy()));
}

int frmMain::WindowState() const {
    if (isMinimized()) return 1;
    if (isMaximized()) return 2;
    return 0;
}

void frmMain::SetWindowState(int state) {
    switch (state) {
    case 0:
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    case 1:
        setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        break;
    case 2:
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    default:
        rt::Raise(380, QStringLiteral("Invalid property value"));
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up.

void frmMain::Form_Load() {
    const rt::UserAction action; // start-up is one action: a box it meets again is not repeated
    LoadSupportAddress();
    const QString title = rt::App().title;
    int line = 0;
    try {
        line = 10;
        Parts_.Loading = true;

        line = 20;
        if (!instanceLock_.Acquire()) {
            rt::MsgBox("An instance of this program is already running!", rt::vbOKOnly, title);
            Unload();
            return;
        }

        line = 30;
        if (!AskActReady()) {
            Unload();
            return;
        }

        // Start-up's boxes let ACT!'s events in: one that unloaded the window ends start-up.
        const auto unloadedMeanwhile = [this] { return unloading_ || unloaded_; };
        line = 35;
        WarnIfRegistryUnusable();
        if (unloadedMeanwhile()) return;
        line = 40;
        ReadSettingsFilePath();
        if (unloadedMeanwhile()) return;

        line = 50;
        PriorityNames_ = act::PriorityNames();

        line = 60;
        Startup::ReadFieldSettings();

        line = 90;
        // A deleted or damaged database would only give an empty window: say why and end.
        if (const QString problem = Module1::UnusableOpenDatabase(); !problem.isEmpty()) {
            rt::MsgBox(problem, rt::vbOKOnly | rt::vbCritical, title);
            Unload();
            return;
        }
        Module1::Create_Database();
        if (unloadedMeanwhile()) return;

        line = 100;
        cboGoTo->clear();
        cboGoTo->addItems(JumpTo::Entries());
        modResizeComboDropdownHeight::Resize_Combo(*cboGoTo);

        line = 110;
        Startup::ReadView();
        if (gNbDays == 1) {
            chkView[0]->setChecked(true);
            chkView[1]->setChecked(false);
        }
        viewApplied_ = true;

        line = 120;
        Startup::ReadHolidays(rt::ProgramFolder());
        if (unloadedMeanwhile()) return;

        line = 130;
        Startup::ReadGridSettings();

        // Steps 180 to 200.
        const bool loaded = Startup::FirstLoad(Parts_, rt::Now(), line, [&](int step) {
            if (step == 180) gridBuilt_ = true;
            return !unloadedMeanwhile();
        });
        if (!loaded) return;

        line = 210;
        Startup::ReadAutoRefresh();
        if (gAutoRefreshMs > 0) {
            tmrRefresh->start(60000);
            AutoRefreshElapsed_ = 60000;
        }

        line = 220;
        gLastRefresh = rt::Now();

        line = 240;
        // From here the window's placement is the user's, also when a stored value is unusable.
        placementApplied_ = true;
        ApplyPlacement();

        line = 250;
        show();
        raise();
        activateWindow();
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Form_Load"}, line);
    }
}

// ACT!'s event control must find ACT! answering with a database open; otherwise the user is
// told why the program cannot start.
bool frmMain::AskActReady() {
    if (ActEvent1->evtCheckConnection(0) >= 1) return true;
    const QString title = rt::App().title;
    if (ActEvent1->evtActRunning())
        rt::MsgBox(
            "Unable to communicate with ACT!\nPlease run actreg.exe located in the ACT folder and try again",
            rt::vbOKOnly | rt::vbCritical, title);
    else
        rt::MsgBox("Please open an ACT database prior to running " + title + "!",
                   rt::vbOKOnly | rt::vbExclamation, title);
    return false;
}

// The store fails quietly, so without this the user would lose the placement and view unseen.
void frmMain::WarnIfRegistryUnusable() {
    const QString problem = reg::StoreProblem();
    if (problem.isEmpty()) return;
    rt::MsgBox(QStringLiteral("The window's placement and view cannot be kept: the registry store\n%1\n"
                              "cannot be used (%2).")
                   .arg(reg::StorePath(), problem),
               rt::vbOKOnly | rt::vbExclamation, rt::App().title);
}

void frmMain::ReadSettingsFilePath() {
    const QString title = rt::App().title;
    const QString programFolderFile = rt::JoinPath(rt::ProgramFolder(), title + ".ini");
    QString path = SettingsKeys::Read(SettingsKeys::SettingsFile);
    if (path.isEmpty()) {
        path = programFolderFile;
    } else if (!modFolderFileExists::FileExists(path)) {
        rt::MsgBox("The program's settings file has been deleted or moved or is unaccessible.\n"
                   "A new settings file will be created in the program's folder",
                   rt::vbOKOnly | rt::vbCritical, title);
        path = programFolderFile;
    }
    gSettingsFile = path;
}

void frmMain::ApplyPlacement() {
    using namespace SettingsKeys;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int screenW = screen.width() * Tpx(), screenH = screen.height() * Tpy();
    SetLeft(rt::CLng(ReadOr(SettingsKeys::Left, QString::number((screenW - Width()) / 2))));
    SetTop(rt::CLng(ReadOr(SettingsKeys::Top, QString::number((screenH - Height()) / 2))));
    const std::int32_t w = rt::CLng(ReadOr(SettingsKeys::Width, QString::number(screenW / 2)));
    const std::int32_t h = rt::CLng(ReadOr(SettingsKeys::Height, QString::number(screenH / 2)));
    if (w > 2000 && h > 3600) {
        SetWidth(w);
        SetHeight(h);
    }
}

void frmMain::Form_Activate() {
    int line = 0;
    try {
        line = 10;
        if (Parts_.Loading) {
            windowStateApplied_ = true;
            SetWindowState(rt::CInt(SettingsKeys::Read(SettingsKeys::WindowState)));
        }
        line = 20;
        Parts_.Loading = false;
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Form_Activate"}, line);
    }
}

void frmMain::Form_Resize() {
    int line = 0;
    try {
        line = 10;
        if (isMinimized()) return;
        line = 20;
        // A window made smaller than the margins leaves the grid empty rather than failing.
        msgSched->SetWidth(std::max(0, Width() - 1000));
        lblYear->resize(msgSched->width(), lblYear->height());
        msgSched->SetHeight(std::max(0, Height() - 1800));
        LayoutControls();
        line = 30;
        // While loading nothing more; afterwards the column widths stay as they are.
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Form_Resize"}, line);
    }
}

// ---------------------------------------------------------------------------------------------
// Shutdown.

void frmMain::Unload() {
    if (unloading_ || unloaded_) return;
    std::int16_t cancel = 0;
    Form_Unload(cancel);
    unloaded_ = true;
    hide();
    emit ProgramEnds();
}

void frmMain::Form_Unload(std::int16_t& /*Cancel*/) {
    unloading_ = true;
    // Steps 1 to 3: the row heights, placement and view, each only once start-up applied it. A
    // failure here ends the unload.
    int line = 0;
    try {
        line = 10;
        using namespace SettingsKeys;
        if (gridBuilt_) {
            for (int i = 0; i <= 150; ++i)
                Delete(RowHeight, QString::number(i));
            line = 20;
            const QString view = gNbDays == 1 ? "Daily" : "Weekly";
            for (int r = 0; r < msgSched->Rows(); ++r)
                Write(RowHeight, QString::number(msgSched->RowHeight(r)), view + QString::number(r));
        }
        line = 30;
        if (windowStateApplied_) Write(SettingsKeys::WindowState, QString::number(WindowState()));
        if (placementApplied_) {
            Write(SettingsKeys::Left, QString::number(Left()));
            Write(SettingsKeys::Top, QString::number(Top()));
            Write(SettingsKeys::Width, QString::number(Width()));
            Write(SettingsKeys::Height, QString::number(Height()));
        }
        if (viewApplied_) Write(WeeklyView, gNbDays == 7 ? "1" : "0");
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Form_Unload"}, line);
        return;
    }
    // Steps 4 to 6 skip every failure: an ACT! object may never have been opened.
    QString databaseFile;
    if (gRestartAct) {
        try {
            databaseFile = RestartCloseAct();
        } catch (...) {
        }
    }
    ReleaseAct();
    if (gRestartAct) {
        try {
            ReopenAct(databaseFile);
        } catch (...) {
        }
        hide();
        exitTicks_ = 0;
        tmr2->start(1000);
    }
}

// ACT! is told to exit; the database it had open is the one to start it again with.
QString frmMain::RestartCloseAct() {
    act::AppObject& app = rt::Deref(gActApp);
    const QString databaseFile = app.GetOpenDBName();
    app.Command(act::actCmdExit);
    return databaseFile;
}

void frmMain::ReleaseAct() {
    gActApp.reset();
    try {
        if (gActDb) gActDb->Close();
    } catch (...) {
    }
}

// The database file opened with its program, the stand-in ACT! of the program folder, which
// thereby starts again with it.
void frmMain::ReopenAct(const QString& databaseFile) {
    if (databaseFile.isEmpty()) return;
    rt::StartProgram("actsim", {databaseFile});
}

void frmMain::tmr2_Timer() {
    int line = 0;
    try {
        line = 10;
        ++exitTicks_;
        line = 20;
        if (exitTicks_ >= 2) {
            tmr2->stop();
            unloaded_ = true;
            emit ProgramEnds();
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "tmr2_Timer"}, line);
    }
}

void frmMain::closeEvent(QCloseEvent* e) {
    // Closing the window is its unload; a window already on its way out just goes.
    Unload();
    e->accept();
}

void frmMain::ActEvent1_OnActUserWantsToClose() {
    int line = 0;
    try {
        line = 10;
        ActEvent1->evtRelease();
        line = 20;
        // A pending restart closes ACT! itself and ends the program through tmr2.
        if (!gRestartAct) Unload();
    } catch (...) {
        rt::ReportError({kModule, "Sub", "ActEvent1_OnActUserWantsToClose"}, line);
    }
}

void frmMain::ActEvent1_OnDatabaseClose() {
    int line = 0;
    try {
        line = 10;
        ActEvent1->evtRelease();
        line = 20;
        Unload();
    } catch (...) {
        rt::ReportError({kModule, "Sub", "ActEvent1_OnDatabaseClose"}, line);
    }
}

// ---------------------------------------------------------------------------------------------
// Window events.

bool frmMain::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QMainWindow::event(e);
}

void frmMain::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) Form_Resize();
}

void frmMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    Form_Resize();
}

bool frmMain::eventFilter(QObject* watched, QEvent* e) {
    if (watched == cboGoTo && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            std::int16_t keyAscii = 13;
            cboGoTo_KeyPress(keyAscii);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------
// Navigation.

void frmMain::ShowYear(rt::DateTime d) {
    lblYear->setText(QString::number(rt::Year(d)));
}

void frmMain::cmdPrevious_Click() {
    MoveByPeriod(-1, "cmdPrevious_Click");
}

void frmMain::cmdNext_Click() {
    MoveByPeriod(1, "cmdNext_Click");
}

// The body of both arrow buttons; the error box names the button's handler.
void frmMain::MoveByPeriod(int Direction, const char* Procedure) {
    int line = 0;
    try {
        line = 10;
        rt::Hourglass hourglass;
        line = 20;
        msgSched->SetFocus();
        line = 30;
        cboGoTo->setCurrentIndex(0);
        cboGoTo_Click();
        line = 40;
        Move_Start(static_cast<std::int16_t>(Direction * gNbDays));
    } catch (...) {
        rt::ReportError({kModule, "Sub", Procedure}, line);
    }
}

// Shifts the period without rebuilding the grid's shape.
void frmMain::Move_Start(std::int16_t Days) {
    int line = 0;
    try {
        line = 10;
        grid::WindowUpdateLock lock(this);
        line = 20;
        Remove_Holidays(Parts_);
        line = 30;
        gFirstDate = gFirstDate + Days;
        line = 40;
        // The daily view skips a day off in the direction of the move; the weekly view shows it.
        if (Days == 1 || Days == -1) gFirstDate = GetNextNotHiddenDay(gFirstDate, Days == -1);
        line = 50;
        gLastDate = gFirstDate + (gNbDays - 1);
        line = 60;
        ShowYear(gFirstDate);
        line = 70;
        Write_ColTitles(Parts_);
        Insert_Holidays(Parts_);
        modColorOffSlot::Color_offSlots(this, *msgSched, true);
        line = 80;
        Refresh_Data(Parts_);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Move_Start"}, line);
    }
}

void frmMain::chkView_Click(std::int16_t Index) {
    if (Parts_.Loading) return;
    int line = 0;
    try {
        line = 10;
        if (Index == 0 && chkView[0]->isChecked()) {
            line = 20;
            msgSched->SetFocus();
            chkView[1]->setChecked(false);
            rt::Hourglass hourglass;
            repaint();
            line = 30;
            gNbDays = 1;
            const rt::DateTime D = rt::Deref(gCurrentCell).DateDay();
            gFirstDate = GetNextNotHiddenDay(D, false);
            gLastDate = gFirstDate;
            ShowYear(gFirstDate);
            line = 40;
            Setup_Calendar(Parts_, gFirstDate, gLastDate);
            Refresh_Data(Parts_);
            line = 50;
            msgSched->SetRow(1);
            msgSched->SetCol(gFirstDayCol);
            gCurrentCell = gCells.Ref(1, gFirstDayCol);
        }
        line = 60;
        if (Index == 1 && chkView[1]->isChecked()) {
            line = 70;
            msgSched->SetFocus();
            chkView[0]->setChecked(false);
            rt::Hourglass hourglass;
            repaint();
            line = 80;
            gNbDays = 7;
            Initialize_Dates(Parts_, rt::Deref(gCurrentCell).DateDay());
            line = 90;
            Setup_Calendar(Parts_, gFirstDate, gLastDate);
            Refresh_Data(Parts_);
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "chkView_Click"}, line);
    }
}

void frmMain::Switch_View(std::int16_t Col) {
    int line = 0;
    try {
        line = 10;
        gCurrentCell = gCells.Ref(1, Col);
        line = 20;
        // Each change of a button runs its click handler, which switches the view.
        if (!chkView[0]->isChecked()) {
            chkView[0]->setChecked(true);
            chkView[1]->setChecked(false);
        } else {
            chkView[0]->setChecked(false);
            chkView[1]->setChecked(true);
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Switch_View"}, line);
    }
}

void frmMain::chkAMPM_Click(std::int16_t Index) {
    int line = 0;
    try {
        line = 10;
        if (Index == 0 && chkAMPM[0]->isChecked()) {
            msgSched->SetFocus();
            msgSched->SetTopRow(1);
            chkAMPM[1]->setChecked(false);
        }
        line = 20;
        if (Index == 1 && chkAMPM[1]->isChecked()) {
            msgSched->SetFocus();
            msgSched->SetTopRow(Parts_.PMRow);
            chkAMPM[0]->setChecked(false);
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "chkAMPM_Click"}, line);
    }
}

void frmMain::cboGoTo_KeyPress(std::int16_t& KeyAscii) {
    int line = 0;
    try {
        line = 10;
        if (KeyAscii == 13) cboGoTo_Click();
    } catch (...) {
        rt::ReportError({kModule, "Sub", "cboGoTo_KeyPress"}, line);
    }
}

void frmMain::cboGoTo_Click() {
    if (Parts_.Loading) return;
    int line = 0;
    try {
        line = 10;
        const QString entry = cboGoTo->currentText();
        if (entry.isEmpty()) return;
        line = 20;
        Parts_.KeepCellDims = true;
        std::optional<rt::Hourglass> hourglass(std::in_place);
        repaint();
        line = 30;
        const rt::DateTime T = rt::Today();
        // The mini calendar opens on the target of the previous jump, or on today.
        Seam_.MiniCalDate = Seam_.GoToDate != rt::DateTime() ? Seam_.GoToDate : T;
        Seam_.GoToDate = T;
        line = 40;
        if (entry == JumpTo::kPickADate) {
            // The hourglass is the main window's: the mini calendar is picked with the arrow.
            hourglass.reset();
            frmMiniCalendar calendar(Seam_);
            calendar.exec();
            if (Seam_.MiniCalCancelled) {
                Parts_.KeepCellDims = false;
                return;
            }
            hourglass.emplace();
        } else {
            if (entry == JumpTo::kToday) Initialize_Dates(Parts_, rt::Now());
            const std::optional<rt::DateTime> target = JumpTo::TargetDate(entry, T);
            if (!target) rt::Raise(rt::errInvalidCall);
            Seam_.GoToDate = *target;
        }
        line = 50;
        gFirstDate =
            gNbDays == 7 ? GetFirstDayOf(Seam_.GoToDate) : GetNextNotHiddenDay(Seam_.GoToDate, false);
        line = 60;
        ShowYear(Seam_.GoToDate);
        line = 70;
        if (entry != JumpTo::kToday) gLastDate = gFirstDate + (gNbDays - 1);
        line = 80;
        Setup_Calendar(Parts_, gFirstDate, gLastDate);
        Refresh_Data(Parts_);
        line = 90;
        Parts_.KeepCellDims = false;
    } catch (...) {
        rt::ReportError({kModule, "Sub", "cboGoTo_Click"}, line);
    }
}

rt::DateTime frmMain::GetFirstDayOf(rt::DateTime D) const {
    return WeekStart(D);
}

// ---------------------------------------------------------------------------------------------
// Menu commands.

void frmMain::mnuRefresh_Click() {
    int line = 0;
    try {
        line = 10;
        modRefresh::Add_New(Parts_, gLastRefresh);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnuRefresh_Click"}, line);
    }
}

void frmMain::mnuFullRefresh_Click() {
    int line = 0;
    try {
        line = 10;
        Refresh_Data(Parts_);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnuFullRefresh_Click"}, line);
    }
}

void frmMain::mnuExit_Click() {
    int line = 0;
    try {
        line = 10;
        Unload();
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnuExit_Click"}, line);
    }
}

void frmMain::mnuResetRowHeight_Click() {
    int line = 0;
    try {
        line = 10;
        const std::int32_t height =
            rt::CLng(SettingsKeys::ReadOr(SettingsKeys::StdRowHeight, QString::number(gStdRowHeight)));
        line = 20;
        msgSched->SetRowHeight(msgSched->Row(), height);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnuResetRowHeight_Click"}, line);
    }
}

void frmMain::mnuResetColumnWidth_Click() {
    int line = 0;
    try {
        line = 10;
        for (int c = gFirstDayCol; c < msgSched->Cols(); ++c) {
            line = 20;
            const int d = rt::Weekday(DayOfCol(c));
            // Days off keep their width (0 while they are hidden).
            if (SettingsKeys::Read(SettingsKeys::DaysOff, d) == QLatin1String("0")) {
                line = 30;
                msgSched->SetColWidth(c, rt::CLng(SettingsKeys::ReadOr(SettingsKeys::StdColWidth,
                                                                       QString::number(gStdColWidth))));
            }
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnuResetColumnWidth_Click"}, line);
    }
}
