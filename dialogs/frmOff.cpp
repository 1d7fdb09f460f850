/*
 * Marks the time slots of each weekday as inactive. The grid has 8 columns: column 0 holds the
 * slot start times and columns 1 to 7 hold the days. Row 0 holds the titles, and each later row
 * holds one slot. Loading paints the slots already stored as inactive through
 * modColorOffSlot::Color_offSlots. A click swaps the current cell between gColor0 and gColor3. On
 * OK, Scan_Grid turns each day column into runs of consecutive marked rows, and all days with a
 * run are written in one section save keyed by the day's name.
 */
#include "dialogs/frmOff.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Hourglass.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/MainWindowSeam.h"
#include "schedule/Module1.h"
#include "schedule/ScheduleState.h"
#include "schedule/SlotTimes.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/modColorOffSlot.h"
#include "settings/SectionWrite.h"
#include "settings/SettingsKeys.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kForm = "frmOff";
constexpr int kGridWidth = 8 * 1200; // twips
constexpr int kRowHeight = 300;      // twips

} // namespace

frmOff::frmOff(MainWindowSeam& main)
    : SettingsDialog(kForm, QStringLiteral("Inactive Time Slots")), main_(main) {
    auto* layout = new QVBoxLayout(this);
    lblClick = new QLabel(QStringLiteral("Click the time slots that you want to set as inactive:"), this);
    lblClick->setObjectName("lblClick");
    msgOff = new grid::FlexGrid(this);
    msgOff->setObjectName("msgOff");
    layout->addWidget(lblClick);
    layout->addWidget(msgOff, 1);
    layout->addLayout(MakeButtonRow());
    connect(msgOff, &grid::FlexGrid::Click, this, &frmOff::msgOff_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmOff::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOff::cmdCancel_Click);
    Form_Load();
}

QString frmOff::DayName(int Col) const {
    return modColorOffSlot::DialogDayName(Col);
}

void frmOff::Form_Load() {
    int line = 0;
    try {
        line = 10;
        msgOff->SetCols(8);
        // One row per slot plus the title row.
        msgOff->SetRows(gNbSlots + 1);
        msgOff->SetWidth(kGridWidth);
        for (int r = 0; r < msgOff->Rows(); ++r)
            msgOff->SetRowHeight(r, kRowHeight);
        // The grid is given every row's height plus 60 twips: 20 slots give 300 × 21 + 60 = 6360
        // twips.
        msgOff->SetHeight(kRowHeight * (gNbSlots + 1) + 60);
        // The layout keeps the whole week and every slot in view.
        msgOff->setMinimumSize(msgOff->size());
        line = 20;
        // Read before the titles are written and the stored marks are painted below.
        gFirstDayOfWeek = rt::CInt(SettingsKeys::Read(SettingsKeys::FirstDay));
        line = 30;
        msgOff->SetBackColor(rt::CLng(gColor0));
        line = 40;
        Write_Titles();
        line = 50;
        // Cleared again by cmdOK_Click before scanning, because Scan_Grid only appends.
        for (QString& text : ranges_)
            text.clear();
        line = 60;
        modColorOffSlot::Color_offSlots(this, *msgOff, false);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Form_Load"}, line);
    }
}

