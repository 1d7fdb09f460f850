/*
 * Edits the weekly days off and the holidays file in one dialog. Form_Load parses the file into
 * list rows and keeps every line that is no holiday, in beforeHeader_, in keptFirst_ or in the
 * kKeptRole data of the row it followed, so that FileBytes can write the file again with those
 * lines in place. cmdAdd_Click and cmdDelete_Click change rows together with knownDates_, which
 * keeps each listed date unique. cmdOK_Click gathers the days-off section, saves the file when it
 * was loaded, writes the standard width for days no longer off and updates the section last; done
 * shows the restart notice at most once.
 */
#include "dialogs/frmHolidays.h"
#include "dialogs/frmDescr.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/FileSave.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/HolidaysFile.h"
#include "schedule/MainWindowSeam.h"
#include "schedule/ScheduleState.h"
#include "settings/SectionWrite.h"
#include "settings/SettingsKeys.h"
#include "settings/modFolderFileExists.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr const char* kForm = "frmHolidays";
// The lines of the file that are no holiday and followed a row's holiday there.
constexpr int kKeptRole = Qt::UserRole + 1;

} // namespace

frmHolidays::frmHolidays(MainWindowSeam& main)
    : SettingsDialog(kForm, QStringLiteral("Days Off")), main_(main) {
    // By default a modal frmDescr edits the string in place; an empty string afterwards means no
    // holiday is added.
    AskDescription = [](QString& descr) {
        frmDescr dlg(descr);
        dlg.exec();
    };
    auto* layout = new QVBoxLayout(this);
    mstHolidays = new QTabWidget(this);
    mstHolidays->setObjectName("mstHolidays");

    auto* weekly = new QWidget;
    auto* weeklyLayout = new QVBoxLayout(weekly);
    fraCheck = new QGroupBox(QStringLiteral("Days off:"), weekly);
    fraCheck->setObjectName("fraCheck");
    auto* checks = new QVBoxLayout(fraCheck);
    static const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    // The boxes use indexes 1 to 7 to match the DaysOff keys; element 0 stays null.
    for (int d = 1; d <= 7; ++d) {
        chkday[d] = new QCheckBox(QLatin1String(kDays[d - 1]), fraCheck);
        chkday[d]->setObjectName(QStringLiteral("chkday%1").arg(d));
        checks->addWidget(chkday[d]);
        loaded_.Watch(chkday[d]);
        // toggled also fires on Form_Load's setChecked, which is why chkday_Click tests loading_.
        connect(chkday[d], &QCheckBox::toggled, this, [this, d] { chkday_Click(d); });
    }
    weeklyLayout->addWidget(fraCheck);
    weeklyLayout->addStretch(1);
    mstHolidays->addTab(weekly, QStringLiteral("Weekly Days Off"));

    auto* holidays = new QWidget;
    auto* holLayout = new QVBoxLayout(holidays);
    lvwHol = new QTreeWidget(holidays);
    lvwHol->setObjectName("lvwHol");
    lvwHol->setRootIsDecorated(false);
    lvwHol->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Description")});
    lvwHol->setColumnWidth(0, 110);
    holLayout->addWidget(lvwHol, 1);
    auto* addRow = new QHBoxLayout;
    dtpHol = new QDateEdit(holidays);
    dtpHol->setObjectName("dtpHol");
    dtpHol->setCalendarPopup(true);
    cmdAdd = new QPushButton(QStringLiteral("&Add"), holidays);
    cmdAdd->setObjectName("cmdAdd");
    // Without auto-default, Enter pressed while one of these buttons has focus does not press it
    // in place of the dialog's default button.
    cmdAdd->setAutoDefault(false);
    cmdDelete = new QPushButton(QStringLiteral("&Delete"), holidays);
    cmdDelete->setObjectName("cmdDelete");
    cmdDelete->setAutoDefault(false);
    addRow->addWidget(dtpHol, 1);
    addRow->addWidget(cmdAdd);
    addRow->addWidget(cmdDelete);
    holLayout->addLayout(addRow);
    mstHolidays->addTab(holidays, QStringLiteral("Holidays"));

    layout->addWidget(mstHolidays, 1);
    layout->addLayout(MakeButtonRow());
    resize(420, 360);

    connect(cmdAdd, &QPushButton::clicked, this, &frmHolidays::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmHolidays::cmdDelete_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmHolidays::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmHolidays::cmdCancel_Click);
    Form_Load();
}

// Every row is added here, so knownDates_ holds the text of each date shown and duplicates are
// judged by that text.
QTreeWidgetItem* frmHolidays::AddRow(int index, const QString& date, const QString& description) {
    auto* item = new QTreeWidgetItem({date, description});
    lvwHol->insertTopLevelItem(index, item);
    knownDates_.insert(date);
    return item;
}

