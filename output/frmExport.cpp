/*
 * Lets the user pick an Excel template and the export options kept for it, then stores them and
 * runs the export. The options live in a settings section named by Extract_Name after the template
 * file, so choosing another template reloads every box from that template's section through
 * Populate. kBoxKeys pairs each stored check box with its key, and both Populate and cmdOK_Click
 * walk it, so a box added there is read and written alike. The top-left cell boxes take filtered
 * keys and refuse to be left empty. On OK they must place the schedule's columns inside a sheet
 * before anything is written.
 */
#include "frmExport.h"
#include "output/KeyPressFilter.h"
#include "output/modExcel.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/FileDialog.h"
#include "platform/runtime/Hourglass.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Shell.h"
#include "settings/SettingsKeys.h"
#include "settings/modDataValidation.h"
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <utility>

namespace {

constexpr const char* kForm = "frmExport";

// The check boxes of a template section and their keys.
struct BoxKey {
    const SettingsKeys::Key& key;
    // A pointer to member, so one static table serves every dialog object: this->*box gives that
    // object's check box.
    QCheckBox* frmExport::*box;
};
const std::array<BoxKey, 7> kBoxKeys = {{
    {SettingsKeys::TemplateDateRow, &frmExport::chkDateRow},
    {SettingsKeys::TemplateTimeCol, &frmExport::chkTimeCol},
    {SettingsKeys::TemplateColors, &frmExport::chkColors},
    {SettingsKeys::TemplateForeColors, &frmExport::chkForeColor},
    {SettingsKeys::TemplateBorders, &frmExport::chkBorders},
    {SettingsKeys::TemplateSizes, &frmExport::chkCellSize},
    {SettingsKeys::TemplateExtraFields, &frmExport::chkTooltip},
}};

// A box state from its stored number: 0 unchecked, 1 checked, 2 greyed; anything else is refused.
Qt::CheckState BoxState(const QString& text) {
    switch (rt::CInt(text)) {
    case 0:
        return Qt::Unchecked;
    case 1:
        return Qt::Checked;
    case 2:
        return Qt::PartiallyChecked;
    default:
        // A stored value outside 0–2 raises here, which ends the caller's Populate at its error
        // box, leaving the later boxes and the top-left fields as they were.
        rt::Raise(380, QStringLiteral("Invalid property value"));
    }
}

// The reverse of BoxState: Checked gives 1, PartiallyChecked 2, and Unchecked 0.
int BoxValue(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

} // namespace

// line records the step reached, which ReportError shows with the form and procedure name; the
// other procedures here follow the same pattern.
QString Extract_Name(const QString& Path) {
    QString name;
    int line = 0;
    try {
        line = 10;
        // Only '/' is taken as a separator, and with none lastIndexOf gives -1, so +1 keeps the
        // whole text. Example: "/a/plan.v2.xltx" gives "plan.v2.xltx", then "plan.v2" below, since
        // the last dot is cut.
        name = Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
        line = 20;
        const auto dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0) rt::Raise(rt::errInvalidCall);
        name = name.left(dot);
    } catch (...) {
        rt::ReportError({kForm, "Function", "Extract_Name"}, line);
        // The caller gets an empty section name after the error box rather than the exception.
        name.clear();
    }
    return name;
}

QString DefaultTemplate() {
    return rt::JoinPath(rt::ProgramFolder(), QStringLiteral("kalvendo_template.xltx"));
}

