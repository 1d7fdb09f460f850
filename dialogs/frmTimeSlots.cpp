/*
 * Builds the slot editor as 32 rows, each a tick box, a start time and a minutes box, placed in
 * twips converted by Px: rows 0–15 form the first column and rows 16–31 a second column that shows
 * only once ">>" widens the dialog. Form_Load fills the rows from the stored slots and records in
 * filled_ how many rows it reached. cmdOK_Click writes only those rows and keeps the rest as
 * stored. Update_CheckBox and chkTimeSlot_Click keep the ticks unbroken by leaving only the last
 * ticked box and the one after it clickable, and OK runs CheckOverlaps before anything is written.
 */
#include "dialogs/frmTimeSlots.h"
#include "dialogs/ControlValues.h"
#include "dialogs/RestartNotice.h"
#include "dialogs/Twips.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ScheduleState.h"
#include "schedule/SlotTimes.h"
#include "settings/SectionWrite.h"
#include "settings/StoredValueCheck.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <algorithm>

namespace {

constexpr const char* kForm = "frmTimeSlots";
namespace K = SettingsKeys;

// Twips of the first column's row 0, inside the frame.
constexpr int kTop = 600, kPitch = 350, kChkLeft = 200, kDtpLeft = 520, kDurLeft = 2200;
// The frame holds a header band and 16 rows: 600 + 16 × 350 + 150 = 6350 twips high.
constexpr int kFrameLeft = 120, kFrameTop = 120, kFrameWidth = 3420, kFrameHeight = kTop + 16 * kPitch + 150;
// The narrow dialog is the frame plus its left margin on both sides, 3660 twips; ">>" adds kStep,
// giving 7160.
constexpr int kNarrowWidth = kFrameWidth + 2 * kFrameLeft;

// Minutes since midnight, so slots compare within one day only: a slot at 00:10 counts as earlier
// than one at 23:00.
int MinuteOfDay(const QTime& t) {
    return t.hour() * 60 + t.minute();
}

} // namespace

frmTimeSlots::frmTimeSlots() : SettingsDialog(kForm, QStringLiteral("Time Slots")) {
    fraTimeslot = new QGroupBox(QStringLiteral("Timeslots"), this);
    fraTimeslot->setObjectName("fraTimeslot");
    fraTimeslot->setGeometry(Px(kFrameLeft), Px(kFrameTop), Px(kFrameWidth), Px(kFrameHeight));
    for (int c = 0; c < 2; ++c) {
        lblStart[c] = new QLabel(QStringLiteral("Start time:"), fraTimeslot);
        lblStart[c]->setObjectName(QStringLiteral("lblStart(%1)").arg(c));
        lblStart[c]->move(Px(kDtpLeft + c * kStep), Px(kTop - 300));
        lblDuration[c] = new QLabel(QStringLiteral("Minutes:"), fraTimeslot);
        lblDuration[c]->setObjectName(QStringLiteral("lblDuration(%1)").arg(c));
        lblDuration[c]->move(Px(kDurLeft + c * kStep), Px(kTop - 300));
    }
    for (int n = 0; n < kRows; ++n) {
        // Each column restarts at the top, so row 17 sits on the second line of the second column.
        const int dx = n < 16 ? 0 : kStep;
        const int top = kTop + (n % 16) * kPitch;
        chkTimeSlot[n] = new QCheckBox(fraTimeslot);
        chkTimeSlot[n]->setObjectName(QStringLiteral("chkTimeSlot(%1)").arg(n));
        chkTimeSlot[n]->move(Px(kChkLeft + dx), Px(top + 20));
        dtpSlot[n] = new QTimeEdit(fraTimeslot);
        dtpSlot[n]->setObjectName(QStringLiteral("dtpSlot(%1)").arg(n));
        dtpSlot[n]->setDisplayFormat(QStringLiteral("hh:mm AP"));
        dtpSlot[n]->setGeometry(Px(kDtpLeft + dx), Px(top), Px(1500), Px(300));
        txtDuration[n] = new QLineEdit(fraTimeslot);
        txtDuration[n]->setObjectName(QStringLiteral("txtDuration(%1)").arg(n));
        txtDuration[n]->setAlignment(Qt::AlignCenter);
        txtDuration[n]->setGeometry(Px(kDurLeft + dx), Px(top), Px(800), Px(300));
        connect(chkTimeSlot[n], &QCheckBox::clicked, this, [this, n] { chkTimeSlot_Click(n); });
    }
    // The dialog opens narrow, and the second column would lie outside the frame.
    SetSecondColumnVisible(false);
    // Slot 0 is always in use: its box is shown ticked and cannot be changed.
    chkTimeSlot[0]->setChecked(true);
    chkTimeSlot[0]->setEnabled(false);
    cmdMore = new QPushButton(QStringLiteral(">>"), this);
    cmdMore->setObjectName("cmdMore");
    cmdMore->setAutoDefault(false);
    cmdMore->setGeometry(Px(kFrameLeft), Px(kFrameTop + kFrameHeight + 100), Px(600), Px(360));
    delete MakeButtonRow(); // the buttons are placed by hand, centred below the frame
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        b->setParent(this);
        b->resize(Px(1100), Px(360));
        b->show();
    }
    connect(cmdMore, &QPushButton::clicked, this, &frmTimeSlots::cmdMore_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmTimeSlots::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTimeSlots::cmdCancel_Click);
    SetWidthTwips(kNarrowWidth);
    Form_Load();
}