void frmHolidays::Form_Load() {
    int line = 0;
    loading_ = true;
    changed_ = false;
    knownDates_.clear();
    loadedBytes_ = HolidaysFile::Bytes({}); // no file: what OK writes of an empty list
    try {
        line = 10;
        if (modFolderFileExists::FileExists(gHolidaysFile)) {
            line = 20;
            const HolidaysFile::Contents file = HolidaysFile::Parse(HolidaysFile::ReadText(gHolidaysFile));
            // The baseline is the parse written back, not the raw file, so an untouched list
            // compares equal in cmdOK_Click even where the file's own bytes differ from what Bytes
            // writes.
            loadedBytes_ = HolidaysFile::Bytes(file);
            beforeHeader_ = file.beforeHeader;
            keptFirst_ = file.keptFirst;
            for (const HolidaysFile::Entry& e : file.holidays)
                AddRow(lvwHol->topLevelItemCount(), e.date, e.description)
                    ->setData(0, kKeptRole, e.keptAfter);
            if (lvwHol->topLevelItemCount() > 0) lvwHol->setCurrentItem(lvwHol->topLevelItem(0));
            if (!file.malformed.empty()) {
                // A file of any length gives a box that fits the screen.
                constexpr std::size_t kShown = 10;
                QStringList lines;
                for (std::size_t i = 0; i < file.malformed.size() && i < kShown; ++i)
                    lines
                        << QStringLiteral("%1: %2").arg(file.malformed[i].number).arg(file.malformed[i].text);
                if (file.malformed.size() > kShown)
                    lines << QStringLiteral("and %1 more").arg(file.malformed.size() - kShown);
                rt::MsgBox(
                    QStringLiteral("These lines of the holidays file \"%1\" are no holiday of the form "
                                   "date=description, the date written as %2, and are left as "
                                   "they are:\n%3")
                        .arg(QDir::toNativeSeparators(gHolidaysFile),
                             rt::Format(rt::DateTime::FromDate(QDate::currentDate()), "Short Date"),
                             lines.join(QLatin1Char('\n'))),
                    rt::vbExclamation);
            }
        }
        // Reached only when no step above threw, a missing file included; after a failed read OK
        // leaves the file alone.
        holidaysLoaded_ = true;
        line = 30;
        dtpHol->setDate(QDate::currentDate());
        line = 40;
        for (int d = 1; d <= 7; ++d) {
            // Any value Val reads as nonzero checks the box, while cmdOK_Click's wasOff counts
            // only exactly 1: a stored "2" shows checked but is not counted as off.
            chkday[d]->setChecked(rt::Val(SettingsKeys::Read(SettingsKeys::DaysOff, d)) != 0);
            loaded_.Loaded(chkday[d]);
        }
        line = 50;
        mstHolidays->setCurrentIndex(0);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Form_Load"}, line);
    }
    // Cleared after the catch, so toggles after a failed load still count as changes.
    loading_ = false;
}

void frmHolidays::chkday_Click(int /*Index*/) {
    if (!loading_) changed_ = true;
}

void frmHolidays::cmdAdd_Click() {
    int line = 0;
    try {
        line = 10;
        const rt::DateTime day = rt::DateTime::FromDate(dtpHol->date());
        const QString date = rt::Format(day, "Short Date");
        // A date already listed is ignored without a message, and changed_ is not set.
        if (knownDates_.contains(date)) return;
        line = 20;
        Descr.clear();
        AskDescription(Descr);
        // An empty description adds no row, yet changed_ is still set below.
        if (!Descr.isEmpty()) {
            line = 30;
            int index = 0;
            const int count = lvwHol->topLevelItemCount();
            // A row that is no date stays where it is and is passed over.
            for (; index < count; ++index) {
                const auto rowDay = HolidaysFile::HolidayDate(lvwHol->topLevelItem(index)->text(0));
                // The new row goes before the first dated row on or after its day: with rows for 1
                // and 9 March, adding 5 March stops at index 1; with no later row it goes to the
                // end.
                if (rowDay && !(*rowDay < day)) break;
            }
            line = 40;
            lvwHol->setCurrentItem(AddRow(index, date, Descr));
        }
        changed_ = true;
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdAdd_Click"}, line);
    }
}

