/*
 * Calendar settings over four tabs (General, Colors, Cells, Auto-refresh). Form_Load fills each
 * control from settings with Loading set, registers it with loaded_, and finally snapshots
 * Values() into loadedValues_. A user's edit marks its control in loaded_ and calls UpdateFlags,
 * which compares the current values with that snapshot to set main_'s CalendarChanged,
 * RestartNeeded and SettingsChanged. Colour and user-colour changes are not among those values, so
 * they set otherChange_ instead. OK checks and writes only when SettingsChanged is set. CheckBoxes
 * validates the number boxes; WriteSection then saves the section at once and refreshes the
 * running globals.
 */
#include "dialogs/frmOptions.h"
#include "dialogs/ColorBox.h"
#include "dialogs/ControlValues.h"
#include "dialogs/frmUserColor.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Hourglass.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "schedule/MainWindowSeam.h"
#include "schedule/ScheduleState.h"
#include "settings/SectionWrite.h"
#include "settings/StoredValueCheck.h"
#include "settings/modDataValidation.h"
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr const char* kForm = "frmOptions";
namespace K = SettingsKeys;

// Index i of this table, of picColor and of RunningColor all name the same colour.
const std::array<const K::Key*, 5> kColorKeys{&K::Color0, &K::Color1, &K::Color2, &K::Color3, &K::Color4};
const std::array<const K::Key*, 4> kSizeKeys{&K::DailyStdColWidth, &K::DailyStdRowHeight,
                                             &K::WeeklyStdColWidth, &K::WeeklyStdRowHeight};
// The five built-in colours of Reset (box 2 red, although a missing Color2 reads as black).
constexpr std::array<std::int32_t, 5> kResetColors{0xFFFFFF, 0xC0E0FF, 0x0000FF, 0xFFC0C0, 0x40C0};

QString& RunningColor(int i) {
    // Maps box index 0 to 4 to the running colour globals in the same order as kColorKeys.
    QString* colors[] = {&gColor0, &gColor1, &gColor2, &gColor3, &gColor4};
    return *colors[i];
}

template <class T> T* Named(T* w, const QString& name) {
    w->setObjectName(name);
    return w;
}
// Builds the centred, narrow edit used for every numeric field.
QLineEdit* NumberBox(QWidget* parent, const QString& name) {
    auto* box = Named(new QLineEdit(parent), name);
    box->setAlignment(Qt::AlignCenter);
    box->setMaximumWidth(80);
    return box;
}

} // namespace

