#pragma once
// Which controls of a dialog hold the user's value: those its loading filled and those the user
// has changed since. A loading that fails part-way leaves the other controls in their state
// before loading, which is nobody's value; OK writes only the controls held here and keeps what
// is stored for the others, so that a failed fill never overwrites the user's settings.
#include "settings/SectionWrite.h"
#include <QSet>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QObject;

class LoadedControls {
public:
    void Loaded(const QObject* control) { held_.insert(control); }
    void Changed(const QObject* control) { held_.insert(control); }
    bool Holds(const QObject* control) const { return held_.contains(control); }

    // Marks the control changed whenever the user changes it (a change made by code is no
    // user's change: these signals do not come for it).
    void Watch(QAbstractButton* button);
    void Watch(QComboBox* list);
    void Watch(QLineEdit* box);

    // Gathers the key: value when the control holds the user's value, else what is stored.
    void Put(SettingsKeys::SectionWrite& write, const QObject* control, const SettingsKeys::Key& key,
             const QString& value, const QString& suffix = {}) const;

private:
    QSet<const QObject*> held_;
};
