/*
 * Builds the extra-fields dialog: a Daily and a Weekly tab, each with rows of field list, label
 * box and new-line check box, where k = view * 6 + row. Form_Load fills each row from its view's
 * keys, using the row number as the key suffix, and keeps the stored field code in code_. OK
 * gathers every row into one replace of the section, writing only loaded or user-changed controls.
 * It sets the main window's SettingsChanged flag when a held list's shown name differs from its
 * loaded code.
 */
#include "dialogs/frmFields.h"
#include "dialogs/ControlValues.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Numbers.h"
#include "schedule/MainWindowSeam.h"
#include "schedule/ScheduleState.h"
#include "schedule/modPopulateACTLists.h"
#include "settings/SectionWrite.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr const char* kForm = "frmFields";
// The contact field types offered as extra fields.
const QString kTypeList = QStringLiteral("|1|2|3|4|5|6|8|9|10|14|15|");

// The keys of control k: its view's keys, and its row as their number.
struct RowKeys {
    const SettingsKeys::Key& field;
    const SettingsKeys::Key& label;
    const SettingsKeys::Key& newLine;
    QString row;
};
RowKeys KeysOf(int k) {
    // Rows 0 to 5 belong to the daily view and 6 onward to the weekly one: k = 8 gives the Weekly
    // keys with row suffix "2".
    const bool daily = k < 6;
    return {daily ? SettingsKeys::DailyField : SettingsKeys::WeeklyField,
            daily ? SettingsKeys::DailyLabel : SettingsKeys::WeeklyLabel,
            daily ? SettingsKeys::DailyNewLine : SettingsKeys::WeeklyNewLine, QString::number(k % 6)};
}

} // namespace

frmFields::frmFields(MainWindowSeam& main)
    : SettingsDialog(kForm, QStringLiteral("Extra Fields to be displayed")), main_(main) {
    auto* layout = new QVBoxLayout(this);
    mstView = new QTabWidget(this);
    mstView->setObjectName("mstView");
    const char* tabs[] = {"Daily view", "Weekly view"};
    for (int v = 0; v < 2; ++v) {
        auto* page = new QWidget(mstView);
        auto* pageLayout = new QVBoxLayout(page);
        fraFields[v] = new QGroupBox(
            QStringLiteral("Select the extra fields you want to appear in the schedule:"), page);
        fraFields[v]->setObjectName(QStringLiteral("fraFields%1").arg(v));
        grids_[v] = new QGridLayout(fraFields[v]);
        // The field list takes three parts of the spare width and the label box two.
        grids_[v]->setColumnStretch(0, 3);
        grids_[v]->setColumnStretch(1, 2);
        for (int r = 0; r < 6; ++r) {
            const int k = v * 6 + r;
            cboFields[k] = new QComboBox(fraFields[v]);
            cboFields[k]->setObjectName(QStringLiteral("cboFields%1").arg(k));
            cboFields[k]->setMinimumContentsLength(22);
            txtLabel[k] = new QLineEdit(fraFields[v]);
            txtLabel[k]->setObjectName(QStringLiteral("txtLabel%1").arg(k));
            chkNewLine[k] = new QCheckBox(fraFields[v]);
            chkNewLine[k]->setObjectName(QStringLiteral("chkNewLine%1").arg(k));
            grids_[v]->addWidget(cboFields[k], r + 1, 0);
            grids_[v]->addWidget(txtLabel[k], r + 1, 1);
            grids_[v]->addWidget(chkNewLine[k], r + 1, 2, Qt::AlignCenter);
            loaded_.Watch(cboFields[k]);
            loaded_.Watch(txtLabel[k]);
            loaded_.Watch(chkNewLine[k]);
        }
        pageLayout->addWidget(fraFields[v]);
        mstView->addTab(page, QString::fromLatin1(tabs[v]));
    }
    // One pair of column headings, shown over the rows of the view on display.
    lblEnter = new QLabel(QStringLiteral("Label"), this);
    lblEnter->setObjectName("lblEnter");
    lblNewLine = new QLabel(QStringLiteral("Line"), this);
    lblNewLine->setObjectName("lblNewLine");
    layout->addWidget(mstView);
    layout->addLayout(MakeButtonRow());

    connect(mstView, &QTabWidget::currentChanged, this, &frmFields::ShowHeadingsOverCurrentView);
    connect(cmdOK, &QPushButton::clicked, this, &frmFields::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFields::cmdCancel_Click);
    ShowHeadingsOverCurrentView();
    Form_Load();
}

