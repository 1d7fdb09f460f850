/*
 * A modal print dialog that collects a printer name, an orientation, a copy count and either "All"
 * or a page list, then prints the main window's schedule grid once per copy through modPrint. The
 * constructor builds and wires the widgets, then calls Form_Load to fill the printer list and
 * restore the saved orientation. cmdOK_Click saves the orientation and the page range to the
 * settings before it checks the printer, so those choices persist even when printing is refused. A
 * typed page list goes through ExpandRange, which uses Treat to spell out each run, and then
 * through PageRange::Storable before it is written.
 */
#include "output/frmPrint.h"
#include "output/KeyPressFilter.h"
#include "output/PageRange.h"
#include "output/PrintSection.h"
#include "output/frmPageSetup.h"
#include "output/modEnumPrinters.h"
#include "output/modPrint.h"
#include "output/modPrinterStatus.h"
#include "platform/printing/Printer.h"
#include "platform/printing/Printers.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "schedule/MainWindowSeam.h"
#include "settings/modDataValidation.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr const char* kForm = "frmPrint";
constexpr int kMaxNumber = 32767; // copies and page numbers are 16-bit numbers

// The text as a whole number from min to max; nothing for any other text.
std::optional<int> WholeNumber(const QString& text, int min, int max) {
    // Text that is not numeric is refused before any conversion is tried.
    if (!rt::IsNumeric(text)) return std::nullopt;
    const double v = rt::CDbl(text);
    // A value with a fraction such as 2.5 fails the floor test. A whole value inside min..max
    // converts to int without loss.
    if (v != std::floor(v) || v < min || v > max) return std::nullopt;
    return int(v);
}

} // namespace

