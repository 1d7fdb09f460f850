#pragma once
// ACT!'s "Send Activity" dialog in the stand-in: the activity and an address; it changes no data.
#include "CommandDialog.h"

namespace act {
class ActDatabase;
}

namespace actsim {

class SendActivityDialog : public CommandDialog {
    Q_OBJECT
public:
    // Raises Refusal when the activity is gone.
    SendActivityDialog(QWidget* frame, act::ActDatabase& db, const QString& activityID);
    QString Apply() override { return {}; }
};

} // namespace actsim
