/*
 * Builds the "Default Activity" dialog, fills its two lists and its text box from the ActyType,
 * ActyPriority and ActyRegarding settings, and on OK writes them back in one section write. Each
 * list is stored as the first letter of its shown entry. A control is marked loaded only after its
 * own fill succeeds, so OK writes loaded or user-changed controls and keeps the stored value for
 * the rest.
 */
#include "dialogs/frmActivitySetting.h"
#include "platform/runtime/ErrorBox.h"
#include "settings/SectionWrite.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kForm = "frmActivitySetting";

// The list position of a stored letter among the entries' first letters; -1 (nothing shown) for
// any other value, a lower-case letter included.
int PositionOf(const QString& stored, const char* letters) {
    // Stored "M" is found at 1 in "CMT" and selects Meeting; "CM" is not one character and gives
    // -1.
    return stored.size() == 1 ? int(QString::fromLatin1(letters).indexOf(stored)) : -1;
}

// The first character of the list's text; "" when it shows no entry.
QString FirstLetter(const QComboBox& list) {
    return list.currentText().left(1);
}

} // namespace

frmActivitySetting::frmActivitySetting() : SettingsDialog(kForm, QStringLiteral("Default Activity")) {
    auto* layout = new QVBoxLayout(this);
    fraChoose =
        new QGroupBox(QStringLiteral("Default settings for the activities created by the program:"), this);
    fraChoose->setObjectName("fraChoose");
    auto* grid = new QGridLayout(fraChoose);
    // Puts the label in column 0 and the field in column 1 of row r, with the label as the field's
    // buddy; column 1 takes the spare width.
    auto row = [&](QLabel*& label, const char* labelName, const QString& caption, QWidget* field, int r) {
        label = new QLabel(caption, fraChoose);
        label->setObjectName(labelName);
        label->setBuddy(field);
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
    };
    cboType = new QComboBox(fraChoose);
    cboType->setObjectName("cboType");
    row(lblType, "lblType", QStringLiteral("Type:"), cboType, 0);
    cboPriority = new QComboBox(fraChoose);
    cboPriority->setObjectName("cboPriority");
    row(lblPriority, "lblPriority", QStringLiteral("Priority:"), cboPriority, 1);
    txtRegarding = new QLineEdit(fraChoose);
    txtRegarding->setObjectName("txtRegarding");
    txtRegarding->setMinimumWidth(260);
    row(lblRegarding, "lblRegarding", QStringLiteral("Regarding:"), txtRegarding, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(fraChoose);
    layout->addLayout(MakeButtonRow());

    // Watching before Form_Load is harmless, since Form_Load's setCurrentIndex and setText emit
    // none of the watched user-only signals.
    loaded_.Watch(cboType);
    loaded_.Watch(cboPriority);
    loaded_.Watch(txtRegarding);
    connect(cmdOK, &QPushButton::clicked, this, &frmActivitySetting::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmActivitySetting::cmdCancel_Click);
    Form_Load();
}

void frmActivitySetting::Form_Load() {
    // line records the step reached, and ReportError receives it together with the routine's name
    // when anything throws.
    int line = 0;
    try {
        line = 10;
        cboType->addItems({QStringLiteral("Call"), QStringLiteral("Meeting"), QStringLiteral("To-do")});
        cboPriority->addItems({QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")});
        line = 20;
        // An unmatched stored value leaves the list at index -1, yet the list is still marked
        // loaded, so OK writes an empty letter unless the user picks an entry.
        cboType->setCurrentIndex(PositionOf(SettingsKeys::Read(SettingsKeys::ActyType), "CMT"));
        loaded_.Loaded(cboType);
        line = 30;
        cboPriority->setCurrentIndex(PositionOf(SettingsKeys::Read(SettingsKeys::ActyPriority), "HML"));
        loaded_.Loaded(cboPriority);
        line = 40;
        txtRegarding->setText(SettingsKeys::Read(SettingsKeys::ActyRegarding));
        loaded_.Loaded(txtRegarding);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Form_Load"}, line);
    }
}

void frmActivitySetting::cmdOK_Click() {
    int line = 0;
    try {
        line = 10;
        // The three keys in one write: all of them or none.
        SettingsKeys::SectionWrite keys(SettingsKeys::ActyType);
        // Nothing is written until Update; until then each Put only gathers its key into this one
        // write.
        loaded_.Put(keys, cboType, SettingsKeys::ActyType, FirstLetter(*cboType));
        loaded_.Put(keys, cboPriority, SettingsKeys::ActyPriority, FirstLetter(*cboPriority));
        loaded_.Put(keys, txtRegarding, SettingsKeys::ActyRegarding, txtRegarding->text());
        line = 20;
        // If Update throws, accept is skipped and the dialog stays open after the error is
        // reported.
        keys.Update();
        line = 30;
        accept();
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdOK_Click"}, line);
    }
}

void frmActivitySetting::cmdCancel_Click() {
    reject();
}
