/*
 * Exposes the dialog that CommandDialogs currently holds as D-Bus slots. Slots that need an open
 * dialog go through Dialog(), which throws Refusal when none is open. Serve turns any Refusal into
 * a D-Bus error reply carrying the bus error name and the refusal's text. OpenCommand and
 * OpenDialog report that no dialog is open with 0 or an empty caption, not with an error.
 */
#include "TestHooks.h"
#include "ActSimSession.h"
#include "CommandDialog.h"
#include "CommandDialogs.h"
#include "platform/act/app/ActBus.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace actsim {

namespace {

// Runs f and, on Refusal, sends the error reply through this QDBusContext. It then returns a
// default value of f's result type (empty string, 0, empty list, or nothing for void), which the
// caller receives in place of a result.
template <class Ctx, class F> auto Serve(Ctx& ctx, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const Refusal& r) {
        ctx.sendErrorReply(QString::fromLatin1(act::bus::kErrorName), r.Text());
        return decltype(f())();
    }
}

} // namespace

TestHooks::TestHooks(CommandDialogs& dialogs, QObject* parent) : QObject(parent), dialogs_(dialogs) {}

bool TestHooks::Enabled() {
    // Only the exact value "1" turns the hooks on; unset or any other value leaves them off.
    return qEnvironmentVariable(act::bus::kTestHooksEnv) == QLatin1String("1");
}

CommandDialog& TestHooks::Dialog() {
    if (!dialogs_.Current()) throw Refusal(QStringLiteral("No command dialog is open"));
    return *dialogs_.Current();
}

int TestHooks::OpenCommand() {
    return dialogs_.CurrentCommand();
}

QString TestHooks::OpenDialog() {
    return dialogs_.Current() ? dialogs_.Current()->windowTitle() : QString();
}

QString TestHooks::CurrentTab() {
    return Serve(*this, [&] { return Dialog().CurrentTab(); });
}

qulonglong TestHooks::DialogWindow() {
    return Serve(*this, [&] { return static_cast<qulonglong>(Dialog().winId()); });
}

QStringList TestHooks::FieldNames() {
    return Serve(*this, [&] { return Dialog().FieldNames(); });
}

QString TestHooks::GetField(const QString& name) {
    return Serve(*this, [&] { return Dialog().Field(name); });
}

void TestHooks::SetField(const QString& name, const QString& value) {
    Serve(*this, [&] { Dialog().SetField(name, value); });
}

QString TestHooks::FocusedField() {
    return Serve(*this, [&] { return Dialog().FocusedField(); });
}

QString TestHooks::SelectedText() {
    return Serve(*this, [&] {
        QWidget* focus = QApplication::focusWidget();
        // A focused editable combo box reports the selection of its own line edit; a focused
        // widget that is neither this nor a line edit gives "".
        if (auto* c = qobject_cast<QComboBox*>(focus); c && c->lineEdit())
            return c->lineEdit()->selectedText();
        auto* e = qobject_cast<QLineEdit*>(focus);
        return e ? e->selectedText() : QString();
    });
}

QString TestHooks::Press(const QString& button) {
    return Serve(*this, [&] {
        CommandDialog& dialog = Dialog();
        // Button names match without regard to case; PressOK's answer is passed on as it is, and
        // any name other than OK or Cancel is refused.
        if (button.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0) return dialog.PressOK();
        if (button.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) {
            dialog.reject();
            return QString();
        }
        throw Refusal(QStringLiteral("The dialog has no button \"%1\"").arg(button));
    });
}

} // namespace actsim
