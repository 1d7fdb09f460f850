// Start-up: the checks, the settings, the ACT! connection and the first grid; the first
// activation and the grid following the window's size.
#include "frmMain.h"
#include "mainwindow/JumpTo.h"
#include "mainwindow/frmMainShared.h"
#include "mainwindow/modResizeComboDropdownHeight.h"
#include "platform/act/app/ActEvent.h"
#include "platform/act/app/AppObject.h"
#include "platform/grid/FlexGrid.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/FileSave.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Shell.h"
#include "schedule/ActConnection.h"
#include "schedule/ScheduleState.h"
#include "schedule/Startup.h"
#include "settings/SettingsKeys.h"
#include "settings/StoredValueCheck.h"
#include "settings/SupportAddress.h"
#include "settings/modFolderFileExists.h"
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

using namespace frmMainShared;

void frmMain::Form_Load() {
    const rt::UserAction action; // start-up is one action: a box it meets again is not repeated
    SettingsKeys::ForgetReportedValues();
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

        // A stored value that cannot be used shows its message while reading, which lets
        // ACT!'s events in as any box does.
        line = 60;
        Startup::ReadFieldSettings();
        if (unloadedMeanwhile()) return;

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
        if (unloadedMeanwhile()) return;
        if (gNbDays == 1) {
            chkView[0]->setChecked(true);
            chkView[1]->setChecked(false);
        }
        viewApplied_ = true;

        line = 120;
        rt::UserFile(QStringLiteral("holidays.dat"));
        Startup::ReadHolidays(rt::UserFolder());
        if (unloadedMeanwhile()) return;

        line = 130;
        Startup::ReadGridSettings();
        if (unloadedMeanwhile()) return;

        // Steps 180 to 200.
        const bool loaded = Startup::FirstLoad(Parts_, rt::Now(), line, [&](int step) {
            if (step == 180) gridBuilt_ = true;
            return !unloadedMeanwhile();
        });
        if (!loaded) return;

        line = 210;
        Startup::ReadAutoRefresh();
        if (unloadedMeanwhile()) return;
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
        if (unloadedMeanwhile()) return;

        line = 250;
        show();
        FitIntoScreen(); // again, with the frame the window has now where the platform tells it
        // A window manager frames the window later; its frame is fitted then.
        fitWhenFramed_ = frameGeometry() == geometry();
        raise();
        activateWindow();
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Form_Load"}, line);
    }
}

namespace {
// Why ACT! refused the database it was asked to open (the file and the reason), for the
// message that asks for one; nothing when it refused none or does not run.
QString ActsOpenProblem() {
    try {
        const QString problem = act::AppObject().GetOpenProblem();
        return problem.isEmpty() ? QString() : QStringLiteral("\n\n") + problem;
    } catch (...) {
        return {};
    }
}
} // namespace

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
        rt::MsgBox("Please open an ACT database prior to running " + title + "!" + ActsOpenProblem(),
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
    const QString defaultFile = title + ".ini";
    QString path = SettingsKeys::Read(SettingsKeys::SettingsFile);
    if (path.isEmpty()) {
        path = rt::UserFile(defaultFile);
    } else if (!modFolderFileExists::FileExists(path) || QFileInfo(path).isDir()) {
        rt::MsgBox("The program's settings file has been deleted or moved or is unaccessible.\n"
                   "A new settings file will be created in the folder " +
                       QDir::toNativeSeparators(rt::UserFolder()),
                   rt::vbOKOnly | rt::vbCritical, title);
        path = rt::UserFile(defaultFile);
    }
    gSettingsFile = path;
    // What saves killed part-way left beside it.
    rt::RemoveStaleTempFiles(path);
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
    FitIntoScreen();
}

// A placement stored on a larger screen comes back inside this one's free area, shrunk where it
// is larger, so that the close box and the scroll bars stay within reach.
void frmMain::FitIntoScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || isMaximized() || isMinimized()) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry(), inner = geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    const QSize size = inner.size().boundedTo(area.marginsRemoved(margins).size());
    QRect fitted(frame.topLeft(), size.grownBy(margins));
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.left() + area.width() - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.top() + area.height() - fitted.height()));
    if (fitted == frame) return;
    resize(size);
    move(fitted.topLeft());
    fittedPlacement_ = Placement();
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
