#include "ActSimWindow.h"
#include "ActSimService.h"
#include "ActSimSession.h"
#include "ActivityValues.h"
#include "platform/act/FieldNumbers.h"
#include "platform/act/app/ActBus.h"
#include "platform/act/app/IdList.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/TextForms.h"
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace actsim {

namespace {

// Indexed by the stored activity type number.
const char* const kTypeNames[] = {"Call", "Meeting", "To-do"};

// A number outside the table shows as its digits, so type 5 reads "5".
QString Pick(const char* const* names, int n, int i) {
    return i >= 0 && i < n ? QString::fromLatin1(names[i]) : QString::number(i);
}

// Builds the line over the activity list, e.g. flags for calls and meetings, no dates and no users
// give "Showing Calls, Meetings; all dates; all users"; a user id with no name in the database is
// shown as the id itself.
QString FilterText(Session& session) {
    const TabFilterState& f = session.Filter();
    QStringList types;
    if (f.flags & act::tabFilterCallBit) types << "Calls";
    if (f.flags & act::tabFilterMeetingBit) types << "Meetings";
    if (f.flags & act::tabFilterTodoBit) types << "To-dos";
    if (f.flags & act::tabFilterCleared) types << "cleared ones";
    // The filter's first day decides between a range of two short dates and "all dates".
    const QString dates = f.first ? QStringLiteral("%1 to %2")
                                        .arg(rt::Format(rt::DateTime::FromDate(*f.first), "Short Date"),
                                             rt::Format(rt::DateTime::FromDate(*f.last), "Short Date"))
                                  : QStringLiteral("all dates");
    QStringList users;
    for (const QString& id : act::SplitIdList(f.userIDs)) {
        const QString name = session.Data().UserName(id);
        users << (name.isEmpty() ? id : name);
    }
    return QStringLiteral("Showing %1; %2; %3")
        .arg(types.isEmpty() ? QStringLiteral("nothing") : types.join(", "), dates,
             users.isEmpty() ? QStringLiteral("all users") : "for " + users.join(", "));
}

} // namespace

MainWindow::MainWindow(Session& session, Service* service, QWidget* parent)
    : QMainWindow(parent), session_(session), service_(service) {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open Database...", this, &MainWindow::OpenDatabase);
    // Closing goes through the session, whose DatabaseClosed signal updates the caption.
    file->addAction("&Close Database", this, [this] { session_.Close(); });
    file->addSeparator();
    file->addAction("E&xit", this, &QWidget::close);
    AddPreferencesMenu();

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    lookupLabel_ = new QLabel;
    contactList_ = new QTreeWidget;
    contactList_->setHeaderLabels({"Contact", "Company", "Phone"});
    contactList_->setRootIsDecorated(false);
    contactList_->setUniformRowHeights(true);
    leftLayout->addWidget(lookupLabel_);
    leftLayout->addWidget(contactList_);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    contactLabel_ = new QLabel;
    contactLabel_->setTextFormat(Qt::PlainText);
    QFont big = contactLabel_->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    contactLabel_->setFont(big);
    tabs_ = new QTabWidget;
    for (const QString& name : Session::TabNames()) {
        if (name == QLatin1String("Activities")) {
            auto* page = new QWidget;
            auto* layout = new QVBoxLayout(page);
            filterLabel_ = new QLabel;
            activityList_ = new QTreeWidget;
            activityList_->setHeaderLabels(
                {"Type", "Date", "Time", "Duration", "Priority", "Scheduled For", "Regarding"});
            activityList_->setRootIsDecorated(false);
            activityList_->setUniformRowHeights(true);
            activityList_->setSelectionMode(QAbstractItemView::SingleSelection);
            layout->addWidget(filterLabel_);
            layout->addWidget(activityList_);
            tabs_->addTab(page, name);
        } else {
            auto* empty = new QLabel("Nothing recorded for this contact.");
            empty->setAlignment(Qt::AlignCenter);
            tabs_->addTab(empty, name);
        }
    }
    rightLayout->addWidget(contactLabel_);
    rightLayout->addWidget(tabs_);

    auto* splitter = new QSplitter;
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 2);
    setCentralWidget(splitter);
    resize(1200, 680);
    splitter->setSizes({430, 770});

    // Each session signal refills only the view it concerns.
    connect(&session_, &Session::DatabaseOpened, this, &MainWindow::UpdateCaption);
    connect(&session_, &Session::DatabaseClosed, this, &MainWindow::UpdateCaption);
    connect(&session_, &Session::LookupChanged, this, &MainWindow::FillContacts);
    connect(&session_, &Session::CurrentChanged, this, &MainWindow::ShowCurrent);
    connect(&session_, &Session::ActiveTabChanged, this, &MainWindow::ShowTab);
    connect(&session_, &Session::RowsChanged, this, &MainWindow::FillActivities);
    connect(&session_, &Session::SelectionChanged, this, &MainWindow::ShowSelection);

    // A failed read is only noted in the status bar, as the session has already emptied the rows.
    connect(&session_, &Session::ReadFailed, this, &MainWindow::ShowNote);

    // The row's position is its index in the lookup, as FillContacts adds the contacts in lookup
    // order; a Refusal from the session is shown to the user.
    connect(contactList_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (updating_ || !item) return;
        try {
            session_.GotoIndex(contactList_->indexOfTopLevelItem(item));
        } catch (const Refusal& r) {
            rt::MsgBox(r.Text(), rt::vbExclamation, "ACT!");
        }
    });
    // Tab changes are passed on only with a database open; without one, the session is not asked.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (!updating_ && session_.IsOpen()) session_.SetActiveTab(tabs_->tabText(index));
    });
    connect(activityList_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (updating_) return;
        const auto selected = activityList_->selectedItems();
        // Only a new selection is passed on; an emptied selection sends nothing to the session.
        if (!selected.isEmpty())
            session_.SelectRow(activityList_->indexOfTopLevelItem(selected.first()), true);
    });

    // Fills every view once from the current session state, as the signals report only later
    // changes.
    UpdateCaption();
    FillContacts();
    ShowTab();
    FillActivities();
}

