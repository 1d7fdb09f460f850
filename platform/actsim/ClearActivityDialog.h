#pragma once
// ACT!'s "Clear Activity" dialog in the stand-in: OK marks the activity cleared, or removes it
// when the preference "remove cleared activities" of the database is on.
#include "CommandDialog.h"

namespace act {
class ActDatabase;
}

namespace actsim {

class ClearActivityDialog : public CommandDialog {
    Q_OBJECT
public:
    // Raises Refusal when the activity is gone.
    ClearActivityDialog(QWidget* frame, act::ActDatabase& db, const QString& activityID);
    QString Apply() override;

private:
    act::ActDatabase& db_;
    QString id_;
};

} // namespace actsim