frmOptions::frmOptions(MainWindowSeam& main)
    : SettingsDialog(kForm, QStringLiteral("Calendar settings")), main_(main) {
    auto* layout = new QVBoxLayout(this);
    mstOptions = Named(new QTabWidget(this), "mstOptions");
    layout->addWidget(mstOptions);
    BuildGeneral();
    BuildColors();
    BuildCells();
    BuildRefresh();
    layout->addLayout(MakeButtonRow());

    // Only these five boxes get the digit filter and the focus check in eventFilter;
    // txtCellsPerSlot and txtSpan accept any key.
    for (QLineEdit* box : {txtSize[0], txtSize[1], txtSize[2], txtSize[3], txtRefresh})
        box->installEventFilter(this);

    // A user's change sets the flags from what now differs from the filling; a change made by
    // the filling comes through no such signal.
    const auto changed = [this](const QObject* held) {
        loaded_.Changed(held);
        if (!Loading) UpdateFlags();
    };
    for (const auto& group : {&opt1stday, &optDisplay, &optRows})
        for (auto* opt : *group)
            connect(opt, &QRadioButton::clicked, this, [changed, first = (*group)[0]] { changed(first); });
    for (auto* opt : optUseColor)
        connect(opt, &QRadioButton::clicked, this, [this, changed] { changed(optUseColor[0]); });
    for (QCheckBox* box : {chkRecurring, chkShowicons, chkPrompt})
        connect(box, &QCheckBox::clicked, this, [changed, box] { changed(box); });
    for (QLineEdit* box :
         {txtSpan, txtCellsPerSlot, txtSize[0], txtSize[1], txtSize[2], txtSize[3], txtRefresh})
        connect(box, &QLineEdit::textEdited, this, [changed, box] { changed(box); });
    for (int i = 0; i < 5; ++i)
        connect(picColor[i], &ColorBox::doubleClicked, this, [this, i] { picColor_DblClick(i); });
    for (int i = 0; i < 4; ++i)
        connect(cmdSet[i], &QPushButton::clicked, this, [this, i] { cmdSet_Click(i); });
    connect(cmdReset, &QPushButton::clicked, this, &frmOptions::cmdReset_Click);
    connect(cmdUserColor, &QPushButton::clicked, this, &frmOptions::cmdUserColor_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
    Form_Load();
}

void frmOptions::BuildGeneral() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* fra = Named(new QGroupBox(QStringLiteral("Span over multiple cells indicator:"), page), "fra");
    txtSpan = Named(new QLineEdit(fra), "txtSpan");
    (new QVBoxLayout(fra))->addWidget(txtSpan);
    auto* fraRecurring =
        Named(new QGroupBox(QStringLiteral("Recurring activities check:"), page), "fraRecurring");
    chkRecurring = Named(new QCheckBox(QStringLiteral("Enabled"), fraRecurring), "chkRecurring");
    (new QVBoxLayout(fraRecurring))->addWidget(chkRecurring);
    auto* fraDisplay = Named(new QGroupBox(QStringLiteral("Main field:"), page), "fraDisplay");
    auto* d = new QVBoxLayout(fraDisplay);
    optDisplay[0] = Named(new QRadioButton(QStringLiteral("Company name"), fraDisplay), "optDisplay(0)");
    optDisplay[1] = Named(new QRadioButton(QStringLiteral("Contact name"), fraDisplay), "optDisplay(1)");
    d->addWidget(optDisplay[0]);
    d->addWidget(optDisplay[1]);
    auto* fraWeek = Named(new QGroupBox(QStringLiteral("Week starts on :"), page), "fraWeek(0)");
    auto* w = new QVBoxLayout(fraWeek);
    opt1stday[0] = Named(new QRadioButton(QStringLiteral("Sunday"), fraWeek), "opt1stday(0)");
    opt1stday[1] = Named(new QRadioButton(QStringLiteral("Monday"), fraWeek), "opt1stday(1)");
    w->addWidget(opt1stday[0]);
    w->addWidget(opt1stday[1]);
    v->addWidget(fra);
    v->addWidget(fraRecurring);
    auto* h = new QHBoxLayout;
    h->addWidget(fraDisplay);
    h->addWidget(fraWeek);
    v->addLayout(h);
    v->addStretch(1);
    mstOptions->addTab(page, QStringLiteral("General"));
}

void frmOptions::BuildColors() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    for (int i = 0; i < 5; ++i) {
        picColor[i] = Named(new ColorBox(page), QStringLiteral("picColor(%1)").arg(i));
        picColor[i]->setFixedSize(28, 20);
        picColor[i]->setToolTip(QStringLiteral("Double-click to change"));
    }
    auto* fraColors = Named(new QGroupBox(QStringLiteral("General:"), page), "fraColors");
    auto* g = new QGridLayout(fraColors);
    auto* pair = new QHBoxLayout;
    pair->addWidget(picColor[0]);
    pair->addWidget(picColor[1]);
    g->addLayout(pair, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Grid background colors"), fraColors), 0, 1);
    g->addWidget(picColor[3], 1, 0, Qt::AlignRight);
    g->addWidget(new QLabel(QStringLiteral("Inactive time slots (background)"), fraColors), 1, 1);
    g->addWidget(picColor[4], 2, 0, Qt::AlignRight);
    g->addWidget(new QLabel(QStringLiteral("User names (forecolor)"), fraColors), 2, 1);
    g->setColumnStretch(1, 1);
    auto* fra2 = Named(new QGroupBox(QStringLiteral("Activities:"), page), "fra2");
    auto* a = new QGridLayout(fra2);
    optUseColor[0] = Named(new QRadioButton(QStringLiteral("Use the activity color (as set in ACT!)"), fra2),
                           "optUseColor(0)");
    optUseColor[1] =
        Named(new QRadioButton(QStringLiteral("Always use this color:"), fra2), "optUseColor(1)");
    optUseColor[2] =
        Named(new QRadioButton(QStringLiteral("Color according to user"), fra2), "optUseColor(2)");
    cmdUserColor = Named(new QPushButton(QStringLiteral("Define..."), fra2), "cmdUserColor");
    chkShowicons = Named(new QCheckBox(QStringLiteral("Show activity icons"), fra2), "chkShowicons");
    a->addWidget(optUseColor[0], 0, 0, 1, 2);
    a->addWidget(optUseColor[1], 1, 0);
    a->addWidget(picColor[2], 1, 1, Qt::AlignLeft);
    a->addWidget(optUseColor[2], 2, 0);
    a->addWidget(cmdUserColor, 2, 1, Qt::AlignLeft);
    a->addWidget(chkShowicons, 3, 0, 1, 2);
    a->setColumnStretch(1, 1);
    cmdReset = Named(new QPushButton(QStringLiteral("Reset"), page), "cmdReset");
    v->addWidget(fraColors);
    v->addWidget(fra2);
    v->addWidget(cmdReset, 0, Qt::AlignRight);
    v->addStretch(1);
    mstOptions->addTab(page, QStringLiteral("Colors"));
}