void frmFields::ShowHeadingsOverCurrentView() {
    // Any index other than 1, -1 included, picks the daily grid. Re-adding reparents the labels to
    // that group box, which hides them, hence the show calls.
    QGridLayout* grid = grids_[mstView->currentIndex() == 1 ? 1 : 0];
    grid->addWidget(lblEnter, 0, 1);
    grid->addWidget(lblNewLine, 0, 2, Qt::AlignCenter);
    lblEnter->show();
    lblNewLine->show();
}

void frmFields::Form_Load() {
    int line = 0;
    try {
        // A throw stops the loop, leaving later rows unloaded while earlier ones stay loaded; the
        // report gives the step reached within the failing row.
        for (int k = 0; k < kRows; ++k) {
            const RowKeys keys = KeysOf(k);
            const auto d = static_cast<size_t>(k);
            line = 10;
            txtLabel[k]->setText(SettingsKeys::ReadOr(keys.label, gLabelDefaults[d], keys.row));
            loaded_.Loaded(txtLabel[k]);
            line = 20;
            // The stored code is kept in code_ for the list fill and for OK's change test; the
            // list itself is marked loaded only after it is filled.
            code_[d] = SettingsKeys::ReadOr(keys.field, gFieldDefaults[d], keys.row);
            line = 30;
            ControlValues::SetCheckValue(
                *chkNewLine[k],
                SettingsKeys::ReadOr(ControlValues::AsCheckBox(keys.newLine), gNewLineDefaults[d], keys.row));
            loaded_.Loaded(chkNewLine[k]);
            line = 40;
            modPopulateACTLists::Populate_cboActyFields(*cboFields[k]);
            modPopulateACTLists::Populate_cboFields(*cboFields[k], kTypeList, code_[d]);
            // A list that ACT! failed to fill, or that lacks the stored field, does not show the
            // row's value: the row keeps it unless the user chooses another.
            if (ShowsLoadedCode(k)) loaded_.Loaded(cboFields[k]);
        }
        line = 50;
        mstView->setCurrentIndex(0);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Form_Load"}, line);
    }
}

bool frmFields::ShowsLoadedCode(int k) const {
    const QString& code = code_[static_cast<size_t>(k)];
    const QComboBox& list = *cboFields[k];
    // When no entry is shown, only an empty code matches; otherwise the code must be numeric and
    // equal the entry's data, as "4" does with 4.
    if (list.currentIndex() < 0) return code.isEmpty();
    return rt::IsNumeric(code) && list.currentData().toInt() == rt::CLng(code);
}

QString frmFields::ChosenCode(int k) const {
    const QComboBox& list = *cboFields[k];
    // Gives the entry's data as decimal text, or empty text when no entry is shown, which writes
    // an empty code.
    return list.currentIndex() < 0 ? QString() : QString::number(list.currentData().toInt());
}

void frmFields::cmdOK_Click() {
    int line = 0;
    try {
        line = 10;
        // The whole section in one write: other keys in it (hand-written ones too) are dropped.
        SettingsKeys::SectionWrite fields(SettingsKeys::DailyField);
        bool changed = false;
        for (int k = 0; k < kRows; ++k) {
            line = 20;
            const RowKeys keys = KeysOf(k);
            loaded_.Put(fields, txtLabel[k], keys.label, txtLabel[k]->text(), keys.row);
            loaded_.Put(fields, chkNewLine[k], keys.newLine, ControlValues::CheckValue(*chkNewLine[k]),
                        keys.row);
            loaded_.Put(fields, cboFields[k], keys.field, ChosenCode(k), keys.row);
            line = 30;
            // The shown entry's name against the loaded code: every row with a chosen entry
            // counts as changed, and the grid is reloaded, labels and new lines with it.
            if (!changed && loaded_.Holds(cboFields[k]))
                changed = cboFields[k]->currentText() != code_[static_cast<size_t>(k)];
        }
        line = 40;
        // Replace runs after every row is gathered; if it throws, SettingsChanged and accept are
        // skipped and the dialog stays open.
        fields.Replace();
        // The flag is only ever set here, never cleared, so an earlier true value stays.
        if (changed) main_.SettingsChanged = true;
        line = 50;
        accept();
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdOK_Click"}, line);
    }
}

void frmFields::cmdCancel_Click() {
    reject();
}