void frmOff::Write_Titles() {
    int line = 0;
    try {
        line = 10;
        const int width = msgOff->Width();
        Module1::Write_Cell(*msgOff, 0, 0, {}, QStringLiteral("Time"), 0, 0, 0, 4, 0, 0, 0, 0);
        // The time column is 250 twips narrower than a day column: with 9600 twips each day gets
        // 1200 and the time column 950.
        msgOff->SetColWidth(0, width / 8 - 250);
        line = 20;
        for (int c = 1; c < msgOff->Cols(); ++c) {
            Module1::Write_Cell(*msgOff, 0, c, {}, DayName(c), 0, 0, 0, 4, 0, 0, 0, 0);
            msgOff->SetColWidth(c, width / 8);
        }
        line = 30;
        for (int r = 1; r < msgOff->Rows(); ++r) {
            // The slot as the main grid has it, as the marks are read and written by it.
            const QString slot = SlotStoredStartText(r - 1);
            // A slot with no stored start gets an empty title rather than a date conversion.
            const QString text = slot.isEmpty() ? QString() : rt::Format(rt::CDate(slot), "hh:nn");
            Module1::Write_Cell(*msgOff, r, 0, {}, text, 0, 0, 0, 4, 0, 0, 0, 0);
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Write_Titles"}, line);
    }
}

void frmOff::msgOff_Click() {
    int line = 0;
    try {
        line = 10;
        const std::int32_t color3 = rt::CLng(gColor3);
        // Any colour other than gColor3 becomes gColor3, and gColor3 goes back to gColor0, so each
        // click toggles the cell.
        msgOff->SetCellBackColor(msgOff->CellBackColor() == color3 ? rt::CLng(gColor0) : color3);
        // Set on every click, even one that undoes an earlier click.
        main_.SettingsChanged = true;
    } catch (...) {
        rt::ReportError({kForm, "Sub", "msgOff_Click"}, line);
    }
}

void frmOff::Scan_Grid() {
    int line = 0;
    try {
        line = 10;
        const std::int32_t color3 = rt::CLng(gColor3);
        clsMsgSchedCell& calc = rt::Deref(gCalcCell);
        for (int c = 1; c <= 7; ++c) {
            bool open = false;
            rt::DateTime start, end;
            auto close = [&] {
                // Each run adds ",start|end" in Long Time form; the leading comma is stripped when
                // the key is written.
                ranges_[c] += QLatin1Char(',') + rt::Format(start, "Long Time") + QLatin1Char('|') +
                              rt::Format(end, "Long Time");
                open = false;
            };
            for (int r = 1; r < msgOff->Rows(); ++r) {
                line = 20;
                msgOff->SetRow(r);
                msgOff->SetCol(c);
                if (msgOff->CellBackColor() == color3) {
                    // Row r stands for slot r - 1: the scratch record gives its start and length.
                    calc.Initialize((r - 1) * gRowsPerSlot + 1, 1, QString(), QString());
                    const rt::DateTime slotStart = calc.Time().TimePart();
                    // The end is the slot's last minute, since the duration is taken as minutes
                    // and converted to a fraction of a day: a 30-minute slot at 9:00 ends at 9:29.
                    const rt::DateTime slotEnd = slotStart + (rt::Val(calc.Duration()) - 1) / (24.0 * 60.0);
                    // Only the first marked row of a run sets its start; each further marked row
                    // moves the end. With 9:00 and 9:30 marked and 10:00 unmarked, the day gets
                    // 9:00 to 9:59.
                    if (!open) start = slotStart;
                    end = slotEnd;
                    open = true;
                } else if (open) {
                    close();
                }
            }
            // A run that reaches the last slot is closed here, since no unmarked row follows it.
            if (open) close();
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Scan_Grid"}, line);
    }
}

void frmOff::cmdOK_Click() {
    int line = 0;
    try {
        line = 10;
        rt::Hourglass hourglass;
        for (QString& text : ranges_)
            text.clear();
        Scan_Grid();
        line = 20;
        // The whole section in one save: the old ranges or the new ones, never half of them.
        SettingsKeys::SectionWrite off(SettingsKeys::OffRanges);
        for (int c = 1; c <= 7; ++c)
            if (!ranges_[c].isEmpty()) off.Set(SettingsKeys::OffRanges, ranges_[c].mid(1), DayName(c));
        line = 30;
        // The section is written only after every day has been added.
        off.Replace();
        line = 40;
        accept();
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdOK_Click"}, line);
    }
}

void frmOff::cmdCancel_Click() {
    reject();
}