void MainWindow::ShowNote(const QString& text) {
    statusBar()->showMessage(text);
}

// The preferences are kept in the open database, read afresh whenever the menu opens.
void MainWindow::AddPreferencesMenu() {
    QMenu* edit = menuBar()->addMenu("&Edit");
    QAction* removeCleared = edit->addAction("&Remove Cleared Activities");
    removeCleared->setCheckable(true);
    // The checked state is read from the database each time the menu opens; a Refusal disables the
    // item and puts its text in the status bar.
    connect(edit, &QMenu::aboutToShow, this, [this, removeCleared] {
        removeCleared->setEnabled(session_.IsOpen());
        bool on = false;
        try {
            on = session_.IsOpen() && RemovesClearedActivities(session_.Data().Database());
        } catch (const Refusal& r) {
            removeCleared->setEnabled(false);
            ShowNote(r.Text());
        }
        removeCleared->setChecked(on);
    });
    // A refused write is shown in a message box; the check mark is read again from the database
    // the next time the menu opens.
    connect(removeCleared, &QAction::triggered, this, [this](bool on) {
        try {
            SetRemovesClearedActivities(session_.Data().Database(), on);
        } catch (const Refusal& r) {
            rt::MsgBox(r.Text(), rt::vbExclamation, "ACT!");
        }
    });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A close the program was ordered to make is not reported as the user's wish to close; the
    // session is closed before the service is flushed.
    if (service_ && !endingByCommand_) service_->SendUserWantsToClose();
    session_.Close();
    if (service_) service_->Flush();
    event->accept();
}

void MainWindow::OpenDatabase() {
    const QString path = QFileDialog::getOpenFileName(this, "Open Database", QString(),
                                                      "ACT! databases (*.dbf *.sqlite *.db);;All files (*)");
    // A cancelled file dialog gives an empty path and leaves the open database as it is.
    if (path.isEmpty()) return;
    try {
        session_.Open(path);
    } catch (const Refusal& r) {
        rt::MsgBox(r.Text(), rt::vbExclamation, "ACT!");
    }
}

