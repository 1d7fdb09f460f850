/*
 * A dialog that schedules a new activity for a contact or edits a stored one, with General,
 * Details and Recurring pages. The constructor reads the users and the activity's contact, builds
 * the pages while naming each field with AddField, shows the stored values (or, for a new one, the
 * next full hour and the first user) and then calls NoteShownValues, so Touched later reports only
 * what the user changed. Apply asks Read to start from the stored values and take only touched
 * fields, then adds or writes the activity and returns any refusal text. An application-wide event
 * filter turns Alt with a field's letter into a move to that field.
 */
#include "ActivityDialog.h"
#include "ActSimSession.h"
#include "NativeWindows.h"
#include "platform/act/ActDatabase.h"
#include "platform/act/FieldNumbers.h"
#include "platform/runtime/TextForms.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace actsim {

namespace {

// Each list's position is the number stored for that entry, e.g. priority 1 is "Medium".
const QStringList kTypes{"Call", "Meeting", "To-do"};
const QStringList kPriorities{"High", "Medium", "Low"};
const QStringList kRecurrences{"None", "Daily", "Weekly", "Days of month", "Monthly"};
const QStringList kWeekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const QStringList kWeeks{"1st", "2nd", "3rd", "4th", "Last"};

// "1, 15, 31" and bit d-1 for day d.
QString DaysText(int bits) {
    // Bit d-1 stands for day d, so bits 0x4001 (bits 0 and 14) give "1, 15".
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        if ((bits >> (d - 1)) & 1) days << QString::number(d);
    return days.join(", ");
}

std::optional<int> DaysBits(const QString& text) {
    int bits = 0;
    // Commas, semicolons and white space all separate days, so "1; 15" and "1 15" give the same
    // bits; empty text gives 0, and any part that is no number from 1 to 31 makes the whole text
    // no list.
    for (const QString& part : text.split(QRegularExpression("[,;\\s]+"), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int d = part.toInt(&ok);
        if (!ok || d < 1 || d > 31) return std::nullopt;
        bits |= 1 << (d - 1);
    }
    return bits;
}

// The entry of the number, or (when the list has none) an entry of its own that shows the number as
// stored: a field left as it was writes it back.
void SelectStored(QComboBox* list, int number, const QStringList& entries) {
    // A stored number outside the entries, e.g. type 7 of three types, gets an added entry "7
    // (stored, not one of these)" and is selected; Read takes currentIndex only for a touched
    // field, so the 7 is written back when untouched.
    if (number >= 0 && number < entries.size()) {
        list->setCurrentIndex(number);
        return;
    }
    list->addItem(QStringLiteral("%1 (stored, not one of these)").arg(number));
    list->setCurrentIndex(list->count() - 1);
}

// A new activity starts at the next full hour.
rt::DateTime NextHour() {
    const rt::DateTime now = rt::Now();
    // Dates count in days, so times 24 gives hours; the 1e-9 makes a time exactly on the hour move
    // on to the next one: 14:20 gives 15:00, and 14:00 also gives 15:00.
    return rt::DateTime(std::ceil(now.Value() * 24.0 + 1e-9) / 24.0);
}

} // namespace

ActivityDialog::ActivityDialog(QWidget* frame, act::ActDatabase& db, Mode mode, const QString& id)
    : CommandDialog(frame, QStringLiteral("Schedule Activity")), db_(db), mode_(mode), id_(id) {
    auto users = db_.Users();
    // User indexes run from 1 to Count; each entry keeps the unique id with the name.
    for (int i = 1, n = users->Count(); i <= n; ++i)
        users_.emplace_back(users->uniqueID(i), users->name(i));

    // Whom the activity is with, as the dialog's first line.
    QString contactID = id_;
    // In New mode id_ is the contact's id; otherwise it is the activity's, whose first contact is
    // looked up, and an activity not found gives "(no contact)".
    if (mode_ != Mode::New) {
        auto activity = db_.Activity();
        contactID = activity->Goto(id_) ? activity->Data(act::fldActyContact).toString() : QString();
    }
    auto contacts = db_.Contact();
    auto* with = new QLabel(contacts->Goto(contactID) ? "With: " + contacts->Data(act::fldContName).toString()
                                                      : QStringLiteral("With: (no contact)"));
    with->setTextFormat(Qt::PlainText);

    tabs_ = new QTabWidget;
    tabs_->addTab(MakeGeneralPage(), "General");
    tabs_->addTab(MakeDetailsPage(), "Details");
    tabs_->addTab(MakeRecurringPage(), "Recurring");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(with);
    layout->addWidget(tabs_);
    layout->addWidget(MakeButtons());

    // The order Shift+Tab walks back from the regarding field to the tab row.
    setTabOrder(tabs_, type_);
    setTabOrder(type_, date_);
    setTabOrder(date_, time_);
    setTabOrder(time_, duration_);
    setTabOrder(duration_, regarding_);
    setTabOrder(regarding_, priority_);
    setTabOrder(priority_, selectUsers_);
    setTabOrder(selectUsers_, for_);

    // A new activity starts with default values, the next full hour and the first user, if the
    // database has any.
    if (mode_ == Mode::New) {
        ActivityValues v;
        v.start = NextHour();
        if (!users_.empty()) v.userID = users_.front().first;
        loaded_ = v;
    } else {
        loaded_ = ReadActivity(db_, id_);
    }
    Show(loaded_);
    // Taken after Show, so the values just shown do not count as the user's changes.
    NoteShownValues();
    // The scheduled-for row stays hidden until Select Users is ticked.
    ShowForField(false);
    if (mode_ == Mode::Details) {
        tabs_->setCurrentIndex(1);
        details_->setFocus();
    } else {
        regarding_->setFocus();
    }
    // The label other programs look for among the dialog's windows.
    MakeNamedNativeChild(forLabel_, forLabel_->text());
    // Installed on the whole application so Alt keys reach eventFilter whichever child has focus;
    // the destructor removes it.
    qApp->installEventFilter(this);
}

ActivityDialog::~ActivityDialog() {
    qApp->removeEventFilter(this);
}

QWidget* ActivityDialog::MakeGeneralPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    type_ = new QComboBox;
    type_->addItems(kTypes);
    date_ = new QLineEdit;
    time_ = new QLineEdit;
    // The box holds 0 to kMaxDurationMinutes; SetStored in Show also takes a stored duration
    // outside that range.
    duration_ = new StoredNumberBox(0, kMaxDurationMinutes, " min");
    regarding_ = new QLineEdit;
    priority_ = new QComboBox;
    priority_->addItems(kPriorities);
    selectUsers_ = new QCheckBox("&Select Users");
    selectUsers_->setShortcut(QKeySequence()); // Alt+S is served with the other field keys
    forLabel_ = new QLabel("Scheduled &for:");
    for_ = new QComboBox;
    for_->setEditable(true);
    for_->setInsertPolicy(QComboBox::NoInsert);
    // Each entry carries the user's unique id as its data, which Show looks up with findData.
    for (const auto& [uid, name] : users_)
        for_->addItem(name, uid);

