/*
 * Edits the [Print] values of the page setup: two margins, the row and column limits, and the
 * header and footer texts with their font records. Form_Load fills each index from the settings,
 * reading the footer through the page setup's own keys, and marks it filled. Margin boxes are
 * range-checked when the focus moves elsewhere in the dialog and again on OK, and OK writes only
 * the filled indexes before closing. Colours are kept as integers packed blue-green-red, converted
 * to QColor for display and the colour dialog.
 */
#include "output/frmPageSetup.h"
#include "output/KeyPressFilter.h"
#include "output/PrintSection.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"
#include "settings/modDataValidation.h"
#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr const char* kForm = "frmPageSetup";
namespace keys = SettingsKeys;
constexpr auto kSetup = PrintSection::Reader::PageSetup;

// The low byte is red, the next green, the third blue. Example: 0x00FF8000 gives red 0x00, green
// 0x80, blue 0xFF; ToBgr packs that colour back to the same number.
QColor FromBgr(std::int32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
std::int32_t ToBgr(const QColor& c) {
    return std::int32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}

} // namespace

frmPageSetup::frmPageSetup(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Page Setup"));
    setModal(true);

    fraMargins = new QGroupBox(QStringLiteral("Margins (inches):"));
    auto* margins = new QGridLayout(fraMargins);
    fraNumberRows = new QGroupBox(QStringLiteral("Limits per Page (optional):"));
    auto* limits = new QGridLayout(fraNumberRows);
    const QString marginCaptions[2] = {QStringLiteral("Left:"), QStringLiteral("Top/bottom:")};
    const QString limitCaptions[2] = {QStringLiteral("Max # of data rows:"),
                                      QStringLiteral("Max. # of data columns:")};
    const QString titleCaptions[2] = {QStringLiteral("Header:"), QStringLiteral("Footer:")};
    auto* titles = new QVBoxLayout;
    for (int i = 0; i < 2; ++i) {
        lblMargin[i] = new QLabel(marginCaptions[i]);
        txtMargin[i] = new QLineEdit;
        txtMargin[i]->setObjectName(QStringLiteral("txtMargin%1").arg(i));
        txtMargin[i]->setMaximumWidth(70);
        margins->addWidget(lblMargin[i], i, 0);
        margins->addWidget(txtMargin[i], i, 1);
        // i is captured by value, so each box reports its own index.
        OnKeyPress(txtMargin[i], [this, i](std::int16_t& k) { txtMargin_KeyPress(i, k); });
        txtMargin[i]->installEventFilter(this); // the range check when the focus leaves

        lblMax[i] = new QLabel(limitCaptions[i]);
        txtNum[i] = new QLineEdit;
        txtNum[i]->setObjectName(QStringLiteral("txtNum%1").arg(i));
        txtNum[i]->setMaximumWidth(70);
        limits->addWidget(lblMax[i], i, 0);
        limits->addWidget(txtNum[i], i, 1);
        OnKeyPress(txtNum[i], [this, i](std::int16_t& k) { txtNum_KeyPress(i, k); });

        fraHeader[i] = new QGroupBox(titleCaptions[i]);
        auto* row = new QHBoxLayout(fraHeader[i]);
        rtfHeader[i] = new QTextEdit;
        rtfHeader[i]->setObjectName(QStringLiteral("rtfHeader%1").arg(i));
        rtfHeader[i]->setAcceptRichText(false);
        rtfHeader[i]->setFixedHeight(60);
        rtfHeader[i]->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
        cmdFont[i] = new QPushButton(QStringLiteral("Font..."));
        cmdFont[i]->setObjectName(QStringLiteral("cmdFont%1").arg(i));
        // Without autoDefault a focused Font button never takes Enter, which stays with the
        // default OK button.
        cmdFont[i]->setAutoDefault(false);
        row->addWidget(rtfHeader[i], 1);
        row->addWidget(cmdFont[i], 0, Qt::AlignTop);
        titles->addWidget(fraHeader[i]);
        connect(cmdFont[i], &QPushButton::clicked, this, [this, i] { cmdFont_Click(i); });
    }

    cmdOK = new QPushButton(QStringLiteral("&OK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmPageSetup::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPageSetup::cmdCancel_Click);

    auto* top = new QHBoxLayout;
    top->addWidget(fraMargins);
    top->addWidget(fraNumberRows);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(titles);
    layout->addLayout(buttons);

    // Runs after every widget exists, since it fills them.
    Form_Load();
}

void frmPageSetup::Form_Load() {
    int line = 0;
    try {
        for (int i = 0; i < 2; ++i) {
            line = 10;
            txtMargin[i]->setText(PrintSection::Margin(i));
            line = 20;
            const QString limit = keys::Read(keys::PrintLimit, i);
            // A stored "-1" means no limit and leaves the box empty; OK writes "-1" back for an
            // empty box.
            if (limit != QLatin1String("-1")) txtNum[i]->setText(limit);
            line = 30;
            Title[i] = ReadTitleFont(i, kSetup);
            line = 40;
            // With the page setup reader the footer (index 1) is read through its own keys and
            // defaults.
            rtfHeader[i]->setPlainText(PrintSection::ReadAs(keys::TitleText, i, kSetup));
            ShowTitle(i);
            // Set only after all four steps of this index succeed; an exception leaves this and
            // every later index unfilled, and OK then does not store them.
            filled_[i] = true;
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Form_Load"}, line);
    }
}

void frmPageSetup::ShowTitle(int i) {
    QFont f(Title[i].Name);
    // The size is kept at least 1 point, since a record size of 0 or below would not set a font
    // size.
    f.setPointSize(std::max<int>(1, Title[i].Size));
    f.setItalic(Title[i].Italic);
    f.setBold(Title[i].Bold);
    f.setUnderline(Title[i].Underline);
    f.setStrikeOut(Title[i].StrikeThrough);
    QTextEdit* box = rtfHeader[i];
    box->document()->setDefaultFont(f);
    // Both are set so the document text and the widget itself use the record's font.
    box->setFont(f);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Text, FromBgr(Title[i].ForeColor));
    box->setPalette(pal);
}

void frmPageSetup::txtMargin_KeyPress(int Index, std::int16_t& KeyAscii) {
    KeyAscii = std::int16_t(modDataValidation::ValidateText(KeyAscii, QStringLiteral("0123456789.")));
    // With 5 characters already in the box, every key but backspace is dropped, so a margin holds
    // at most 5 characters.
    if (KeyAscii != 8 && txtMargin[Index]->text().size() > 4) KeyAscii = 0;
}

void frmPageSetup::txtNum_KeyPress(int, std::int16_t& KeyAscii) {
    KeyAscii = std::int16_t(modDataValidation::ValidateText(KeyAscii, QStringLiteral("0123456789")));
}

void frmPageSetup::txtMargin_Validate(int Index, bool& Cancel) {
    try {
        const double v = PrintSection::Inches(txtMargin[Index]->text());
        // Bounds are inclusive: 0.25 and 5 pass, 0.2 or 5.5 show the message and keep the focus in
        // the box.
        if (v > 5 || v < 0.25) {
            rt::MsgBox(
                QStringLiteral("Please enter a value between %1 and 5.00").arg(QLocale().toString(0.25)));
            Cancel = true;
            txtMargin[Index]->setFocus();
            txtMargin[Index]->selectAll();
        }
    } catch (...) {
        // A failed conversion shows the error box and leaves Cancel unchanged.
        rt::ReportError({kForm, "Sub", "txtMargin_Validate"}, 10);
    }
}

bool frmPageSetup::eventFilter(QObject* watched, QEvent* e) {
    // validating_ stops a second check while the message box of the first takes the focus away
    // from the box.
    if (e->type() == QEvent::FocusOut && !validating_) {
        for (int i = 0; i < 2; ++i) {
            if (watched != txtMargin[i]) continue;
            // Leaving by Cancel, or to another window (the box of the check itself), checks nothing.
            const QWidget* next = QApplication::focusWidget();
            // break ends the search: no other box can match.
            if (next == cmdCancel || !next || next->window() != this) break;
            validating_ = true;
            bool cancel = false;
            txtMargin_Validate(i, cancel);
            validating_ = false;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frmPageSetup::cmdFont_Click(int Index) {
    TitleFont& t = Title[Index];
    QFont initial(t.Name);
    // The starting size comes from the box's font, which ShowTitle set to the record's size but at
    // least 1.
    initial.setPointSize(std::max(1, rtfHeader[Index]->font().pointSize()));
    initial.setItalic(t.Italic);
    initial.setBold(t.Bold);
    initial.setUnderline(t.Underline);
    initial.setStrikeOut(t.StrikeThrough);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, this, QStringLiteral("Font"));
    // Cancelling the font dialog leaves the record as it was and skips the colour dialog.
    if (!ok) return;
    t.Name = chosen.family();
    // The chosen size is rounded to whole points for the record. Example: 10.5 gives 11.
    t.Size = std::int16_t(std::lround(chosen.pointSizeF()));
    t.Italic = chosen.italic();
    t.Bold = chosen.bold();
    t.Underline = chosen.underline();
    t.StrikeThrough = chosen.strikeOut();
    const QColor color = QColorDialog::getColor(FromBgr(t.ForeColor), this, QStringLiteral("Color"));
    // A cancelled colour dialog gives an invalid colour, so the old colour stays while the new
    // font is kept.
    if (color.isValid()) t.ForeColor = ToBgr(color);
    ShowTitle(Index);
}

void frmPageSetup::cmdOK_Click() {
    // The range check of a margin box runs before OK as when its focus leaves.
    for (int i = 0; i < 2; ++i) {
        bool cancel = false;
        txtMargin_Validate(i, cancel);
        // The first margin out of range keeps its focus and OK does nothing more.
        if (cancel) return;
    }
    int line = 0;
    try {
        for (int i = 0; i < 2; ++i) {
            // An index whose reading failed is not written, so settings it never showed are not
            // overwritten.
            if (!filled_[i]) continue;
            const QString n = QString::number(i);
            line = 10;
            keys::Write(keys::PrintMargin, txtMargin[i]->text(), n);
            line = 20;
            keys::Write(keys::PrintLimit,
                        txtNum[i]->text().isEmpty() ? QStringLiteral("-1") : txtNum[i]->text(), n);
            line = 30;
            keys::Write(keys::TitleText, rtfHeader[i]->toPlainText(), n);
            line = 40;
            WriteTitleFont(i, Title[i]);
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdOK_Click"}, line);
    }
    // The dialog closes even after a write error has been reported.
    accept();
}

void frmPageSetup::cmdCancel_Click() {
    reject();
}