void frmTimeSlots::SetWidthTwips(int twips) {
    width_ = twips;
    // The height is fixed at 120 + 6350 + 1100 = 7570 twips, leaving room under the frame for ">>"
    // and for OK and Cancel at either width.
    setFixedSize(Px(twips), Px(kFrameTop + kFrameHeight + 1100));
}

void frmTimeSlots::resizeEvent(QResizeEvent* e) {
    SettingsDialog::resizeEvent(e);
    // Form_Resize: OK and Cancel centred below the frame.
    const int top = Px(kFrameTop + kFrameHeight + 560);
    // OK's right edge and Cancel's left edge each sit 100 twips from the centre, so they are
    // placed again after each width change that cmdMore_Click makes.
    cmdOK->move(width() / 2 - cmdOK->width() - Px(100), top);
    cmdCancel->move(width() / 2 + Px(100), top);
}

// The second column lies beyond the frame's edge while the dialog is narrow; hidden, its rows
// also take no focus, so that Tab and Space cannot tick a row the user does not see.
void frmTimeSlots::SetSecondColumnVisible(bool on) {
    lblStart[1]->setVisible(on);
    lblDuration[1]->setVisible(on);
    for (int n = 16; n < kRows; ++n)
        for (QWidget* w : {static_cast<QWidget*>(chkTimeSlot[n]), static_cast<QWidget*>(dtpSlot[n]),
                           static_cast<QWidget*>(txtDuration[n])})
            w->setVisible(on);
}

void frmTimeSlots::SetRowEnabled(int n, bool on) {
    dtpSlot[n]->setEnabled(on);
    txtDuration[n]->setEnabled(on);
}

