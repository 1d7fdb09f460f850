#pragma once
// Stored values as the standard controls take them.
#include "settings/SettingsKeys.h"
#include <QString>

class QCheckBox;

namespace ControlValues {

// The key as a check box reads it: a whole number from 0 to 2, so that another stored value is
// reported once and shows the key's default.
constexpr SettingsKeys::Key AsCheckBox(SettingsKeys::Key key) {
    key.type = SettingsKeys::Type::Integer;
    key.min = 0;
    key.max = 2;
    return key;
}

// What a box of a whole-number key must hold, for messages: "a whole number from 1 to 99"; a
// key without an upper bound goes up to the largest number of its type.
QString WholeNumberRange(const SettingsKeys::Key& key);

// A check box's state from a stored number: 0 unchecked, 1 checked, 2 greyed. Text that is not
// a number raises error 13; another number raises error 380, as the box refuses it.
void SetCheckValue(QCheckBox& box, const QString& stored);
// The state as the number stored for it: "0", "1" or "2".
QString CheckValue(const QCheckBox& box);

} // namespace ControlValues
