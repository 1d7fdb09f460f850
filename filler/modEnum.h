#pragma once
// Finding ACT!'s frame, its "Schedule Activity" dialog and the dialog's scheduled-for label
// among the windows of the desktop. Handles and the flag live for one run.
#include "platform/desktop/Desktop.h"
#include <QString>

class modEnum {
public:
    explicit modEnum(const desk::Desktop& desktop) : desktop_(desktop) {}

    // The first top-level window whose class name contains ACT!'s frame class, any letter case;
    // the earlier handle (zero at first) when none does.
    desk::WindowId FindActFrame();
    // The first top-level window owned by the frame (or, without a frame, owned by nothing)
    // whose text is exactly "Schedule Activity"; the earlier handle (zero at first) when none is.
    desk::WindowId FindScheduleDialog();
    // Finds frame and dialog again; then the last descendant of the dialog whose text is exactly
    // "Scheduled &for:" decides by its visibility; false when none has that text.
    bool IsForFieldVisible();
    // The window's text, at most 99 characters.
    QString GetText(desk::WindowId window) const;

    desk::WindowId Frame() const { return frame_; }
    desk::WindowId Dialog() const { return dialog_; }

private:
    const desk::Desktop& desktop_;
    desk::WindowId frame_ = 0;
    desk::WindowId dialog_ = 0;
    bool forVisible_ = false;
};