// The parent is null, so the dialog is its own top-level window. main_ is held by reference and
// must outlive the dialog, because cmdOK_Click prints the grid through it.
frmPrint::frmPrint(MainWindowSeam& main) : QDialog(nullptr), main_(main) {
    setWindowTitle(QStringLiteral("Print"));
    setModal(true);

    fraPrinter = new QGroupBox(QStringLiteral("Printer:"));
    lblPrinters = new QLabel(QStringLiteral("&Name:"));
    cboPrinters = new QComboBox;
    cboPrinters->setEditable(true);
    cboPrinters->setMinimumWidth(260);
    lblPrinters->setBuddy(cboPrinters);
    auto* printer = new QHBoxLayout(fraPrinter);
    printer->addWidget(lblPrinters);
    printer->addWidget(cboPrinters, 1);

    fraOrientation = new QGroupBox(QStringLiteral("Orientation:"));
    // optOrientation is indexed 1 and 2, and slot 0 stays null; Form_Load and cmdOK_Click use only
    // those two indices.
    optOrientation[1] = new QRadioButton(QStringLiteral("P&ortrait"));
    optOrientation[2] = new QRadioButton(QStringLiteral("L&andscape"));
    auto* orientation = new QVBoxLayout(fraOrientation);
    orientation->addWidget(optOrientation[1]);
    orientation->addWidget(optOrientation[2]);

    fraNumber = new QGroupBox(QStringLiteral("Number of copies:"));
    // The box starts at one copy. The arrow buttons step whole numbers, and cmdOK_Click validates
    // the text again before printing.
    txtCopies = new QLineEdit(QStringLiteral("1"));
    txtCopies->setMaximumWidth(60);
    updCopiesUp = new QToolButton;
    updCopiesUp->setArrowType(Qt::UpArrow);
    updCopiesDown = new QToolButton;
    updCopiesDown->setArrowType(Qt::DownArrow);
    auto* updCopies = new QVBoxLayout;
    updCopies->setSpacing(0);
    updCopies->addWidget(updCopiesUp);
    updCopies->addWidget(updCopiesDown);
    auto* number = new QHBoxLayout(fraNumber);
    number->addWidget(txtCopies);
    number->addLayout(updCopies);
    number->addStretch(1);
    connect(updCopiesUp, &QToolButton::clicked, this, &frmPrint::updCopies_UpClick);
    connect(updCopiesDown, &QToolButton::clicked, this, &frmPrint::updCopies_DownClick);

    fraPageRange = new QGroupBox(QStringLiteral("Page range:"));
    optRange[0] = new QRadioButton(QStringLiteral("&All"));
    optRange[1] = new QRadioButton(QStringLiteral("Pa&ges:"));
    // All is the default, so pressing Print at once stores the range "All".
    optRange[0]->setChecked(true);
    txtRange = new QLineEdit;
    lblNum = new QLabel(
        QStringLiteral("Enter page numbers and/or page ranges separated by commas. For example, 1,3,5-12"));
    lblNum->setWordWrap(true);
    auto* range = new QGridLayout(fraPageRange);
    range->addWidget(optRange[0], 0, 0);
    range->addWidget(optRange[1], 1, 0);
    range->addWidget(txtRange, 1, 1);
    range->addWidget(lblNum, 2, 0, 1, 2);
    // i is captured by value, so each button's lambda passes its own index, 0 or 1, to the shared
    // handler.
    for (int i = 0; i < 2; ++i)
        connect(optRange[i], &QRadioButton::clicked, this, [this, i] { optRange_Click(i); });
    // Each key typed in the page list goes through txtRange_KeyPress first, which may replace the
    // key code.
    OnKeyPress(txtRange, [this](std::int16_t& k) { txtRange_KeyPress(k); });

    cmdPageSetup = new QPushButton(QStringLiteral("Page Setup..."));
    // The secondary buttons have autoDefault off, so Enter activates Print, the only default
    // button.
    cmdPageSetup->setAutoDefault(false);
    cmdOK = new QPushButton(QStringLiteral("&Print"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdPageSetup, &QPushButton::clicked, this, &frmPrint::cmdPageSetup_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmPrint::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrint::cmdCancel_Click);

    auto* middle = new QHBoxLayout;
    middle->addWidget(fraOrientation);
    middle->addWidget(fraNumber);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPageSetup);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraPrinter);
    layout->addLayout(middle);
    layout->addWidget(fraPageRange);
    layout->addLayout(buttons);

    // Called last, once cboPrinters and optOrientation exist, because it fills and checks them.
    Form_Load();
}

void frmPrint::Form_Load() {
    // line records the step reached for the error report: 10 listing printers, 20 choosing the
    // current one, 30 reading the orientation.
    int line = 0;
    try {
        line = 10;
        for (const QString& name : modEnumPrinters::EnumeratePrinters())
            cboPrinters->addItem(name);
        line = 20;
        // The combo box is editable, so the current printer's name is shown even when it is not
        // among the listed names.
        cboPrinters->setCurrentText(printing::CurrentPrinter().DeviceName());
        line = 30;
        const bool portrait = PrintSection::ToBool(SettingsKeys::Read(SettingsKeys::PrintOrientation));
        // A setting that reads as true checks portrait (index 1); anything else checks landscape
        // (index 2).
        optOrientation[portrait ? 1 : 2]->setChecked(true);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Form_Load"}, line);
    }
}

void frmPrint::optRange_Click(int Index) {
    // Only the Pages button moves focus, and only when it ends up checked, so the user can type
    // the list at once.
    if (Index == 1 && optRange[1]->isChecked()) txtRange->setFocus();
}

void frmPrint::txtRange_KeyPress(std::int16_t& KeyAscii) {
    // The allowed characters are digits, comma and hyphen; the value ValidateText returns replaces
    // the key code.
    KeyAscii = std::int16_t(modDataValidation::ValidateText(KeyAscii, QStringLiteral("0123456789,-")));
    // Any key typed in the list, even a refused one, selects Pages, so cmdOK_Click uses the list.
    optRange[1]->setChecked(true);
}

