#pragma once
class QComboBox;

namespace modResizeComboDropdownHeight {
// Makes the drop-down of the "Jump to:" list 17 items tall, so that every entry shows without
// scrolling. The list keeps its place and width.
void Resize_Combo(QComboBox& cboGoTo);
} // namespace modResizeComboDropdownHeight
