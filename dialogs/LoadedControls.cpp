/*
 * Connects each control's user-only change signal to Changed, and gathers each key with either the
 * control's value or the stored one, depending on whether the control is held.
 */
#include "dialogs/LoadedControls.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

void LoadedControls::Watch(QAbstractButton* button) {
    // The control is the connection's context, so the connection ends with the control; the
    // captured this must outlive it.
    QObject::connect(button, &QAbstractButton::clicked, button, [this, button] { Changed(button); });
}

void LoadedControls::Watch(QComboBox* list) {
    QObject::connect(list, &QComboBox::activated, list, [this, list] { Changed(list); });
}

void LoadedControls::Watch(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::textEdited, box, [this, box] { Changed(box); });
}

void LoadedControls::Put(SettingsKeys::SectionWrite& write, const QObject* control,
                         const SettingsKeys::Key& key, const QString& value, const QString& suffix) const {
    // The value an unheld control shows is never written.
    if (Holds(control))
        write.Set(key, value, suffix);
    else
        write.Keep(key, suffix);
}