void frmPrint::updCopies_UpClick() {
    // The text is parsed over the full signed 16-bit range, so zero or a negative count is left as
    // it is rather than reported. Only 1 to 32766 is stepped: "5" becomes "6", while "32767"
    // stays.
    const std::optional<int> copies = WholeNumber(txtCopies->text(), -kMaxNumber - 1, kMaxNumber);
    if (!copies) return Invalid_Copies();
    if (*copies > 0 && *copies < kMaxNumber) txtCopies->setText(QString::number(*copies + 1));
}

void frmPrint::updCopies_DownClick() {
    const std::optional<int> copies = WholeNumber(txtCopies->text(), -kMaxNumber - 1, kMaxNumber);
    if (!copies) return Invalid_Copies();
    // The count stops at 1: "2" becomes "1", and "1" or anything lower is left unchanged.
    if (*copies > 1) txtCopies->setText(QString::number(*copies - 1));
}

void frmPrint::cmdPageSetup_Click() {
    // Runs modally as a child of this dialog; its result is not examined.
    frmPageSetup dlg(this);
    dlg.exec();
}

void frmPrint::cmdCancel_Click() {
    reject();
}

void frmPrint::Invalid_Range() {
    rt::MsgBox(QStringLiteral("This is not a valid print range!"), rt::vbOKOnly | rt::vbExclamation);
    txtRange->setFocus();
}

void frmPrint::Too_Long_Range() {
    rt::MsgBox(QStringLiteral(
                   "This page list names too many separate pages! Please print them in two or more parts."),
               rt::vbOKOnly | rt::vbExclamation);
    txtRange->setFocus();
}

void frmPrint::Invalid_Copies() {
    rt::MsgBox(QStringLiteral("Please enter a whole number of copies from 1 to %1.").arg(kMaxNumber),
               rt::vbOKOnly | rt::vbExclamation);
    txtCopies->setFocus();
    txtCopies->selectAll();
}

void frmPrint::No_Pages(int total) {
    rt::MsgBox(QStringLiteral("None of the pages in the list exists: the schedule prints on %1 %2.")
                   .arg(total)
                   .arg(total == 1 ? QStringLiteral("page") : QStringLiteral("pages")),
               rt::vbOKOnly | rt::vbExclamation);
    txtRange->setFocus();
}

QString frmPrint::Treat(const QString& First, const QString& Last) {
    const int first = rt::CInt(First), last = rt::CInt(Last);
    QStringList pages;
    // "5","7" gives "5,6,7".
    for (int p = first; p <= last; ++p)
        pages << QString::number(p);
    return pages.join(',');
}

std::optional<QString> frmPrint::ExpandRange(const QString& list) {
    // An empty list is invalid, so choosing Pages with nothing typed brings up Invalid_Range.
    if (list.isEmpty()) return std::nullopt;
    // The result starts with a comma and each item adds one after it, so every page sits between
    // commas: "1,3-4" gives ",1,3,4,".
    QString result = QStringLiteral(",");
    for (const QString& item : list.split(',')) {
        // Single items are copied as typed, without a number check; an empty item from ",," adds a
        // second comma.
        if (!item.contains('-')) {
            result += item + ',';
            continue;
        }
        const QStringList ends = item.split('-');
        // A run with more than one hyphen, such as "1-2-3", makes the list invalid.
        if (ends.size() > 2) return std::nullopt;
        const std::optional<int> first = WholeNumber(ends[0], 0, kMaxNumber);
        const std::optional<int> last = WholeNumber(ends[1], 0, kMaxNumber);
        // A run that goes backwards, such as "7-5", or whose ends are not whole numbers from 0 to
        // 32767, makes the whole list invalid.
        if (!first || !last || *last < *first) return std::nullopt;
        result += Treat(ends[0], ends[1]) + ',';
    }
    return result;
}