void frmHolidays::cmdDelete_Click() {
    int line = 0;
    try {
        line = 10;
        QTreeWidgetItem* item = lvwHol->currentItem();
        // With no current row the raised error goes to the catch and is reported.
        if (!item) rt::Raise(rt::errObjectNotSet);
        // A row whose date text is empty is never deleted.
        if (item->text(0).isEmpty()) return;
        line = 20;
        // The second button, No, is the default.
        if (rt::MsgBox(QStringLiteral("Do you really want to delete this item?"),
                       rt::vbYesNo + rt::vbDefaultButton2 + rt::vbCritical) != rt::vbYes)
            return;
        line = 30;
        // The lines kept after it move up to the row before, so that none is lost.
        const int index = lvwHol->indexOfTopLevelItem(item);
        const QStringList kept = item->data(0, kKeptRole).toStringList();
        if (index > 0) {
            QTreeWidgetItem* before = lvwHol->topLevelItem(index - 1);
            before->setData(0, kKeptRole, before->data(0, kKeptRole).toStringList() + kept);
        } else {
            // For the first row they join keptFirst_, the lines before every holiday.
            keptFirst_ += kept;
        }
        // The date is removed from the set before the item is deleted, while its text can still be
        // read.
        knownDates_.remove(item->text(0));
        delete item;
        changed_ = true;
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdDelete_Click"}, line);
    }
}

QByteArray frmHolidays::FileBytes() const {
    HolidaysFile::Contents contents;
    contents.beforeHeader = beforeHeader_;
    contents.keptFirst = keptFirst_;
    // The file takes the holidays in list order, with each row's kept lines after it.
    for (int i = 0; i < lvwHol->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvwHol->topLevelItem(i);
        contents.holidays.push_back({item->text(0), item->text(1), item->data(0, kKeptRole).toStringList()});
    }
    return HolidaysFile::Bytes(contents);
}

void frmHolidays::cmdOK_Click() {
    int line = 0;
    try {
        line = 10;
        // Everything is read and gathered before anything is written.
        std::array<bool, 8> wasOff{};
        bool restartWaits = false;
        SettingsKeys::SectionWrite days(SettingsKeys::DaysOff);
        for (int d = 1; d <= 7; ++d) {
            // Off as the next start reads it (Startup's hidden days).
            wasOff[d] = rt::Val(SettingsKeys::Read(SettingsKeys::DaysOff, d)) == 1;
            loaded_.Put(days, chkday[d], SettingsKeys::DaysOff,
                        chkday[d]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
                        QString::number(d));
            // A day asks for the restart only if its box was loaded and now differs from the
            // stored value, e.g. stored "1" with the box cleared.
            restartWaits = restartWaits || (loaded_.Holds(chkday[d]) && chkday[d]->isChecked() != wasOff[d]);
        }
        // Read before anything is written; gStdColWidth is the fallback when the key is absent.
        const QString stdWidth =
            SettingsKeys::ReadOr(SettingsKeys::StdColWidth, QString::number(gStdColWidth));
        line = 20;
        if (holidaysLoaded_) {
            const QByteArray bytes = FileBytes();
            restartWaits = restartWaits || bytes != loadedBytes_;
            const rt::FileSaveResult saved = rt::SaveWholeFile(gHolidaysFile, bytes);
            if (!saved) {
                rt::MsgBox(
                    QStringLiteral("The holidays file \"%1\" could not be saved: %2\n\nYour changes are "
                                   "still in this dialog; nothing was saved.")
                        .arg(QDir::toNativeSeparators(gHolidaysFile), saved.error),
                    rt::vbExclamation);
                // The return comes before any setting is written, and the dialog stays open.
                return;
            }
            line = 30;
            // The main window's list is fetched again only after the new file is saved.
            gHolidayList = main_.Get_Holidays();
        }
        line = 40;
        for (int d = 1; d <= 7; ++d) {
            // Only loaded days that were stored as off and are now cleared get their column width
            // reset; the column is gFirstDayCol + d - 1, so Monday (d = 2) is gFirstDayCol + 1.
            if (!loaded_.Holds(chkday[d]) || chkday[d]->isChecked() || !wasOff[d]) continue;
            if (!SettingsKeys::Write(SettingsKeys::ColWidth, stdWidth, QString::number(gFirstDayCol + d - 1)))
                rt::Raise(75);
        }
        line = 50;
        days.Update();
        line = 60;
        // Set only after every write returned, so an OK that threw shows no restart notice.
        restartWaits_ = restartWaits;
        accept();
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdOK_Click"}, line);
    }
}

void frmHolidays::cmdCancel_Click() {
    reject();
}

void frmHolidays::done(int r) {
    // unloaded_ lets the notice appear at most once, even if done runs again; the box's answer is
    // not used.
    if (!unloaded_) {
        unloaded_ = true;
        if (restartWaits_)
            rt::MsgBox(QStringLiteral("You will need to restart the program for the changes to take effect."),
                       rt::vbCancelTryContinue + rt::vbInformation);
    }
    SettingsDialog::done(r);
}
