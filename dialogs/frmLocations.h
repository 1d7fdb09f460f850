#pragma once
// "Settings File": where the settings file is to be found, kept in the registry store. The
// program goes on with the file it opened at start-up; the next start reads the stored path.
#include "dialogs/SettingsDialog.h"

class QLabel;
class QLineEdit;

class frmLocations : public SettingsDialog {
    Q_OBJECT
public:
    frmLocations();

    QLabel* Label1 = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowse = nullptr;

    void Form_Activate();
    void cmdBrowse_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // The text before the path's last separator; error 5 when it has none.
    static QString Extract_Folder(const QString& Path);
    // The text after the last separator; the whole text when it has none.
    static QString Extract_Name(const QString& Path);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString startingPath_;
};