frmExport::frmExport(MainWindowSeam& Main, QWidget* parent) : QDialog(parent), Main_(Main) {
    setWindowTitle(QStringLiteral("Export Settings"));
    setObjectName("frmExport");

    fraTemplate = new QGroupBox(QStringLiteral("Template:"), this);
    txtTemplate = new QLineEdit(fraTemplate);
    cmdBrowse = new QPushButton(QStringLiteral("Browse..."), fraTemplate);
    auto* templateRow = new QHBoxLayout(fraTemplate);
    templateRow->addWidget(txtTemplate, 1);
    templateRow->addWidget(cmdBrowse);

    fraOptions = new QGroupBox(QStringLiteral("Export options:"), this);
    chkDateRow = new QCheckBox(QStringLiteral("Include date row"), fraOptions);
    chkTimeCol = new QCheckBox(QStringLiteral("Include time column"), fraOptions);
    chkUserCol = new QCheckBox(QStringLiteral("Include user column"), fraOptions);
    // Kept checked and hidden, and left out of the layout, of kBoxKeys and of the export call, so
    // it changes nothing that is stored or exported.
    chkUserCol->setChecked(true);
    chkUserCol->setVisible(false);
    chkColors = new QCheckBox(QStringLiteral("Export background colors"), fraOptions);
    chkForeColor = new QCheckBox(QStringLiteral("Export activity colors"), fraOptions);
    chkCellSize = new QCheckBox(QStringLiteral("Export column widths"), fraOptions);
    chkBorders = new QCheckBox(QStringLiteral("Add borders around data cells"), fraOptions);
    chkTooltip = new QCheckBox(QStringLiteral("Include extra fields (*)"), fraOptions);
    auto* options = new QVBoxLayout(fraOptions);
    for (QCheckBox* box :
         {chkDateRow, chkTimeCol, chkColors, chkForeColor, chkCellSize, chkBorders, chkTooltip}) {
        box->setObjectName(box == chkDateRow     ? "chkDateRow"
                           : box == chkTimeCol   ? "chkTimeCol"
                           : box == chkColors    ? "chkColors"
                           : box == chkForeColor ? "chkForeColor"
                           : box == chkCellSize  ? "chkCellSize"
                           : box == chkBorders   ? "chkBorders"
                                                 : "chkTooltip");
        options->addWidget(box);
    }

    fraTopCell = new QGroupBox(QStringLiteral("Top Left cell for the Data range:"), this);
    lblRow = new QLabel(QStringLiteral("Row :"), fraTopCell);
    txtTopLeftRow = new QLineEdit(fraTopCell);
    lblColumn = new QLabel(QStringLiteral("Column :"), fraTopCell);
    txtTopLeftCol = new QLineEdit(fraTopCell);
    for (QLineEdit* box : {txtTopLeftRow, txtTopLeftCol}) {
        box->setMaximumWidth(60);
        // The filter below checks an empty box when its focus leaves.
        box->installEventFilter(this); // leaving the box
    }
    OnKeyPress(txtTopLeftRow, [this](std::int16_t& k) { txtTopLeftRow_KeyPress(k); });
    OnKeyPress(txtTopLeftCol, [this](std::int16_t& k) { txtTopLeftCol_KeyPress(k); });
    auto* topCell = new QHBoxLayout(fraTopCell);
    topCell->addWidget(lblRow);
    topCell->addWidget(txtTopLeftRow);
    topCell->addSpacing(16);
    topCell->addWidget(lblColumn);
    topCell->addWidget(txtTopLeftCol);
    topCell->addStretch();

    lblWarning =
        new QLabel(QStringLiteral("(*) This option may significantly increase the processing time. "), this);
    lblWarning->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraTemplate);
    layout->addWidget(fraOptions);
    layout->addWidget(fraTopCell);
    layout->addWidget(lblWarning);
    layout->addLayout(buttons);
    setMinimumWidth(440);

    connect(cmdBrowse, &QPushButton::clicked, this, &frmExport::cmdBrowse_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmExport::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExport::cmdCancel_Click);

    // Runs last because Populate writes into widgets that must all exist.
    Form_Load();
}

void frmExport::Form_Load() {
    int line = 0;
    try {
        line = 10;
        txtTemplate->setText(SettingsKeys::ReadOr(SettingsKeys::ExcelTemplate, DefaultTemplate()));
        line = 20;
        Populate();
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Form_Load"}, line);
    }
}

