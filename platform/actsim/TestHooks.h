#pragma once
// For tests only: the stand-in's open command dialog on the bus, so that a test can see which
// dialog is open and on which tab, read and set its fields and press OK or Cancel, as a person
// would in the dialog. Put on the bus only when KALVENDO_ACTSIM_TEST_HOOKS is 1.
#include <QDBusContext>
#include <QObject>
#include <QStringList>

namespace actsim {

class CommandDialog;
class CommandDialogs;

class TestHooks : public QObject, public QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kalvendo.ActSim.TestHooks")
public:
    explicit TestHooks(CommandDialogs& dialogs, QObject* parent = nullptr);
    static bool Enabled();

public slots:
    int OpenCommand();    // 0 when no dialog is open
    QString OpenDialog(); // its caption, "" when none is open
    QString CurrentTab();
    qulonglong DialogWindow(); // its native window
    QStringList FieldNames();
    QString GetField(const QString& name);
    void SetField(const QString& name, const QString& value);
    QString FocusedField();
    QString SelectedText(); // of the text box that has the focus
    // "OK" or "Cancel"; OK answers why it did not close, "" when it closed.
    QString Press(const QString& button);

private:
    CommandDialog& Dialog();
    CommandDialogs& dialogs_;
};

} // namespace actsim