void MainWindow::UpdateCaption() {
    // The caption names only the file, the status bar the whole path.
    setWindowTitle(session_.IsOpen() ? "ACT! - " + QFileInfo(session_.DatabaseName()).fileName()
                                     : QStringLiteral("ACT!"));
    statusBar()->showMessage(session_.IsOpen() ? session_.DatabaseName()
                                               : QStringLiteral("No database open"));
}

// Rebuilds the whole list, then calls ShowCurrent, because clearing the list also dropped its
// current item.
void MainWindow::FillContacts() {
    updating_ = true;
    contactList_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(session_.Count());
    for (const ContactInfo& c : session_.Lookup())
        items << new QTreeWidgetItem(QStringList{c.name, c.company, c.phone});
    contactList_->addTopLevelItems(items);
    contactList_->resizeColumnToContents(0);
    lookupLabel_->setText(session_.IsOpen() ? QStringLiteral("Lookup: %1 contacts").arg(session_.Count())
                                            : QString());
    updating_ = false;
    ShowCurrent();
}

void MainWindow::ShowCurrent() {
    updating_ = true;
    const int i = session_.CurrentIndex();
    // An index of -1 gives no item, which clears the list's current row.
    QTreeWidgetItem* item = i >= 0 ? contactList_->topLevelItem(i) : nullptr;
    contactList_->setCurrentItem(item);
    if (item) contactList_->scrollToItem(item);
    if (i >= 0 && i < session_.Count()) {
        const ContactInfo& c = session_.Lookup()[i];
        // With a company the label reads "Name  -  Company", otherwise the name alone.
        contactLabel_->setText(c.company.isEmpty() ? c.name : c.name + "  -  " + c.company);
    } else {
        contactLabel_->setText(session_.IsOpen() ? QStringLiteral("No contact") : QString());
    }
    updating_ = false;
}

void MainWindow::ShowTab() {
    updating_ = true;
    const int index = Session::TabNames().indexOf(session_.ActiveTab());
    // A tab name not among TabNames leaves the shown tab unchanged.
    if (index >= 0) tabs_->setCurrentIndex(index);
    updating_ = false;
}

// Rebuilds the rows from Session::Rows, looking each user's name up once per fill and striking
// through cleared activities in the disabled text colour.
void MainWindow::FillActivities() {
    updating_ = true;
    activityList_->clear();
    QHash<QString, QString> users;
    QList<QTreeWidgetItem*> items;
    for (const ActivityInfo& a : session_.Rows()) {
        // Names are cached by user id for this fill only, so a user on many rows is looked up
        // once.
        if (!users.contains(a.userID)) users.insert(a.userID, session_.Data().UserName(a.userID));
        auto* item = new QTreeWidgetItem(
            QStringList{Pick(kTypeNames, 3, a.type) + (a.recurring ? " (recurring)" : ""),
                        rt::Format(a.start, "Short Date"), rt::Format(a.start, "h:nn AM/PM"),
                        QStringLiteral("%1 min").arg(a.durationMinutes),
                        Pick(act::kPriorityNames, 3, a.priority), users.value(a.userID), a.regarding});
        if (a.cleared) {
            QFont struck = item->font(0);
            struck.setStrikeOut(true);
            for (int c = 0; c < item->columnCount(); ++c) {
                item->setFont(c, struck);
                item->setForeground(c, palette().color(QPalette::Disabled, QPalette::Text));
            }
        }
        items << item;
    }
    activityList_->addTopLevelItems(items);
    // Every column but the last, Regarding, is fitted to its contents; the last takes the rest of
    // the width.
    for (int c = 0; c < activityList_->columnCount() - 1; ++c)
        activityList_->resizeColumnToContents(c);
    filterLabel_->setText(session_.IsOpen() ? FilterText(session_) : QString());
    updating_ = false;
    ShowSelection();
}

void MainWindow::ShowSelection() {
    updating_ = true;
    activityList_->clearSelection();
    // topLevelItem gives null for a selected row of -1 or beyond the list, so then nothing is
    // selected.
    if (QTreeWidgetItem* item = activityList_->topLevelItem(session_.SelectedRow())) {
        item->setSelected(true);
        activityList_->setCurrentItem(item);
        activityList_->scrollToItem(item);
    }
    updating_ = false;
}

} // namespace actsim