    // The label's buddy makes the letter after & in its caption move to the field.
    auto row = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row("&Type:", type_);
    row("&Date:", date_);
    row("T&ime:", time_);
    row("D&uration:", duration_);
    row("&Regarding:", regarding_);
    row("&Priority:", priority_);
    form->addRow(QString(), selectUsers_);
    forLabel_->setBuddy(for_);
    form->addRow(forLabel_, for_);
    connect(selectUsers_, &QCheckBox::toggled, this, &ActivityDialog::ShowForField);

    // The names given here are the ones Read asks Touched about.
    AddField("Type", type_);
    AddField("Date", date_);
    AddField("Time", time_);
    AddField("Duration", duration_);
    AddField("Regarding", regarding_);
    AddField("Priority", priority_);
    AddField("SelectUsers", selectUsers_);
    AddField("ScheduledFor", for_);
    return page;
}

QWidget* ActivityDialog::MakeDetailsPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    details_ = new QPlainTextEdit;
    // Tab leaves the details box instead of typing a tab character, so the keyboard can move on to
    // other controls.
    details_->setTabChangesFocus(true);
    layout->addWidget(details_);
    AddField("Details", details_);
    return page;
}

QWidget* ActivityDialog::MakeRecurringPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    recurrence_ = new QComboBox;
    recurrence_->addItems(kRecurrences);
    // Recurrence frequency runs from 1 to 32767.
    frequency_ = new StoredNumberBox(1, 32767);
    daysOfWeek_ = new BitBoxes(kWeekdays);
    daysOfMonth_ = new QLineEdit;
    daysOfMonth_->setPlaceholderText("e.g. 1, 15");
    weeksOfMonth_ = new BitBoxes(kWeeks);
    until_ = new QLineEdit;
    until_->setPlaceholderText("no end");
    form->addRow("Recurs:", recurrence_);
    form->addRow("Every (days, weeks or months):", frequency_);
    form->addRow("On days of the week:", daysOfWeek_);
    form->addRow("On days of the month:", daysOfMonth_);
    form->addRow("In weeks of the month:", weeksOfMonth_);
    form->addRow("Until:", until_);
    AddField("Recurrence", recurrence_);
    AddField("Frequency", frequency_);
    AddField("DaysOfWeek", daysOfWeek_);
    AddField("DaysOfMonth", daysOfMonth_);
    AddField("WeeksOfMonth", weeksOfMonth_);
    AddField("Until", until_);
    return page;
}

