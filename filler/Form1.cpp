#include "Form1.h"
#include "HandOver.h"
#include "Plan.h"
#include "modEnum.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/KeySender.h"
#include "platform/desktop/Pause.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/RuntimeError.h"
#include <QDeadlineTimer>
#include <QListWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr int kFirstWaitMs = 500; // for ACT! to open its dialog
constexpr int kSearchRetryMs = 50;
constexpr int kPauseAfterKeysMs = 0; // Wait(0): 10 ms after every string
constexpr int kLineStep = 20;

const rt::ErrorSite kSite{"Form1", "Sub", "Form_Load"};

} // namespace

Form1::Form1() {
    setWindowTitle(QStringLiteral("Form1"));
    lst1 = new QListWidget(this);
    lst1->setObjectName(QStringLiteral("lst1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lst1);
}

void Form1::Wait(int ms) {
    desk::DoEvents();
    desk::Sleep(ms == 0 ? 10 : ms);
}

void Form1::Form_Load() {
    bool ignoreErrors = false;
    try {
        line_ = 1000;
        line_ = 1020;
        Wait(kFirstWaitMs);

        line_ = 1040;
        desk::Desktop desktop;
        modEnum windows(desktop);
        // The dialog may take longer than the first pause on a busy machine; keep looking a
        // while, and type nothing at all rather than into whatever window is active.
        desk::WindowId dialog = 0;
        const QDeadlineTimer deadline(kDialogSearchMs);
        for (;;) {
            windows.FindActFrame();
            dialog = windows.FindScheduleDialog();
            if (dialog || deadline.hasExpired()) break;
            Wait(kSearchRetryMs);
        }

        line_ = 1060;
        const bool inFront = dialog && desktop.Foreground(dialog);

        line_ = 100;
        const Plan::Keys plan =
            Plan::PlanKeys(HandOver::Read, [&windows] { return windows.IsForFieldVisible(); });
        line_ = 120;
        if (inFront && !plan.steps.empty()) {
            desk::KeySender keys(desktop);
            for (const Plan::KeyStep& step : plan.steps) {
                line_ = step.line;
                keys.Send(step.keys);
                line_ = step.line + kLineStep;
                Wait(kPauseAfterKeysMs);
            }
            // The sender gives its spare keycodes back when it goes, after this block.
        }

        line_ = 2160;
        ignoreErrors = !plan.recurring;
        if (!HandOver::Delete() && plan.recurring) rt::Raise(rt::errInvalidCall);

        line_ = 2180;
        close();
    } catch (...) {
        if (ignoreErrors) {
            close();
            return;
        }
        rt::ErrorBoxOptions box;
        box.withVersion = false;
        box.withIcon = false;
        box.title = QStringLiteral("Tolvik error");
        rt::ReportError(kSite, line_, box);
        // Nothing is left to do once the box is closed: end rather than leave a window open.
        close();
    }
}
