/*
 * Shared machinery of the command dialogs. A subclass registers named widgets with AddField, and
 * Field and SetField then read and write each one as text according to its widget kind, so a
 * caller can drive a dialog by field name. The OK button and PressOK both run the subclass's Apply
 * and accept only on an empty result. NoteShownValues records every field's text once the subclass
 * has filled them, and Touched compares against that record. BitBoxes and StoredNumberBox are two
 * field kinds read and written as numbers.
 */
#include "CommandDialog.h"
#include "ActSimSession.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace actsim {

BitBoxes::BitBoxes(const QStringList& captions, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QString& caption : captions) {
        boxes_.push_back(new QCheckBox(caption));
        layout->addWidget(boxes_.back());
    }
    layout->addStretch();
}

// Box i stands for bit i: with the first and third boxes checked, Bits is 1 | 4 = 5.
int BitBoxes::Bits() const {
    int bits = 0;
    for (size_t i = 0; i < boxes_.size(); ++i)
        if (boxes_[i]->isChecked()) bits |= 1 << i;
    return bits;
}

// Every box is set or cleared, and bits beyond the number of boxes are ignored.
void BitBoxes::SetBits(int bits) {
    for (size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setChecked((bits >> i) & 1);
}

StoredNumberBox::StoredNumberBox(int lo, int hi, const QString& suffix, QWidget* parent)
    : QSpinBox(parent), lo_(lo) {
    setRange(lo, hi);
    setSuffix(suffix);
}

// An out-of-range number is kept by lowering the minimum to lo-1 and giving that minimum the
// stored number as special text, which the spin box shows in place of the value. Example: range
// 1..99, stored 250 gives minimum 0 and value 0, shown as 250. Stepping up gives 1, and stepping
// back to 0 shows 250 again. A fitting number restores the minimum and clears the text and
// tooltip.
void StoredNumberBox::SetStored(long long n) {
    stored_ = n;
    const bool fits = n >= lo_ && n <= maximum();
    setMinimum(fits ? lo_ : lo_ - 1);
    setSpecialValueText(fits ? QString() : QString::number(n) + suffix());
    setToolTip(fits ? QString()
                    : QStringLiteral("Stored as %1, which this box cannot set (%2 to %3); it stays so unless "
                                     "you enter another value.")
                          .arg(n)
                          .arg(lo_)
                          .arg(maximum()));
    setValue(fits ? int(n) : lo_ - 1);
}

long long StoredNumberBox::Number() const {
    return ShowsStored() ? stored_ : value();
}

bool StoredNumberBox::SetNumber(long long n) {
    // The stored number can be chosen only while the lowered minimum exists, by selecting that
    // minimum.
    if (minimum() < lo_ && n == stored_) {
        setValue(minimum());
        return true;
    }
    // Otherwise only lo..max is accepted, so lo-1 cannot be set by number.
    if (n < lo_ || n > maximum()) return false;
    setValue(int(n));
    return true;
}

CommandDialog::CommandDialog(QWidget* frame, const QString& caption) : QDialog(frame) {
    // The program that ran the command waits for it: this is the user's dialog now, not to be
    // covered by that program's window. Set before any native window is made: a change of flags
    // makes them anew.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    // Closing only hides the dialog; the owner decides when it is deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void CommandDialog::AddField(const QString& name, QWidget* widget) {
    fields_.emplace_back(name, widget);
}

void CommandDialog::NoteShownValues() {
    // Call this after the subclass has filled the fields: each field is read through Field in
    // registration order.
    shown_.clear();
    for (const auto& f : fields_)
        shown_.push_back(Field(f.first));
}

bool CommandDialog::Touched(const QString& name) const {
    // The name is matched by position against the noted values. A name not found, or no values
    // noted yet, counts as touched.
    for (size_t i = 0; i < fields_.size() && i < shown_.size(); ++i)
        if (fields_[i].first.compare(name, Qt::CaseInsensitive) == 0) return Field(name) != shown_[i];
    return true;
}

QWidget* CommandDialog::FieldWidget(const QString& name) const {
    // The match ignores case, and the first registered field with that name wins.
    for (const auto& [n, w] : fields_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return w;
    throw Refusal(QStringLiteral("The dialog \"%1\" has no field \"%2\"").arg(windowTitle(), name));
}

QStringList CommandDialog::FieldNames() const {
    QStringList names;
    for (const auto& f : fields_)
        names << f.first;
    return names;
}

QString CommandDialog::Field(const QString& name) const {
    QWidget* w = FieldWidget(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* b = qobject_cast<QCheckBox*>(w)) return b->isChecked() ? "1" : "0";
    // This test must come before QSpinBox, since StoredNumberBox is one; otherwise a shown stored
    // number would read as the lowered minimum. Widget kinds not listed read as an empty string.
    if (auto* n = qobject_cast<StoredNumberBox*>(w)) return QString::number(n->Number());
    if (auto* s = qobject_cast<QSpinBox*>(w)) return QString::number(s->value());
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
    if (auto* bits = qobject_cast<BitBoxes*>(w)) return QString::number(bits->Bits());
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}

// Dispatches on the same widget kinds as Field, with StoredNumberBox ahead of QSpinBox. A kind
// with no branch, such as a label, is left unchanged without error.
void CommandDialog::SetField(const QString& name, const QString& value) {
    QWidget* w = FieldWidget(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(value);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable()) {
            c->setEditText(value);
        } else {
            // MatchFixedString compares the whole entry text without regard to case.
            const int i = c->findText(value, Qt::MatchFixedString);
            if (i < 0) throw Refusal(QStringLiteral("The list \"%1\" has no entry \"%2\"").arg(name, value));
            c->setCurrentIndex(i);
        }
    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        // Only "1" means checked. click, rather than setChecked, makes the change as a user's
        // click would, signals included.
        if (b->isChecked() != (value == QLatin1String("1"))) b->click();
    } else if (auto* n = qobject_cast<StoredNumberBox*>(w)) {
        bool ok = false;
        const long long number = value.toLongLong(&ok);
        if (!ok || !n->SetNumber(number))
            throw Refusal(QStringLiteral("\"%1\" is no value for \"%2\"").arg(value, name));
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        bool ok = false;
        const int n = value.toInt(&ok);
        // The range is checked here because setValue alone would silently clamp an out-of-range
        // number.
        if (!ok || n < s->minimum() || n > s->maximum())
            throw Refusal(QStringLiteral("\"%1\" is no value for \"%2\"").arg(value, name));
        s->setValue(n);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        t->setPlainText(value);
    } else if (auto* bits = qobject_cast<BitBoxes*>(w)) {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok) throw Refusal(QStringLiteral("\"%1\" is no value for \"%2\"").arg(value, name));
        bits->SetBits(n);
    }
}

QString CommandDialog::FocusedField() const {
    // Focus inside a composite field, such as one box of a BitBoxes, names that field. No focus at
    // all gives an empty name.
    const QWidget* focus = QApplication::focusWidget();
    for (const auto& [name, w] : fields_)
        if (focus && (focus == w || w->isAncestorOf(focus))) return name;
    return {};
}

QDialogButtonBox* CommandDialog::MakeButtons() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // OK goes through OkClicked so that Apply runs before the dialog closes; Cancel rejects at
    // once.
    connect(buttons, &QDialogButtonBox::accepted, this, &CommandDialog::OkClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

QString CommandDialog::PressOK() {
    const QString refusal = Apply();
    if (refusal.isEmpty()) accept();
    return refusal;
}

void CommandDialog::OkClicked() {
    const QString refusal = Apply();
    // After the warning the dialog stays open, so the user can correct the fields.
    if (refusal.isEmpty())
        accept();
    else
        QMessageBox::warning(this, windowTitle(), refusal);
}

} // namespace actsim