void frmOptions::BuildCells() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* fraNbCells = Named(new QGroupBox(QStringLiteral("Number of Rows:"), page), "fraNbCells");
    auto* n = new QGridLayout(fraNbCells);
    optRows[0] = Named(new QRadioButton(QStringLiteral("One row per user"), fraNbCells), "optRows(0)");
    optRows[1] = Named(new QRadioButton(QStringLiteral("Rows per slot:"), fraNbCells), "optRows(1)");
    txtCellsPerSlot = NumberBox(fraNbCells, "txtCellsPerSlot");
    n->addWidget(optRows[0], 0, 0, 1, 2);
    n->addWidget(optRows[1], 1, 0);
    n->addWidget(txtCellsPerSlot, 1, 1, Qt::AlignLeft);
    n->setColumnStretch(1, 1);
    v->addWidget(fraNbCells);
    const QString titles[] = {QStringLiteral("Daily View Cell Sizes:"),
                              QStringLiteral("Weekly View Cell Sizes:")};
    for (int f = 0; f < 2; ++f) {
        auto* fra = Named(new QGroupBox(titles[f], page), QStringLiteral("fraCellSizes(%1)").arg(f));
        auto* g = new QGridLayout(fra);
        for (int j = 0; j < 2; ++j) {
            const int i = 2 * f + j;
            txtSize[i] = NumberBox(fra, QStringLiteral("txtSize(%1)").arg(i));
            cmdSet[i] =
                Named(new QPushButton(QStringLiteral("Set"), fra), QStringLiteral("cmdSet(%1)").arg(i));
            g->addWidget(
                new QLabel(j == 0 ? QStringLiteral("Standard Width:") : QStringLiteral("Standard Height:"),
                           fra),
                j, 0);
            g->addWidget(txtSize[i], j, 1);
            g->addWidget(cmdSet[i], j, 2);
        }
        g->setColumnStretch(3, 1);
        v->addWidget(fra);
    }
    v->addStretch(1);
    mstOptions->addTab(page, QStringLiteral("Cells"));
}

void frmOptions::BuildRefresh() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* fraRefresh = Named(new QGroupBox(QStringLiteral("Auto-refresh:"), page), "fraRefresh");
    auto* g = new QGridLayout(fraRefresh);
    txtRefresh = NumberBox(fraRefresh, "txtRefresh");
    chkPrompt = Named(new QCheckBox(QStringLiteral("Prompt before refreshing"), fraRefresh), "chkPrompt");
    g->addWidget(new QLabel(QStringLiteral("Automatically refresh every:"), fraRefresh), 0, 0);
    g->addWidget(txtRefresh, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("min."), fraRefresh), 0, 2);
    g->addWidget(chkPrompt, 1, 0, 1, 3);
    g->setColumnStretch(3, 1);
    v->addWidget(fraRefresh);
    v->addStretch(1);
    mstOptions->addTab(page, QStringLiteral("Auto-refresh"));
}

