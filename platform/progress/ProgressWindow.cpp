/*
 * Shows an export's progress by reading the registry store's section on a timer. The constructor
 * builds the label, bar and Cancel button, then starts a timer that runs Poll every PollMs, plus
 * one immediate Poll. Poll, the Cancel button and a stale "Progress" each finish through End,
 * which sets ended_ so that later polls and clicks return at once, stops the timer, closes the
 * window and emits Ended.
 */
#include "ProgressWindow.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/ErrorBox.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace progress {

ProgressWindow::ProgressWindow(int StaleMs, int PollMs, QWidget* parent)
    : QWidget(parent), staleMs_(StaleMs) {
    setWindowTitle(rt::App().title);
    lblStatus = new QLabel(tr("Exporting the schedule to the workbook..."), this);
    prgExport = new QProgressBar(this);
    prgExport->setRange(0, 100);
    prgExport->setValue(0);
    cmdCancel = new QPushButton(tr("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(prgExport);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    connect(cmdCancel, &QPushButton::clicked, this, &ProgressWindow::cmdCancel_Click);

    sinceChange_.start();
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &ProgressWindow::Poll);
    timer_->start(PollMs);
    // The zero-delay Poll reads the section as soon as the event loop runs, so a finished export
    // shows without waiting a full PollMs.
    QTimer::singleShot(0, this, &ProgressWindow::Poll);
}

QString ProgressWindow::SectionPath() {
    return QStringLiteral("Software\\%1\\%2\\Exporting").arg(reg::ProgramSettingsArea(), rt::App().title);
}

void ProgressWindow::Poll() {
    if (ended_) return;
    // "End" is read before "Progress", so a finished export shows 100 even when its last
    // "Progress" was lower; a missing value reads as "" and never matches.
    if (reg::GetValue(SectionPath(), "End").value_or(QString()) == QLatin1String("1")) {
        prgExport->setValue(100);
        End(Ending::Finished);
        return;
    }
    const QString progress = reg::GetValue(SectionPath(), "Progress").value_or(QString());
    if (progress != lastProgress_) {
        lastProgress_ = progress;
        sinceChange_.restart();
        // For example "42,7" reads as 42.7 and shows 42, "150" shows 100 and "-3" shows 0; text
        // that is no number leaves the bar unchanged but still restarts the stale clock.
        bool ok = false;
        // The exporter writes the system's number form; a decimal comma reads as well.
        const double percent = QString(progress).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        // "nan" reads as a number but is no progress: the bar stays as it was.
        if (ok && !std::isnan(percent))
            prgExport->setValue(static_cast<int>(std::clamp(std::floor(percent), 0.0, 100.0)));
    } else if (sinceChange_.elapsed() >= staleMs_) {
        // With the defaults, a "Progress" text that stays the same for 15000 ms (about 75 polls at
        // 200 ms) ends as Abandoned; a missing value stays "" and counts the same way.
        End(Ending::Abandoned);
    }
}

void ProgressWindow::cmdCancel_Click() {
    if (ended_) return;
    // The window ends as Cancelled whatever SetValue returns.
    reg::SetValue(SectionPath(), "Stopped", QStringLiteral("1"));
    End(Ending::Cancelled);
}

void ProgressWindow::End(Ending how) {
    ended_ = true;
    timer_->stop();
    close();
    emit Ended(how);
}

} // namespace progress