void frmPrint::cmdOK_Click() {
    int line = 0;
    try {
        // Every early return below leaves the dialog open; only the end of all copies accepts it.
        line = 10;
        const bool portrait = optOrientation[1]->isChecked();
        // The orientation is saved before any check, so it persists even when printing is refused
        // later.
        SettingsKeys::Write(SettingsKeys::PrintOrientation, PrintSection::FromBool(portrait));
        line = 20;
        if (optRange[0]->isChecked()) {
            SettingsKeys::Write(SettingsKeys::PrintRange, QStringLiteral("All"));
        } else {
            const std::optional<QString> range = ExpandRange(txtRange->text());
            if (!range) {
                Invalid_Range();
                return;
            }
            // Stored as the print reads it back: a list cut on the way would print fewer pages.
            const std::optional<QString> stored = PageRange::Storable(*range);
            if (!stored) {
                Too_Long_Range();
                return;
            }
            SettingsKeys::Write(SettingsKeys::PrintRange, *stored);
        }
        line = 30;
        // Each stays -1 when its PrintLimit entry is empty.
        std::int32_t maxRows = -1, maxCols = -1;
        line = 40;
        // The name is taken as typed or chosen in the editable box, so it may match no printer.
        modPrint::Set_Printer(cboPrinters->currentText());
        line = 50;
        // A name that matched no printer left another printer current: that one was not asked for.
        const QString current = printing::CurrentPrinter().DeviceName();
        if (current != cboPrinters->currentText() ||
            !modPrinterStatus::AcceptsJobs(modPrinterStatus::CheckPrinter(current))) {
            rt::MsgBox(QStringLiteral("The selected printer is not ready!"), rt::vbOKOnly | rt::vbCritical,
                       QStringLiteral("Unable to print"));
            return;
        }
        line = 60;
        // The same numbering as optOrientation: 1 portrait, 2 landscape.
        const std::int32_t orientation = portrait ? 1 : 2;
        line = 70;
        const QString limit0 = SettingsKeys::Read(SettingsKeys::PrintLimit, 0);
        if (!limit0.isEmpty()) maxRows = rt::CLng(limit0);
        const QString limit1 = SettingsKeys::Read(SettingsKeys::PrintLimit, 1);
        if (!limit1.isEmpty()) maxCols = rt::CLng(limit1);
        line = 80;
        // Margins are converted from inches to twips at 1440 per inch, so a 0.5-inch margin gives
        // 720.
        const std::int32_t marginLeft = rt::CLng(PrintSection::Inches(PrintSection::Margin(0)) * 1440);
        const std::int32_t marginTopBottom = rt::CLng(PrintSection::Inches(PrintSection::Margin(1)) * 1440);
        line = 90;
        // Copies are validated only here, after the printer check: 0, a fraction or text opens
        // Invalid_Copies and nothing prints.
        const std::optional<int> copies = WholeNumber(txtCopies->text(), 1, kMaxNumber);
        if (!copies) return Invalid_Copies();
        // Each copy is a separate FlexGridPrint call. A failure or an empty page list ends the
        // loop, and the copies already made stay printed.
        for (int copy = 1; copy <= *copies; ++copy) {
            modPrint::PageCount pages;
            // A failure has been reported; the dialog stays for another try.
            if (!modPrint::FlexGridPrint(main_.msgSched(), orientation, maxRows, maxCols, marginTopBottom,
                                         marginLeft, 1, &pages))
                return;
            // A list that names no page of the grid printed nothing: the user is to mend it.
            if (optRange[1]->isChecked() && pages.Printed == 0 && pages.Total > 0)
                return No_Pages(pages.Total);
        }
        line = 100;
        // Reached only after every copy has printed.
        accept();
    } catch (...) {
        // line names the last step reached, for example 40 when Set_Printer threw.
        rt::ReportError({kForm, "Sub", "cmdOK_Click"}, line);
    }
}