void frmExport::Populate() {
    int line = 0;
    try {
        line = 10;
        // The section comes from the template path now in the box, which Form_Load and
        // cmdBrowse_Click set just before.
        const QString section = Extract_Name(txtTemplate->text());
        line = 20;
        for (const BoxKey& k : kBoxKeys) {
            QCheckBox* box = this->*k.box;
            const Qt::CheckState state = BoxState(SettingsKeys::ReadIn(section, k.key));
            // Tristate is turned on only for a stored 2; otherwise clicks cycle just checked and
            // unchecked.
            box->setTristate(state == Qt::PartiallyChecked);
            box->setCheckState(state);
        }
        line = 30;
        txtTopLeftRow->setText(SettingsKeys::ReadIn(section, SettingsKeys::TemplateTopLeftRow));
        txtTopLeftCol->setText(SettingsKeys::ReadIn(section, SettingsKeys::TemplateTopLeftCol));
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Populate"}, line);
    }
}

void frmExport::cmdBrowse_Click() {
    try {
        // A cancel ends the event without a message.
        const auto file =
            rt::ShowOpenFileDialog(this, rt::ProgramFolder(), QStringLiteral("Template (*.xltx *.xlt)"));
        // A cancel gives no file: the template and the boxes stay as they were.
        if (!file) return;
        txtTemplate->setText(*file);
        Populate();
    } catch (...) {
        // Failures from the opening of the dialog on end the event quietly.
    }
}

void frmExport::txtTopLeftCol_KeyPress(std::int16_t& KeyAscii) {
    int line = 0;
    try {
        line = 10;
        // 8 is the ASCII backspace, always let through so text can be deleted.
        if (KeyAscii == 8) return;
        // Besides backspace, a key passes only while the box has fewer than 2 characters and its
        // code lies from 'A' (65) to 'z' (122); otherwise the key becomes 0 after a beep.
        if (txtTopLeftCol->text().size() >= 2 || KeyAscii < 65 || KeyAscii > 122) {
            rt::Beep();
            KeyAscii = 0;
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "txtTopLeftCol_KeyPress"}, line);
    }
}

void frmExport::txtTopLeftRow_KeyPress(std::int16_t& KeyAscii) {
    int line = 0;
    try {
        line = 10;
        // The key goes back as ValidateText returns it for the digit list.
        KeyAscii = static_cast<std::int16_t>(
            modDataValidation::ValidateText(KeyAscii, QStringLiteral("0123456789")));
    } catch (...) {
        rt::ReportError({kForm, "Sub", "txtTopLeftRow_KeyPress"}, line);
    }
}

bool frmExport::txtTopLeftRow_Validate() {
    if (!txtTopLeftRow->text().isEmpty()) return true;
    rt::Beep();
    return false;
}

bool frmExport::txtTopLeftCol_Validate() {
    if (!txtTopLeftCol->text().isEmpty()) return true;
    rt::Beep();
    return false;
}

