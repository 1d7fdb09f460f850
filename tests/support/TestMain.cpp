// gtest main with a QApplication, since much of the program needs one. Tests never show a real
// message box: an unexpected one fails the test instead of waiting for a click.
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/TextForms.h"
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never the user's registry store: each test that needs one makes its own.
    qputenv("KALVENDO_REGISTRY", "/nonexistent-kalvendo-test-registry/registry.sqlite");
    QApplication app(argc, argv);
    rt::SetSystemLocaleForTesting(QLocale(QLocale::English, QLocale::UnitedStates));
    rt::SetMsgBoxHandler([](const rt::MsgBoxCall& call) {
        ADD_FAILURE() << "unexpected message box: " << call.prompt.toStdString();
        return static_cast<int>(rt::vbCancel);
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