void frmTimeSlots::Form_Load() {
    // line records the step reached, so the error report names where the load failed.
    int line = 0;
    try {
        line = 10;
        Loading = true;
        // A missing count is the main window's own: the rows ticked are the rows the grid shows.
        LoadedSlotsCount = rt::CInt(K::Read(K::SlotsCount));
        line = 20;
        for (int n = 0; n < kRows; ++n) {
            // The file's slots, not the grid's: the grid keeps its own until it is laid out again.
            const StoredSlot stored = ReadStoredSlot(n);
            if (!stored.start) rt::Raise(rt::errTypeMismatch);
            // Row 0 counts as in use whatever the file says.
            const bool use = n == 0 || rt::CInt(K::Read(K::UseSlot, n)) == 1;
            chkTimeSlot[n]->setChecked(use);
            dtpSlot[n]->setTime(stored.start->Time());
            txtDuration[n]->setText(stored.durationText);
            SetRowEnabled(n, use);
            filled_ = n + 1;
        }
        line = 30;
        const int L = GetLastChecked();
        // When every box came back ticked, the stored count picks the last row instead, clamped to
        // 1–32: a count of 9 gives Update_CheckBox(8), which unticks rows 9–31. Otherwise the
        // first gap ends the run, and any tick after that gap is cleared.
        Update_CheckBox(L == kRows - 1 ? std::clamp<int>(LoadedSlotsCount, 1, kRows) - 1 : L);
        // Rows whose box was just unticked have their fields greyed as well.
        for (int n = 0; n < kRows; ++n)
            if (!chkTimeSlot[n]->isChecked()) SetRowEnabled(n, false);
        line = 40;
        // A count above 16 means there are ticked rows in the second column, so that column is
        // opened.
        if (LoadedSlotsCount > 16) cmdMore_Click();
        Loading = false;
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Form_Load"}, line);
    }
}

int frmTimeSlots::GetLastChecked() const {
    for (int n = 0; n < kRows; ++n)
        if (!chkTimeSlot[n]->isChecked()) return n - 1;
    return kRows - 1;
}

void frmTimeSlots::Update_CheckBox(int L) {
    if (L >= 1) {
        // The rows before L stay ticked and locked, so the run cannot break in the middle. Only L
        // can be unticked and only L+1 ticked; the later rows are cleared and locked.
        for (int n = 1; n < L; ++n)
            chkTimeSlot[n]->setEnabled(false);
        chkTimeSlot[L]->setEnabled(true);
        if (L < kRows - 1) {
            chkTimeSlot[L + 1]->setEnabled(true);
            chkTimeSlot[L + 1]->setChecked(false);
        }
        for (int n = L + 2; n < kRows; ++n) {
            chkTimeSlot[n]->setEnabled(false);
            chkTimeSlot[n]->setChecked(false);
        }
    } else {
        // When only row 0 is ticked, row 1 is the one box that can be ticked; row 0 stays locked
        // from the constructor.
        chkTimeSlot[1]->setEnabled(true);
        for (int n = 2; n < kRows; ++n)
            chkTimeSlot[n]->setEnabled(false);
    }
}

void frmTimeSlots::chkTimeSlot_Click(int Index) {
    if (Loading || Index == 0) return;
    const bool on = chkTimeSlot[Index]->isChecked();
    SetRowEnabled(Index, on);
    if (Index < kRows - 1) {
        // Clears any tick on the next row, so the run still ends at a gap before Update_CheckBox
        // relocks the boxes around the new last row.
        if (chkTimeSlot[Index + 1]->isChecked()) {
            chkTimeSlot[Index + 1]->setChecked(false);
            SetRowEnabled(Index + 1, false);
        }
        Update_CheckBox(GetLastChecked());
    } else {
        // The last row has no next box, so row 30's box is enabled only while row 31 is unticked,
        // when row 30 ends the run.
        chkTimeSlot[kRows - 2]->setEnabled(!on);
    }
}

void frmTimeSlots::cmdMore_Click() {
    int step = kStep;
    // The button's text holds the state: ">>" means the second column is closed and "<<" means it
    // is open.
    if (cmdMore->text() != QStringLiteral("<<")) {
        cmdMore->setText(QStringLiteral("<<"));
    } else {
        cmdMore->setText(QStringLiteral(">>"));
        step = -kStep;
    }
    // The frame and the dialog change by the same kStep; the dialog's new width comes from width_
    // in twips, not from its pixel width.
    fraTimeslot->resize(fraTimeslot->width() + Px(step), fraTimeslot->height());
    SetWidthTwips(width_ + step);
    SetSecondColumnVisible(step > 0);
}