// Every value as it is stored, also one the fields cannot take (a duration beyond the box's range,
// an unknown type or user): such a field shows it and writes it back unless the user changes it.
void ActivityDialog::Show(const ActivityValues& v) {
    SelectStored(type_, v.type, kTypes);
    SelectStored(priority_, v.priority, kPriorities);
    date_->setText(rt::Format(v.start, "Short Date"));
    time_->setText(rt::Format(v.start.TimePart(), "Long Time"));
    duration_->SetStored(v.duration);
    regarding_->setText(v.regarding);
    // A user id not among the database's users is shown as typed text, so an unchanged field keeps
    // it.
    const int user = for_->findData(v.userID);
    if (user >= 0)
        for_->setCurrentIndex(user);
    else
        for_->setEditText(v.userID);
    details_->setPlainText(v.details);
    const RecurrenceValues& r = v.recurrence;
    SelectStored(recurrence_, r.type, kRecurrences);
    frequency_->SetStored(r.frequency);
    daysOfWeek_->SetBits(r.daysOfWeek);
    daysOfMonth_->setText(DaysText(r.daysOfMonth));
    weeksOfMonth_->SetBits(r.weeksOfMonth);
    // An empty DateTime means no end and shows as an empty field.
    until_->setText(r.until == rt::DateTime() ? QString() : rt::Format(r.until, "Short Date"));
}

QString ActivityDialog::Read(ActivityValues& v) const {
    // A field the user left as it was gives the value as stored.
    v = loaded_;
    if (Touched("Type")) v.type = type_->currentIndex();
    if (Touched("Priority")) v.priority = priority_->currentIndex();
    // Date and time are read together when either changes: the date must have a nonzero day part,
    // the time must have none, and the start is the day plus the time's fraction of a day.
    const bool moved = Touched("Date") || Touched("Time");
    if (moved) {
        const auto day = rt::ParseDate(date_->text().trimmed());
        if (!day || day->DatePart().Value() == 0.0)
            return QStringLiteral("\"%1\" is not a date.").arg(date_->text());
        const auto time = rt::ParseDate(time_->text().trimmed());
        if (!time || time->DatePart().Value() != 0.0)
            return QStringLiteral("\"%1\" is not a time.").arg(time_->text());
        v.start = day->DatePart() + time->TimePart().Value();
    }
    if (Touched("Duration")) v.duration = duration_->Number();
    if (Touched("Regarding")) v.regarding = regarding_->text();
    if (Touched("Details")) v.details = details_->toPlainText();
    // A new activity with no user yet, as in a database without users, must name one; names match
    // without regard to case, and when several match the last one's id is kept.
    if (Touched("ScheduledFor") || (mode_ == Mode::New && v.userID.isEmpty())) {
        const QString userName = for_->currentText().trimmed();
        v.userID.clear();
        for (const auto& [uid, name] : users_)
            if (name.compare(userName, Qt::CaseInsensitive) == 0) v.userID = uid;
        if (v.userID.isEmpty()) return QStringLiteral("\"%1\" is not a user of this database.").arg(userName);
    }

    RecurrenceValues& r = v.recurrence;
    const RecurrenceValues& was = loaded_.recurrence;
    if (Touched("Recurrence")) r.type = recurrence_->currentIndex();
    // With no recurrence the recurring fields are neither read nor checked and keep their stored
    // values.
    if (r.type != act::recurNone) {
        if (Touched("Frequency")) r.frequency = int(frequency_->Number());
        // A list the kind does not use is not read; a new kind starts without the old one's lists.
        const bool newKind = r.type != was.type;
        // False when the field's text is no list.
        const auto list = [&](const char* field, int& bits, bool used, auto read) {
            if (!used) {
                if (newKind) bits = 0;
                return true;
            }
            if (!Touched(field)) return true;
            const std::optional<int> now = read();
            if (now) bits = *now;
            return now.has_value();
        };
        const bool weekly = r.type == act::recurWeekly, monthly = r.type == act::recurMonthly;
        // Days of the week count for weekly and monthly series, weeks of the month for monthly
        // only, days of the month for the custom kind only.
        list("DaysOfWeek", r.daysOfWeek, weekly || monthly,
             [&] { return std::optional(daysOfWeek_->Bits()); });
        list("WeeksOfMonth", r.weeksOfMonth, monthly, [&] { return std::optional(weeksOfMonth_->Bits()); });
        if (!list("DaysOfMonth", r.daysOfMonth, r.type == act::recurCustom,
                  [&] { return DaysBits(daysOfMonth_->text()); }))
            return QStringLiteral("\"%1\" are not days of the month (1 to 31).").arg(daysOfMonth_->text());
        // Emptying the field removes the end date; any other text must be a date with a day part.
        if (Touched("Until")) {
            r.until = rt::DateTime();
            if (!until_->text().trimmed().isEmpty()) {
                const auto until = rt::ParseDate(until_->text().trimmed());
                if (!until || until->DatePart().Value() == 0.0)
                    return QStringLiteral("\"%1\" is not a date.").arg(until_->text());
                r.until = until->DatePart();
            }
        }
        // Checked only when the start, end or kind was touched, so an untouched stored series is
        // not refused; a series starting 10 March and ending 9 March is refused, one ending on 10
        // March is not.
        if ((moved || Touched("Until") || Touched("Recurrence")) && r.until != rt::DateTime() &&
            r.until < v.start.DatePart())
            return QStringLiteral("The series ends before it starts.");
        // No day ticked reads back as the database stores it (the start's).
        if (!newKind) {
            if (weekly && r.daysOfWeek == 0) r.daysOfWeek = was.daysOfWeek;
            if (r.type == act::recurCustom && r.daysOfMonth == 0) r.daysOfMonth = was.daysOfMonth;
        }
    }
    return {};
}

