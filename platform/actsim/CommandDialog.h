#pragma once
// What the stand-in ACT!'s command dialogs share: modal, transient for ACT!'s frame, a window
// class of their own (never the frame's), OK and Cancel, and named fields that the test hooks
// read and set.
#include <QDialog>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QCheckBox;
class QDialogButtonBox;

namespace actsim {

// A row of check boxes standing for the bits of one number (days of the week...).
class BitBoxes : public QWidget {
    Q_OBJECT
public:
    explicit BitBoxes(const QStringList& captions, QWidget* parent = nullptr);
    int Bits() const;
    void SetBits(int bits);

private:
    std::vector<QCheckBox*> boxes_;
};

// A number box of a range that also shows a stored number beyond it, as it is: kept until the user
// sets a number of the range (stepping below the range brings the stored one back).
class StoredNumberBox : public QSpinBox {
    Q_OBJECT
public:
    StoredNumberBox(int lo, int hi, const QString& suffix = {}, QWidget* parent = nullptr);
    void SetStored(long long n);
    // The number shown: the stored one while it is shown.
    long long Number() const;
    // False, leaving the box as it was, for a number of neither the range nor the stored one.
    bool SetNumber(long long n);

private:
    bool ShowsStored() const { return minimum() < lo_ && value() == minimum(); }
    int lo_;
    long long stored_ = 0;
};

class CommandDialog : public QDialog {
    Q_OBJECT
public:
    CommandDialog(QWidget* frame, const QString& caption);

    QStringList FieldNames() const;
    // Field values as text (check boxes "1"/"0", bit rows as a number, lists by entry text, labels
    // as shown); an unknown name or an entry a list does not have raises Refusal.
    QString Field(const QString& name) const;
    void SetField(const QString& name, const QString& value);
    QString FocusedField() const; // "" when the focus is on none of the fields
    virtual QString CurrentTab() const { return {}; }

    // Checks the fields and writes what OK writes: "" when done, else why not (the dialog stays open).
    virtual QString Apply() = 0;
    // OK as a person presses it, except that a refusal comes back instead of being shown.
    QString PressOK();

protected:
    void AddField(const QString& name, QWidget* widget);
    // Notes what each field shows, as the dialog filled them; Touched then tells a field the user
    // changed from one left as it was, whose stored value is written back as it is.
    void NoteShownValues();
    bool Touched(const QString& name) const;
    QWidget* FieldWidget(const QString& name) const;
    // OK and Cancel, wired; the caller places them.
    QDialogButtonBox* MakeButtons();

private:
    void OkClicked();
    std::vector<std::pair<QString, QWidget*>> fields_;
    std::vector<QString> shown_; // Field() of each of fields_, when noted
};

} // namespace actsim
