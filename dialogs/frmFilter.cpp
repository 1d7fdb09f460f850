/*
 * Builds the "Filter Calendar" dialog, fills it from the stored filter settings and, on OK, writes
 * the filter section back in one replace. The constructor lays out the type, priority, cleared and
 * user controls, sets their starting state, connects the handlers and then calls Form_Load. The
 * filling_ flag, held by a Filling guard, is shared by Form_Load and the handlers: while it is
 * set, code that changes the user radio buttons or the list selection does not reach
 * optUsers_Click or lstUsers_Click. Form_Load marks each control it sets in loaded_, each handler
 * marks its control changed there, and cmdOK_Click passes every value through loaded_.Put.
 */
#include "dialogs/frmFilter.h"
#include "dialogs/ControlValues.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Hourglass.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "schedule/ActConnection.h"
#include "schedule/MainWindowSeam.h"
#include "settings/SectionWrite.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kForm = "frmFilter";

// Sets a flag of the code's own (filling the controls) for as long as it lives.
class Filling {
public:
    // Restoring the earlier value rather than false keeps the flag set when one guard lives inside
    // another.
    explicit Filling(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Filling() { flag_ = was_; }
    // Copying is deleted so that exactly one object restores the flag.
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    bool& flag_;
    bool was_;
};

// The new box is owned by parent; the caller still has to add it to a layout.
QCheckBox* MakeCheck(QWidget* parent, const QString& caption, const QString& name) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

frmFilter::frmFilter(MainWindowSeam& main)
    : SettingsDialog(kForm, QStringLiteral("Filter Calendar")), main_(main) {
    auto* layout = new QGridLayout(this);

    fraTypes = new QGroupBox(QStringLiteral("Activity type"), this);
    fraTypes->setObjectName("fraTypes");
    auto* types = new QVBoxLayout(fraTypes);
    const char* typeCaptions[] = {"Calls", "Meetings", "To-do's"};
    // The object names come out as chkType0 to chkType2, matching the array index.
    for (int i = 0; i < 3; ++i) {
        chkType[i] =
            MakeCheck(fraTypes, QString::fromLatin1(typeCaptions[i]), QStringLiteral("chkType%1").arg(i));
        types->addWidget(chkType[i]);
    }
    fraPriorities = new QGroupBox(QStringLiteral("Activity priority"), this);
    fraPriorities->setObjectName("fraPriorities");
    auto* priorities = new QVBoxLayout(fraPriorities);
    const char* priorityCaptions[] = {"High", "Medium", "Low"};
    for (int i = 0; i < 3; ++i) {
        chkPriority[i] = MakeCheck(fraPriorities, QString::fromLatin1(priorityCaptions[i]),
                                   QStringLiteral("chkPriority%1").arg(i));
        priorities->addWidget(chkPriority[i]);
    }
    chkShowCleared =
        MakeCheck(this, QStringLiteral("Show cleared activities"), QStringLiteral("chkShowCleared"));

    fraUsers = new QGroupBox(QStringLiteral("Users"), this);
    fraUsers->setObjectName("fraUsers");
    auto* users = new QVBoxLayout(fraUsers);
    // "All users" is created and added first so it stands above "Selected users", while index 0
    // stays "Selected users" and index 1 "All users".
    optUsers[1] = new QRadioButton(QStringLiteral("All users"), fraUsers);
    optUsers[1]->setObjectName("optUsers1");
    optUsers[0] = new QRadioButton(QStringLiteral("Selected users"), fraUsers);
    optUsers[0]->setObjectName("optUsers0");
    lstUsers = new QListWidget(fraUsers);
    lstUsers->setObjectName("lstUsers");
    // MultiSelection lets each click toggle one user without clearing the others.
    lstUsers->setSelectionMode(QAbstractItemView::MultiSelection);
    users->addWidget(optUsers[1]);
    users->addWidget(optUsers[0]);
    users->addWidget(lstUsers, 1);

    layout->addWidget(fraTypes, 0, 0);
    layout->addWidget(fraPriorities, 1, 0);
    layout->addWidget(chkShowCleared, 2, 0);
    // The users box spans rows 0 to 2 of column 1; row 3 takes the spare height and the button row
    // spans both columns at row 4.
    layout->addWidget(fraUsers, 0, 1, 3, 1);
    layout->setRowStretch(3, 1);
    layout->addLayout(MakeButtonRow(), 4, 0, 1, 2);

    // The state before loading.
    chkType[1]->setChecked(true);
    for (QCheckBox* box : chkPriority)
        box->setChecked(true);
    {
        Filling filling(filling_);
        optUsers[1]->setChecked(true);
    }
    // The list is usable only under "Selected users"; Form_Load and optUsers_Click set this again.
    lstUsers->setEnabled(false);

    for (std::int16_t i = 0; i < 3; ++i) {
        // clicked is emitted only by the user's click, not by setChecked, so the boxes Form_Load
        // sets need no test of filling_; toggled and itemSelectionChanged below fire on code
        // changes too, hence their test.
        connect(chkType[i], &QCheckBox::clicked, this, [this, i] { chkType_Click(i); });
        connect(chkPriority[i], &QCheckBox::clicked, this, [this, i] { chkPriority_Click(i); });
    }
    connect(chkShowCleared, &QCheckBox::clicked, this, &frmFilter::chkShowCleared_Click);
    for (std::int16_t i = 0; i < 2; ++i)
        connect(optUsers[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !filling_) optUsers_Click(i);
        });
    connect(lstUsers, &QListWidget::itemSelectionChanged, this, [this] {
        if (!filling_) lstUsers_Click();
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmFilter::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFilter::cmdCancel_Click);
    Form_Load();
}

void frmFilter::Form_Load() {
    // The guard lasts the whole method, catch included, so the radio and selection changes below
    // never count as the user's.
    Filling filling(filling_);
    // line holds the step reached, and ReportError shows it so the message tells which part
    // failed.
    int line = 0;
    try {
        line = 10;
        for (int i = 0; i < 3; ++i) {
            ControlValues::SetCheckValue(
                *chkType[i], SettingsKeys::Read(ControlValues::AsCheckBox(SettingsKeys::FilterType), i));
            // Each control is marked only after its value is set, so after a throw loaded_ holds
            // just the controls that got a stored value.
            loaded_.Loaded(chkType[i]);
            ControlValues::SetCheckValue(
                *chkPriority[i],
                SettingsKeys::Read(ControlValues::AsCheckBox(SettingsKeys::FilterPriority), i));
            loaded_.Loaded(chkPriority[i]);
        }
        line = 20;
        ControlValues::SetCheckValue(
            *chkShowCleared, SettingsKeys::Read(ControlValues::AsCheckBox(SettingsKeys::ShowCleared)));
        loaded_.Loaded(chkShowCleared);
        line = 30;
        // Only a stored value that reads as the number 1 means all users; any other number picks
        // "Selected users".
        const bool all = rt::CDbl(SettingsKeys::Read(SettingsKeys::FilterAll)) == 1;
        optUsers[all ? 1 : 0]->setChecked(true);
        // Both buttons are marked together, since the one value sets both.
        loaded_.Loaded(optUsers[0]);
        loaded_.Loaded(optUsers[1]);
        line = 40;
        const QString Users = SettingsKeys::Read(SettingsKeys::FilterUsers);
        line = 50;
        FillUsers(Users);
        loaded_.Loaded(lstUsers);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Form_Load"}, line);
    }
    // This runs after the catch as well, so the list's enabled state follows the radio button even
    // when loading stopped partway.
    lstUsers->setEnabled(optUsers[0]->isChecked());
}

void frmFilter::FillUsers(const QString& Users) {
    act::UserList& list = rt::Deref(gActUsers);
    // Users are numbered from 1 as in ACT!'s list; that number, not the row, is kept as item data
    // so SelectedUserIDs can look the ID up again. The selection set here fires
    // itemSelectionChanged, which the caller's guard keeps from lstUsers_Click.
    for (int i = 1, n = list.Count(); i <= n; ++i) {
        auto* entry = new QListWidgetItem(list.name(i), lstUsers);
        entry->setData(Qt::UserRole, i);
        // ACT! pads short IDs with blanks; the stored run of IDs is searched for the ID without them.
        entry->setSelected(Users.contains(list.uniqueID(i).trimmed()));
    }
}

// Joins the untrimmed IDs of the selected entries in list order with no separator, the run that
// FillUsers searches with contains.
QString frmFilter::SelectedUserIDs() const {
    act::UserList& list = rt::Deref(gActUsers);
    QString ids;
    for (int r = 0; r < lstUsers->count(); ++r) {
        const QListWidgetItem* entry = lstUsers->item(r);
        if (entry->isSelected()) ids += list.uniqueID(entry->data(Qt::UserRole).toInt());
    }
    return ids;
}

void frmFilter::cmdOK_Click() {
    int line = 0;
    try {
        line = 10;
        rt::Hourglass hourglass;
        // The section is gathered whole and written in one go: the old one or the new one.
        SettingsKeys::SectionWrite filter(SettingsKeys::FilterType);
        line = 20;
        const bool all = optUsers[1]->isChecked();
        // User choice never loaded: the stored users are kept. "All users": no Put or Keep is made
        // for them. Otherwise the selection is put, or an empty string when the list itself never
        // loaded.
        if (!loaded_.Holds(optUsers[1]))
            filter.Keep(SettingsKeys::FilterUsers);
        else if (!all)
            loaded_.Put(filter, lstUsers, SettingsKeys::FilterUsers,
                        loaded_.Holds(lstUsers) ? SelectedUserIDs() : QString());
        line = 30;
        for (int i = 0; i < 3; ++i) {
            // The index is the key suffix, so each of the three types and three priorities has its
            // own key.
            loaded_.Put(filter, chkType[i], SettingsKeys::FilterType, ControlValues::CheckValue(*chkType[i]),
                        QString::number(i));
            loaded_.Put(filter, chkPriority[i], SettingsKeys::FilterPriority,
                        ControlValues::CheckValue(*chkPriority[i]), QString::number(i));
        }
        line = 40;
        loaded_.Put(filter, chkShowCleared, SettingsKeys::ShowCleared,
                    ControlValues::CheckValue(*chkShowCleared));
        // FilterAll is put under optUsers[1], which Form_Load marked loaded together with
        // optUsers[0].
        loaded_.Put(filter, optUsers[1], SettingsKeys::FilterAll,
                    all ? QStringLiteral("1") : QStringLiteral("0"));
        line = 50;
        filter.Replace();
        line = 60;
        // The dialog closes only after the replace returned; a throw before this leaves it open
        // behind the error report.
        accept();
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdOK_Click"}, line);
    }
}

void frmFilter::cmdCancel_Click() {
    // Clears SettingsChanged so clicks made in this dialog are not reported; CalendarChanged is
    // left as it was.
    main_.SettingsChanged = false;
    reject();
}

void frmFilter::chkType_Click(std::int16_t Index) {
    loaded_.Changed(chkType[Index]);
    main_.SettingsChanged = true;
}

void frmFilter::chkPriority_Click(std::int16_t Index) {
    loaded_.Changed(chkPriority[Index]);
    main_.SettingsChanged = true;
}

void frmFilter::chkShowCleared_Click() {
    loaded_.Changed(chkShowCleared);
    main_.SettingsChanged = true;
}

void frmFilter::optUsers_Click(std::int16_t Index) {
    int line = 0;
    try {
        line = 10;
        // Both buttons share one setting, so both are marked changed.
        loaded_.Changed(optUsers[0]);
        loaded_.Changed(optUsers[1]);
        main_.SettingsChanged = true;
        main_.CalendarChanged = true;
        line = 20;
        lstUsers->setEnabled(Index == 0);
        if (Index == 1) {
            // Clearing the selection for "All users" runs under the guard so it does not go on to
            // lstUsers_Click.
            Filling filling(filling_);
            lstUsers->clearSelection();
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "optUsers_Click"}, line);
    }
}

void frmFilter::lstUsers_Click() {
    loaded_.Changed(lstUsers);
    main_.CalendarChanged = true;
    main_.SettingsChanged = true;
}