// What each control holds, in a fixed order: the week start, the rows mode and the span text
// first, then the others.
QStringList frmOptions::Values() const {
    // Gives the index of the first checked button as text, or "none" when none is checked.
    const auto on = [](const auto& options) {
        for (std::size_t i = 0; i < options.size(); ++i)
            if (options[i]->isChecked()) return QString::number(i);
        return QStringLiteral("none");
    };
    // The order is fixed because UpdateFlags reads positions 0, 1 and 2 by index; the four size
    // boxes follow at positions 10 to 13.
    QStringList values{on(opt1stday),
                       on(optRows),
                       txtSpan->text(),
                       on(optDisplay),
                       on(optUseColor),
                       ControlValues::CheckValue(*chkRecurring),
                       ControlValues::CheckValue(*chkShowicons),
                       ControlValues::CheckValue(*chkPrompt),
                       txtCellsPerSlot->text(),
                       txtRefresh->text()};
    for (const QLineEdit* box : txtSize)
        values << box->text();
    return values;
}

// A click on the option already on, or a value changed and changed back, is no change: the
// flags say what differs from the filling, so that nothing is rebuilt or announced for nothing.
void frmOptions::UpdateFlags() {
    const QStringList now = Values();
    // Only the week start changes the calendar itself.
    main_.CalendarChanged = now[0] != loadedValues_.value(0);
    // Switching between one row per user and rows per slot, or editing the span text, asks for a
    // restart. Changing a value and changing it back clears the request again.
    main_.RestartNeeded = now[1] != loadedValues_.value(1) || now[2] != loadedValues_.value(2);
    // Once a colour or user-colour change has set otherChange_, later edits cannot clear
    // SettingsChanged again.
    main_.SettingsChanged = otherChange_ || now != loadedValues_;
}

void frmOptions::Form_Load() {
    int line = 0;
    try {
        line = 10;
        // While this is set, the change handler does not touch main_'s flags.
        Loading = true;
        line = 20;
        // A stored 1 means Sunday, and any other value selects Monday, the reverse of the "1" and
        // "2" that WriteSection stores.
        const bool sunday = rt::CLng(K::Read(K::FirstDay)) == 1;
        opt1stday[0]->setChecked(sunday);
        opt1stday[1]->setChecked(!sunday);
        loaded_.Loaded(opt1stday[0]);
        line = 30;
        ControlValues::SetCheckValue(*chkRecurring, K::Read(ControlValues::AsCheckBox(K::CheckRecurring)));
        loaded_.Loaded(chkRecurring);
        line = 40;
        txtSpan->setText(K::Read(K::SpanText));
        loaded_.Loaded(txtSpan);
        line = 50;
        for (int i = 0; i < 5; ++i) {
            // A missing colour key falls back to the running colour, so the box shows what the
            // grid uses now.
            picColor[i]->SetColor(rt::CLng(K::ReadOr(*kColorKeys[i], RunningColor(i))));
            loaded_.Loaded(picColor[i]);
        }
        line = 60;
        ControlValues::SetCheckValue(*chkShowicons, K::Read(ControlValues::AsCheckBox(K::ShowIcons)));
        loaded_.Loaded(chkShowicons);
        line = 70;
        const int k = rt::CLng(K::Read(K::ShowActyColors));
        for (int i = 0; i < 3; ++i) {
            // Auto-exclusivity is switched off around setChecked so that all three can end up
            // unchecked. A stored mode of 5 shows no mode at all, which Values gives as "none" and
            // WriteSection leaves stored as it was.
            optUseColor[i]->setAutoExclusive(false);
            optUseColor[i]->setChecked(i == k);
            optUseColor[i]->setAutoExclusive(true);
        }
        loaded_.Loaded(optUseColor[0]);
        line = 80;
        // Only a value equal to 1 selects contact name; anything else shows company name.
        const bool contact = rt::CDbl(K::Read(K::DisplayContact)) == 1;
        optDisplay[1]->setChecked(contact);
        optDisplay[0]->setChecked(!contact);
        loaded_.Loaded(optDisplay[0]);
        line = 90;
        for (int i = 0; i < 4; ++i) {
            // Even boxes hold widths and odd boxes hold heights, each falling back to the running
            // standard size.
            const std::int32_t running = i % 2 == 0 ? gStdColWidth : gStdRowHeight;
            txtSize[i]->setText(K::ReadOr(*kSizeKeys[i], QString::number(running)));
            loaded_.Loaded(txtSize[i]);
        }
        line = 100;
        for (int i = 0; i < 4; ++i)
            cmdSet[i]->setEnabled(i < 2 ? gNbDays == 1 : gNbDays == 7);
        line = 110;
        txtRefresh->setText(K::Read(K::AutoRefresh));
        loaded_.Loaded(txtRefresh);
        line = 120;
        ControlValues::SetCheckValue(*chkPrompt, K::Read(ControlValues::AsCheckBox(K::AutoRefreshPrompt)));
        loaded_.Loaded(chkPrompt);
        line = 130;
        const bool perUser = rt::CDbl(K::Read(K::OneRowPerUser)) == 1;
        optRows[0]->setChecked(perUser);
        optRows[1]->setChecked(!perUser);
        loaded_.Loaded(optRows[0]);
        line = 140;
        txtCellsPerSlot->setText(K::Read(K::CellsPerSlot));
        loaded_.Loaded(txtCellsPerSlot);
        line = 150;
        mstOptions->setCurrentIndex(0);
        // Reached only when no read threw.
        Loading = false;
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Form_Load"}, line);
    }
    // Taken after the catch, so a snapshot exists even when a read failed part way; UpdateFlags
    // compares against it.
    loadedValues_ = Values();
}

