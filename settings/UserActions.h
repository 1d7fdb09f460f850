#pragma once
// Each user input begins a settings action (IniLib::BeginAction): a key or mouse button
// pressed, a wheel turned, the program made the active one again. So the command or dialog the
// input starts sees a change another program made to the settings file meanwhile, and the reads
// within it need not look at the file. Installed on the application as an event filter; it
// stops when it is destroyed.
#include <QObject>

namespace IniLib {

class UserActionFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace IniLib
