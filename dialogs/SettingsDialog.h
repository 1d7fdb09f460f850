#pragma once
// What every settings dialog shares: it is modal and owned by no window; its "&OK" button is the
// default button (Enter) and its "&Cancel" button the cancel button: Esc clicks it, so that the
// Cancel handler runs as for a click. The window's close box closes the dialog without either.
#include <QDialog>

class QBoxLayout;
class QPushButton;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    SettingsDialog(const char* objectName, const QString& caption);
    // The two buttons side by side at the right, to be put last in the dialog's layout (tab
    // order follows the order in which the controls are made).
    QBoxLayout* MakeButtonRow();
    void keyPressEvent(QKeyEvent* e) override;
};
