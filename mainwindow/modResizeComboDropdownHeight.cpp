#include "modResizeComboDropdownHeight.h"
#include "platform/runtime/ErrorBox.h"
#include <QComboBox>

namespace modResizeComboDropdownHeight {

void Resize_Combo(QComboBox& cboGoTo) {
    int line = 0;
    try {
        line = 10;
        // The list control sizes its drop-down from its own item height.
        cboGoTo.setMaxVisibleItems(17);
    } catch (...) {
        rt::ReportError({"modResizeComboDropdownHeight", "Sub", "Resize_Combo"}, line);
    }
}

} // namespace modResizeComboDropdownHeight
