/*
 * Converts between stored setting text and check box states, and words the allowed range of a
 * whole-number key for messages.
 */
#include "dialogs/ControlValues.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include <QCheckBox>
#include <cmath>

namespace ControlValues {

void SetCheckValue(QCheckBox& box, const QString& stored) {
    const int v = rt::CInt(stored);
    // Only 0, 1 and 2 map to a state; any other number raises 380 before the box is touched.
    if (v < 0 || v > 2) rt::Raise(380, QStringLiteral("Invalid property value"));
    box.setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

QString WholeNumberRange(const SettingsKeys::Key& key) {
    // Integer keys are 16-bit and others 32-bit, so an Integer key with non-finite min and max
    // reads "from -32768 to 32767".
    const double top = key.type == SettingsKeys::Type::Integer ? 32767.0 : 2147483647.0;
    const double bottom = -top - 1;
    const auto text = [](double v) { return QString::number(v, 'f', 0); };
    return QStringLiteral("a whole number from %1 to %2")
        .arg(text(std::isfinite(key.min) ? key.min : bottom), text(std::isfinite(key.max) ? key.max : top));
}

QString CheckValue(const QCheckBox& box) {
    switch (box.checkState()) {
    case Qt::Unchecked:
        return QStringLiteral("0");
    case Qt::Checked:
        return QStringLiteral("1");
    default:
        return QStringLiteral("2");
    }
}

} // namespace ControlValues