bool frmExport::eventFilter(QObject* watched, QEvent* e) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Events of any other object pass straight to the base filter.
    if (box != txtTopLeftRow && box != txtTopLeftCol) return QDialog::eventFilter(watched, e);
    if (e->type() == QEvent::FocusOut) {
        // Moving to another control of this dialog is what leaving the box means (not a switch
        // to another window, and not the Cancel button, which closes without storing).
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // ActiveWindowFocusReason and PopupFocusReason are left out, so switching windows or
        // opening a popup never triggers the check.
        const bool withinDialog = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                  reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
                                  reason == Qt::OtherFocusReason;
        // While the focus is moving, focusWidget already names the widget taking it, so a move to
        // Cancel is recognised and not checked.
        QWidget* next = QApplication::focusWidget();
        // isVisible skips the check while the dialog is being hidden or closed.
        if (withinDialog && next != cmdCancel && isVisible()) {
            const bool ok = box == txtTopLeftRow ? txtTopLeftRow_Validate() : txtTopLeftCol_Validate();
            if (!ok) {
                // Tells cmdOK_Click that this click already beeped, so the refusal is not
                // signalled twice.
                leaveRefused_ = true;
                // Deferred to the event loop so the focus change now under way completes first;
                // setting the focus inside the focus-out handler would be undone by it.
                QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool frmExport::TopLeftCellFits() {
    const auto refuse = [this](QLineEdit* box, const QString& text) {
        rt::MsgBox(text, rt::vbOKOnly | rt::vbExclamation);
        box->setFocus();
        box->selectAll();
        return false;
    };
    bool ok = false;
    // toLongLong fails on empty or non-digit text, so ok covers both; the row must then lie from 1
    // to kSheetRows.
    const qlonglong row = txtTopLeftRow->text().toLongLong(&ok);
    if (!ok || row < 1 || row > modExcel::kSheetRows)
        return refuse(txtTopLeftRow,
                      QStringLiteral("The row must be a number from 1 to %1, the last row of a sheet.")
                          .arg(modExcel::kSheetRows));
    const QString letters = txtTopLeftCol->text();
    // Without the time column the export has one column fewer. Example: Cols() 8 and time
    // unchecked gives 7.
    const int columns = Main_.msgSched().Cols() - (chkTimeCol->checkState() == Qt::Checked ? 0 : 1);
    // The last starting column that still fits all columns: with 7 columns, last is kSheetColumns
    // − 6, so the seventh column lands on the sheet's last one. max keeps at least one column when
    // columns comes out 0 or below.
    const int last = modExcel::kSheetColumns - std::max(columns, 1) + 1;
    if (!modExcel::ValidColumnLetters(letters) || modExcel::GetCol_Number(letters) > last)
        return refuse(
            txtTopLeftCol,
            QStringLiteral("The column must be one or two letters from A to ZZ; the schedule's %1 columns "
                           "must end by column %2 (XFD), the last column of a sheet.")
                .arg(columns)
                .arg(modExcel::kSheetColumns));
    return true;
}

void frmExport::cmdOK_Click() {
    // An empty box cannot be left: OK does nothing until it is filled. A click on OK that left
    // the box has had its beep already.
    const bool beeped = std::exchange(leaveRefused_, false);
    for (QLineEdit* box : {txtTopLeftRow, txtTopLeftCol}) {
        // The first empty box, row before column, takes the focus and OK stops there.
        if (!box->text().isEmpty()) continue;
        if (!beeped) rt::Beep();
        box->setFocus();
        return;
    }
    int line = 0;
    try {
        line = 5;
        // TopLeftCellFits shows its own message and focuses the bad box, so nothing is written for
        // a bad cell.
        if (!TopLeftCellFits()) return;
        line = 10;
        const rt::Hourglass hourglass;
        const QString path = txtTemplate->text();
        const QString section = Extract_Name(path);
        line = 20;
        bool written = SettingsKeys::Write(SettingsKeys::ExcelTemplate, path);
        // Each write comes before "&& written", so every key is written even after a failure, and
        // one combined error follows.
        for (const BoxKey& k : kBoxKeys)
            written =
                SettingsKeys::WriteIn(section, k.key, QString::number(BoxValue(this->*k.box))) && written;
        written = SettingsKeys::WriteIn(section, SettingsKeys::TemplateTopLeftRow, txtTopLeftRow->text()) &&
                  written;
        // The column letters are stored in upper case but passed to the export below as typed.
        written = SettingsKeys::WriteIn(section, SettingsKeys::TemplateTopLeftCol,
                                        txtTopLeftCol->text().toUpper()) &&
                  written;
        if (!written)
            rt::Raise(75, QStringLiteral("The export options could not be stored in the settings file."));
        line = 30;
        auto checked = [](const QCheckBox* box) { return box->checkState() == Qt::Checked; };
        // Only a fully checked box counts as true here, so a greyed box (stored 2) exports as
        // unchecked.
        modExcel::Launch_Excel(Main_, path, checked(chkTimeCol), checked(chkDateRow), checked(chkColors),
                               checked(chkForeColor), checked(chkCellSize), checked(chkBorders),
                               checked(chkTooltip), rt::CLng(txtTopLeftRow->text()), txtTopLeftCol->text());
        line = 40;
        // Reached only when the export returned without throwing; otherwise the error box shows
        // and the dialog stays open.
        accept();
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdOK_Click"}, line);
    }
}

void frmExport::cmdCancel_Click() {
    reject();
}
