#pragma once
// "Holiday Description": asks for the description of a new holiday. OK with text hands it back
// through Descr; OK with an empty box beeps; Cancel leaves Descr alone.
#include "dialogs/SettingsDialog.h"

class QLabel;
class QLineEdit;

class frmDescr : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmDescr(QString& Descr);

    QLabel* lblDescr = nullptr;
    QLineEdit* txtDescr = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QString& Descr_;
};