void frmOptions::picColor_DblClick(int Index) {
    int line = 0;
    try {
        line = 10;
        // A cancelled colour dialog gives no value and changes nothing.
        const auto chosen = ColorDialog::Pick(this, picColor[Index]->Color());
        if (!chosen) return;
        line = 20;
        picColor[Index]->SetColor(*chosen);
        loaded_.Changed(picColor[Index]);
        otherChange_ = true;
        main_.SettingsChanged = true;
        // Records which box changed last, for the main window to act on.
        main_.ChangedColorIndex = std::int16_t(Index);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "picColor_DblClick"}, line);
    }
}

void frmOptions::cmdReset_Click() {
    for (int i = 0; i < 5; ++i) {
        // All five boxes take the built-in colours at once; nothing is written until OK.
        picColor[i]->SetColor(kResetColors[i]);
        loaded_.Changed(picColor[i]);
    }
    otherChange_ = true;
    main_.SettingsChanged = true;
    // Box 1 is named as changed, whichever boxes Reset altered.
    main_.ChangedColorIndex = 1;
}

void frmOptions::cmdUserColor_Click() {
    int line = 0;
    try {
        line = 10;
        // click() emits clicked, so the mode change reaches loaded_ and the flags through the
        // usual handler.
        optUseColor[2]->click();
        line = 20;
        frmUserColor dlg;
        // Saved user colours are to be shown, even with the colour mode already on.
        if (dlg.exec() == QDialog::Accepted) {
            otherChange_ = true;
            main_.SettingsChanged = true;
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdUserColor_Click"}, line);
    }
}

void frmOptions::cmdSet_Click(int Index) {
    int line = 0;
    try {
        line = 10;
        // Checked as OK checks it, before any column or row changes: a size the grid cannot use
        // would stay on it after Cancel.
        if (!CheckNumberBox(SizeBoxRule(Index))) return;
        rt::Hourglass hourglass;
        grid::FlexGrid& grid = main_.msgSched();
        line = 20;
        // Applied at once to the visible grid, in twips; Cancel does not undo it.
        const std::int32_t size = rt::CLng(txtSize[Index]->text());
        if (Index % 2 == 0) {
            line = 30;
            // Day columns start at gFirstDayCol; Hide_DaysOff runs again after each width change.
            for (int c = gFirstDayCol; c < grid.Cols(); ++c) {
                grid.SetColWidth(c, size);
                main_.Hide_DaysOff();
            }
        } else {
            line = 40;
            // Row 0 holds the titles and keeps its height.
            for (int r = 1; r < grid.Rows(); ++r)
                grid.SetRowHeight(r, size);
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdSet_Click"}, line);
    }
}

bool frmOptions::txtRefresh_Validate() {
    const QString text = txtRefresh->text();
    const QString title = QStringLiteral("Auto-refresh field");
    // An empty box gets its own message, which says that 0 disables the feature.
    if (text.isEmpty()) {
        rt::MsgBox(
            QStringLiteral("A value is required. Enter 0 if you want to disable the auto-refresh feature."),
            rt::vbExclamation | rt::vbOKOnly, title);
        return false;
    }
    // Any number past 60, however large, gets the range message.
    if (!rt::IsNumeric(text) || rt::CDbl(text) < 0 || rt::CDbl(text) > 60) {
        rt::MsgBox(QStringLiteral("Please enter a value between 0 and 60."), rt::vbExclamation | rt::vbOKOnly,
                   title);
        return false;
    }
    return true;
}

frmOptions::NumberBoxRule frmOptions::SizeBoxRule(int Index) const {
    const QString view =
        Index < 2 ? QStringLiteral("Daily View Cell Sizes, ") : QStringLiteral("Weekly View Cell Sizes, ");
    const QString size =
        Index % 2 == 0 ? QStringLiteral("Standard Width") : QStringLiteral("Standard Height");
    // Index 3 gives the name "Weekly View Cell Sizes, Standard Height", tied to its box and key.
    return {txtSize[std::size_t(Index)], *kSizeKeys[std::size_t(Index)], view + size};
}

// False after a message naming the box and what it takes, with the focus in the box.
bool frmOptions::CheckNumberBox(const NumberBoxRule& rule) {
    if (K::IsUsable(rule.key, rule.box->text())) return true;
    // Every box this checks is on the Cells tab, so that tab is brought forward before the
    // message.
    mstOptions->setCurrentIndex(2);
    rt::MsgBox(
        QStringLiteral("%1: please enter %2.").arg(rule.name, ControlValues::WholeNumberRange(rule.key)),
        rt::vbExclamation | rt::vbOKOnly);
    rule.box->setFocus();
    rule.box->selectAll();
    return false;
}

// Every box OK stores is checked against its key before anything is written, so that no reader
// meets a value it cannot use.
bool frmOptions::CheckBoxes() {
    const NumberBoxRule rules[] = {
        {txtCellsPerSlot, K::CellsPerSlot, QStringLiteral("Rows per slot")},
        SizeBoxRule(0),
        SizeBoxRule(1),
        SizeBoxRule(2),
        SizeBoxRule(3),
    };
    for (const NumberBoxRule& rule : rules)
        if (loaded_.Holds(rule.box) && !CheckNumberBox(rule)) return false;
    if (loaded_.Holds(txtRefresh) && !txtRefresh_Validate()) {
        // The refresh box is on the fourth tab; txtRefresh_Validate has already shown the message.
        mstOptions->setCurrentIndex(3);
        txtRefresh->setFocus();
        return false;
    }
    return true;
}

// The section in one save; the running values only once it is written.
void frmOptions::WriteSection() {
    K::SectionWrite keys(K::FirstDay);
    // Monday is stored as "2" and Sunday as "1".
    loaded_.Put(keys, opt1stday[0], K::FirstDay, opt1stday[1]->isChecked() ? "2" : "1");
    // Computed outside the Put because the main-field global below also needs it.
    const int contact = optDisplay[1]->isChecked() ? 1 : 0;
    loaded_.Put(keys, optDisplay[0], K::DisplayContact, QString::number(contact));
    loaded_.Put(keys, chkRecurring, K::CheckRecurring, ControlValues::CheckValue(*chkRecurring));
    loaded_.Put(keys, txtSpan, K::SpanText, txtSpan->text());
    for (int i = 0; i < 5; ++i)
        loaded_.Put(keys, picColor[i], *kColorKeys[i], QString::number(picColor[i]->Color()));
    int mode = -1;
    for (int i = 0; i < 3 && mode < 0; ++i)
        if (optUseColor[i]->isChecked()) mode = i;
    // With no mode on, the stored value stays.
    if (mode >= 0)
        loaded_.Put(keys, optUseColor[0], K::ShowActyColors, QString::number(mode));
    else
        keys.Keep(K::ShowActyColors);
    loaded_.Put(keys, chkShowicons, K::ShowIcons, ControlValues::CheckValue(*chkShowicons));
    for (int i = 0; i < 4; ++i)
        loaded_.Put(keys, txtSize[i], *kSizeKeys[i], txtSize[i]->text());
    loaded_.Put(keys, txtRefresh, K::AutoRefresh, txtRefresh->text());
    loaded_.Put(keys, chkPrompt, K::AutoRefreshPrompt, ControlValues::CheckValue(*chkPrompt));
    loaded_.Put(keys, optRows[0], K::OneRowPerUser, optRows[0]->isChecked() ? "1" : "0");
    loaded_.Put(keys, txtCellsPerSlot, K::CellsPerSlot, txtCellsPerSlot->text());
    // Nothing is written until every Put and Keep is collected, so the section changes in one
    // save.
    keys.Update();

    // Main field 25 is the company name and 26 the contact name.
    if (loaded_.Holds(optDisplay[0])) gMainFieldID = 25 + contact;
    // The daily boxes give the running sizes, in either view.
    if (loaded_.Holds(txtSize[0])) gStdColWidth = rt::CLng(txtSize[0]->text());
    if (loaded_.Holds(txtSize[1])) gStdRowHeight = rt::CLng(txtSize[1]->text());
    // Minutes become milliseconds: 5 gives 300000, and 0 gives 0.
    if (loaded_.Holds(txtRefresh)) gAutoRefreshMs = rt::CLng(rt::CDbl(txtRefresh->text()) * 60000);
}

void frmOptions::cmdOK_Click() {
    int line = 0;
    try {
        line = 10;
        rt::Hourglass hourglass;
        // With nothing changed, nothing is checked or written; the running colours below are still
        // read back from the store.
        if (main_.SettingsChanged) {
            line = 20;
            // A failed check leaves the dialog open, with the message already shown by the check.
            if (!CheckBoxes()) return;
            line = 30;
            WriteSection();
        }
        line = 40;
        gColor0 = K::Read(K::Color0);
        gColor1 = K::Read(K::Color1);
        gColor3 = K::Read(K::Color3);
        gColor4 = K::Read(K::Color4);
        // Any state other than unchecked, a partly checked box included, turns the check on.
        gCheckRecurring = chkRecurring->checkState() != Qt::Unchecked;
        line = 50;
        accept();
    } catch (...) {
        rt::ReportError({kForm, "Sub", "cmdOK_Click"}, line);
    }
}

void frmOptions::cmdCancel_Click() {
    reject();
}

void frmOptions::reject() {
    // Cleared so that the caller rebuilds and announces nothing after a cancel; grid sizes applied
    // by Set stay as they are.
    main_.SettingsChanged = false;
    main_.RestartNeeded = false;
    SettingsDialog::reject();
}

bool frmOptions::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const QString text = key->text();
        // Digits and Backspace only; keys without a character (arrows, Delete, Tab) pass.
        if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() != 127 &&
            modDataValidation::ValidateText(text[0].unicode(), QStringLiteral("0123456789")) == 0)
            return true;
    } else if (watched == txtRefresh && e->type() == QEvent::FocusOut && loaded_.Holds(txtRefresh)) {
        // Leaving the box for Cancel or another window is no reason to stop the user; OK checks
        // the box itself.
        auto* focus = static_cast<QFocusEvent*>(e);
        const QWidget* next = QApplication::focusWidget();
        // On leaving the box, validation runs only when focus moves within the dialog to a control
        // other than OK or Cancel. A failure pulls the focus back into the box.
        if (focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason &&
            next != cmdCancel && next != cmdOK && !txtRefresh_Validate())
            txtRefresh->setFocus();
    }
    // Every event, whether filtered here or not, still reaches the base class filter unless it was
    // eaten above.
    return SettingsDialog::eventFilter(watched, e);
}