void frmTimeSlots::ShowRow(int n, QWidget* control) {
    if (n >= 16 && cmdMore->text() != QStringLiteral("<<")) cmdMore_Click();
    control->setFocus();
}

bool frmTimeSlots::CheckMinutes(int n) {
    QLineEdit* minutes = txtDuration[n];
    if (K::IsUsable(K::DurationSlot, minutes->text())) return true;
    rt::MsgBox(QStringLiteral("Time slot %1 (%2): please enter its length in minutes, %3.")
                   .arg(n + 1)
                   .arg(rt::Format(rt::DateTime::FromTime(dtpSlot[n]->time()), "hh:mm AMPM"),
                        ControlValues::WholeNumberRange(K::DurationSlot)),
               rt::vbExclamation | rt::vbOKOnly, rt::App().title);
    ShowRow(n, minutes);
    minutes->selectAll();
    return false;
}

bool frmTimeSlots::CheckOverlaps() {
    // Only rows the load filled are compared.
    for (int i = 1; i < filled_; ++i) {
        if (!chkTimeSlot[i]->isChecked()) continue;
        // The length of the slot before decides where this one may start: it must be minutes.
        if (!CheckMinutes(i - 1)) return false;
        const double m = rt::CDbl(txtDuration[i - 1]->text());
        // Slot i must start after the previous slot's last minute: 09:00 for 30 minutes ends at
        // 540 + 29 = 569, so 09:30 (570) passes and 09:29 fails. Slots that follow back to back
        // are allowed.
        if (MinuteOfDay(dtpSlot[i]->time()) <= MinuteOfDay(dtpSlot[i - 1]->time()) + (m - 1)) {
            rt::MsgBox(QStringLiteral("A time slot cannot start before the previous time slot ends!"),
                       rt::vbCritical | rt::vbOKOnly, rt::App().title);
            ShowRow(i, dtpSlot[i]);
            return false;
        }
    }
    // The last slot's length is read as minutes too: by the filing and by the hand-over to ACT!.
    const int last = GetLastChecked();
    // A last row beyond filled_ holds no values from the load and is not checked.
    return last >= filled_ || CheckMinutes(last);
}

void frmTimeSlots::cmdOK_Click() {
    int line = 0;
    try {
        line = 10;
        if (!CheckOverlaps()) return;
        line = 20;
        // The stored slots as they were before the save, for the comparison after it.
        const std::vector<StoredSlot> before = ReadStoredLayout();
        K::SectionWrite keys(K::SlotsCount);
        // A filling that stopped part-way leaves the count and the rows it never reached as stored.
        if (filled_ == kRows)
            keys.Set(K::SlotsCount, QString::number(GetLastChecked() + 1));
        else
            keys.Keep(K::SlotsCount);
        for (int n = 0; n < kRows; ++n) {
            if (n < filled_) {
                // Each filled row writes its start, minutes and a 1 or 0 tick; unticked rows are
                // written too, so their times survive.
                keys.Set(K::Slot, n, rt::Format(rt::DateTime::FromTime(dtpSlot[n]->time()), "hh:mm AMPM"));
                keys.Set(K::DurationSlot, n, txtDuration[n]->text());
                keys.Set(K::UseSlot, n, chkTimeSlot[n]->isChecked() ? "1" : "0");
            } else {
                keys.Keep(K::Slot, n);
                keys.Keep(K::DurationSlot, n);
                keys.Keep(K::UseSlot, n);
            }
        }
        line = 30;
        keys.Update();
        line = 40;
        // Only slots that the grid does not show yet wait for the restart.
        const std::vector<StoredSlot> after = ReadStoredLayout();
        // The notice appears only when the save changed the stored slots and they now also differ
        // from gSlotLayout; saving back the slots the grid already shows brings no notice.
        if (!SameSlots(after, before) && !SameSlots(after, gSlotLayout)) ShowRestartNotice();
        accept();
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdOK_Click"}, line);
    }
}

void frmTimeSlots::cmdCancel_Click() {
    // The dialog closes without writing anything.
    reject();
}
