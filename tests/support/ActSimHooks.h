#pragma once
// The running stand-in's test hooks: its open command dialog, read and driven as a person would.
#include <QDBusPendingCall>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace kvtest::hooks {

QVariantList Call(const char* method, const QVariantList& args = {});
int OpenCommand(); // 0 when no dialog is open
QString OpenDialog();
QString Tab();
QString Field(const QString& name);
void Set(const QString& name, const QString& value);
QString Press(const QString& button); // "" when the dialog closed
QString Focused();
QString Selected(); // the selected text of the focused text box
// Waits until the command's dialog is open.
bool WaitOpen(int command, int ms = 20000);

// ACT!'s command sent without waiting, so that the test can work in the dialog meanwhile (the
// main window's own call blocks while the dialog is open).
class PendingCommand {
public:
    explicit PendingCommand(int command);
    bool Answered(int ms = 20000);
    bool Failed() { return pending_.isError(); }
    QString Error() { return pending_.error().message(); }

private:
    QDBusPendingCall pending_;
};

} // namespace kvtest::hooks
