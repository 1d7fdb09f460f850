#pragma once
// The export's progress window: shows the percentage that the exporting Kalvendo writes into the
// registry store (section "Exporting", value "Progress"), asks it to stop with "Stopped" = "1",
// and ends when "End" is "1", after a cancel, or when "Progress" has not changed for a while
// (an export that failed writes no "End").
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace progress {

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    enum class Ending { Finished, Cancelled, Abandoned };

    // StaleMs: how long "Progress" may stay the same before the export counts as abandoned.
    explicit ProgressWindow(int StaleMs = 15000, int PollMs = 200, QWidget* parent = nullptr);

    // The registry key of the hand-over.
    static QString SectionPath();

    QLabel* lblStatus = nullptr;
    QProgressBar* prgExport = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Reads the section once and acts on it; the timer calls it.
    void Poll();

signals:
    void Ended(progress::ProgressWindow::Ending how);

private:
    void cmdCancel_Click();
    void End(Ending how);

    QTimer* timer_ = nullptr;
    QElapsedTimer sinceChange_;
    QString lastProgress_;
    int staleMs_;
    bool ended_ = false;
};

} // namespace progress