// Returns "" once the activity is saved, with savedID_ naming it; otherwise the text of Read's or
// the database's refusal, and nothing is written.
QString ActivityDialog::Apply() {
    ActivityValues v;
    const QString refusal = Read(v);
    if (!refusal.isEmpty()) return refusal;
    try {
        if (mode_ == Mode::New) {
            savedID_ = AddActivity(db_, id_, v);
        } else {
            // The stored values go along with the new ones so the write can compare them.
            WriteActivity(db_, id_, loaded_, v);
            savedID_ = id_;
        }
    } catch (const Refusal& r) {
        return r.Text();
    }
    return {};
}

QString ActivityDialog::CurrentTab() const {
    return tabs_->tabText(tabs_->currentIndex());
}

void ActivityDialog::ShowForField(bool show) {
    forLabel_->setVisible(show);
    for_->setVisible(show);
}

// Alt with a field's letter, with or without Shift, goes to the field at once: ahead of the
// labels' own mnemonics, which answer Alt alone and (for a check box) only after a delay.
bool ActivityDialog::AltKey(int key) {
    auto focus = [this](QWidget* w) {
        tabs_->setCurrentIndex(0);
        if (!w->isVisibleTo(this)) return;
        w->setFocus(Qt::ShortcutFocusReason);
        // The regarding is a plain edit control, which its label's key leaves with the caret at
        // the end and nothing selected. The date and time stand for the platform's pickers, whose
        // typing replaces the value.
        if (w == regarding_) {
            regarding_->deselect();
            regarding_->end(false);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->selectAll();
        }
        // A spin box and an editable combo box also get all their text selected, so typing
        // replaces it.
        if (auto* s = qobject_cast<QSpinBox*>(w)) s->selectAll();
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) c->lineEdit()->selectAll();
    };
    switch (key) {
    case Qt::Key_T:
        focus(type_);
        return true;
    case Qt::Key_D:
        focus(date_);
        return true;
    case Qt::Key_I:
        focus(time_);
        return true;
    case Qt::Key_U:
        focus(duration_);
        return true;
    case Qt::Key_R:
        focus(regarding_);
        return true;
    case Qt::Key_P:
        focus(priority_);
        return true;
    case Qt::Key_S:
        focus(selectUsers_);
        // Alt+S also ticks or unticks Select Users, whose toggled signal shows or hides the
        // scheduled-for row.
        selectUsers_->toggle();
        return true;
    case Qt::Key_F:
        focus(for_);
        return true;
    default:
        return false;
    }
}

bool ActivityDialog::eventFilter(QObject* watched, QEvent* event) {
    // ShortcutOverride is accepted too, so the labels' own shortcuts and mnemonics do not also
    // fire; only the KeyPress that follows moves the focus.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift and keypad modifiers are ignored, but any other modifier besides Alt, such as Ctrl,
    // lets the key through untouched.
    const auto mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods != Qt::AltModifier) return false;
    static const QList<int> keys{Qt::Key_T, Qt::Key_D, Qt::Key_I, Qt::Key_U,
                                 Qt::Key_R, Qt::Key_P, Qt::Key_S, Qt::Key_F};
    if (!keys.contains(key->key())) return false;
    event->accept();
    if (event->type() == QEvent::KeyPress) AltKey(key->key());
    return true;
}

} // namespace actsim
