#include "dialogs/ControlValues.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include <QCheckBox>

namespace ControlValues {

void SetCheckValue(QCheckBox& box, const QString& stored) {
    const int v = rt::CInt(stored);
    if (v < 0 || v > 2) rt::Raise(380, QStringLiteral("Invalid property value"));
    box.setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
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
