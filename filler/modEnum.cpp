#include "modEnum.h"

namespace {

const QString kFrameClass = QStringLiteral("ACT3.0FrameClass");
const QString kDialogText = QStringLiteral("Schedule Activity");
const QString kForLabel = QStringLiteral("Scheduled &for:");
constexpr int kTextMax = 99;   // the text buffer holds 100 characters with its terminating zero
constexpr int kClassMax = 255; // and the class name buffer 256

} // namespace

desk::WindowId modEnum::FindActFrame() {
    for (desk::WindowId w : desktop_.TopLevelWindows()) {
        if (desktop_.ClassName(w).left(kClassMax).contains(kFrameClass, Qt::CaseInsensitive)) {
            frame_ = w;
            break;
        }
    }
    return frame_;
}

desk::WindowId modEnum::FindScheduleDialog() {
    for (desk::WindowId w : desktop_.TopLevelWindows()) {
        if (desktop_.ParentOrOwner(w) == frame_ && GetText(w) == kDialogText) {
            dialog_ = w;
            break;
        }
    }
    return dialog_;
}

bool modEnum::IsForFieldVisible() {
    FindActFrame();
    FindScheduleDialog();
    forVisible_ = false;
    if (!dialog_) return forVisible_;
    for (desk::WindowId w : desktop_.Descendants(dialog_))
        if (GetText(w) == kForLabel) forVisible_ = desktop_.IsVisible(w);
    return forVisible_;
}

QString modEnum::GetText(desk::WindowId window) const {
    QString text = desktop_.Text(window).left(kTextMax);
    // The text ends at its first zero character, as a C string does.
    const qsizetype zero = text.indexOf(QChar(0));
    return zero < 0 ? text : text.left(zero);
}
