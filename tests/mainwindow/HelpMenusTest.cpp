// "Integrate with ACT!..." and "User's manual" from the main window's menus.
#include "MainWindowFixture.h"
#include "dialogs/frmIntegrate.h"
#include "platform/act/app/ActBus.h"
#include "platform/act/app/AppObject.h"
#include "platform/act/app/AuxCmds.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

using kvtest::MainWindowTest;

// What the runtime would have opened or started, instead of doing it; OPENS says whether the
// desktop had a program for it.
struct ShellRecorder {
    explicit ShellRecorder(bool opens = true)
        : previous(rt::SetShellHandler([this, opens](const QString& program, const QStringList& args) {
              calls << (QStringList{program} + args);
              return opens;
          })) {}
    ~ShellRecorder() { rt::SetShellHandler(previous); }
    QList<QStringList> calls;
    rt::ShellHandler previous;
};

// The menu item opens the program folder's manual, and says so by name when it cannot: the file
// is missing, the desktop's opener fails, or there is no opener at all.
TEST_F(MainWindowTest, UsersManualOpensThePdfOfTheProgramFolderAndSaysWhyWhenItCannot) {
    main = std::make_unique<frmMain>();
    const QString path = env.Path("kalvendo_manual.pdf");
    {
        ShellRecorder shell;
        main->mnuUsers->trigger();
        EXPECT_TRUE(shell.calls.isEmpty());
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Calls()[0].prompt,
                  QStringLiteral("The user's manual \"%1\" was not found.").arg(path));
    }

    QFile manual(path);
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.write("%PDF-1.4\n");
    manual.close();
    {
        ShellRecorder shell;
        main->mnuUsers->trigger();
        ASSERT_EQ(shell.calls.size(), 1);
        EXPECT_EQ(shell.calls[0].mid(1), QStringList{path});
        EXPECT_EQ(boxes.Count(), 1) << "opened without a word";
    }
    const QString cannot =
        QStringLiteral("The user's manual \"%1\" could not be opened: no program for PDF files was found.")
            .arg(path);
    {
        ShellRecorder shell(false);
        main->mnuUsers->trigger();
        EXPECT_EQ(shell.calls.size(), 1);
        ASSERT_EQ(boxes.Count(), 2);
        EXPECT_EQ(boxes.Calls()[1].prompt, cannot);
    }
    // No handler and no opener on the PATH: the desktop has nothing to open it with.
    const QByteArray path0 = qgetenv("PATH");
    qputenv("PATH", env.Path("no-such-folder").toLocal8Bit());
    const rt::ShellHandler none = rt::SetShellHandler({});
    main->mnuUsers->trigger();
    rt::SetShellHandler(none);
    qputenv("PATH", path0);
    ASSERT_EQ(boxes.Count(), 3);
    EXPECT_EQ(boxes.Calls()[2].prompt, cannot);
}

// The dialog as the menu sets it up; a change and "&Close" with Yes restart ACT! through the
// window's unload, and ACT! started again shows Kalvendo on the view's toolbar.
TEST_F(MainWindowTest, IntegrateWithActAddsToTheToolbarAndRestartsAct) {
    // The program folder holds the program and its icons, as the build lays them out.
    for (const QString name : {"kalvendo", "kalvendo.ico", "kalvendo32.ico"})
        ASSERT_TRUE(QFile::link(kvtest::BuildProgramFolder() + "/" + name, env.Path(name)))
            << name.toStdString();
    ASSERT_TRUE(StartAct());
    Load();
    main->Form_Activate();
    const QString database = act::AppObject().GetOpenDBName();
    ShellRecorder shell;
    QSignalSpy ends(main.get(), &frmMain::ProgramEnds);
    boxes.Answer(rt::vbYes);

    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<frmIntegrate*>(QApplication::activeModalWidget());
        if (!dlg || seen) return;
        seen = true;
        EXPECT_EQ(dlg->AppName, "Kalvendo");
        EXPECT_EQ(dlg->Language, 0);
        EXPECT_FALSE(dlg->windowIcon().isNull());
        EXPECT_TRUE(dlg->chkScreen[4]->isEnabled());
        EXPECT_FALSE(dlg->chkScreen[5]->isEnabled()); // E-mail is not offered
        QTest::mouseClick(dlg->chkScreen[4], Qt::LeftButton);
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    });
    poll.start(20);
    main->mnuIntegrate->trigger();
    poll.stop();
    ASSERT_TRUE(seen);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith("You need to re-start ACT!"));
    EXPECT_TRUE(gRestartAct);
    EXPECT_TRUE(act.WaitForExit()) << "ACT! was told to exit";
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls[0], QStringList({env.Path("actsim"), database}));
    ASSERT_TRUE(ends.count() > 0 || ends.wait(10000));
    EXPECT_FALSE(ends.wait(300)) << "the program ends once";

    // ACT! as the restart starts it: the same database, and Kalvendo on the Calendars toolbar.
    ASSERT_TRUE(act.Start(shell.calls[0].mid(1)));
    EXPECT_EQ(act::AppObject().GetOpenDBName(), database);
    auto hook = [](const char* method, const QVariantList& args = {}) {
        auto call = QDBusMessage::createMethodCall(qEnvironmentVariable(act::bus::kServiceEnv),
                                                   act::bus::kAuxViewsHooksPath,
                                                   act::bus::kAuxViewsHooksInterface, method);
        call.setArguments(args);
        return QDBusConnection::sessionBus().call(call).arguments();
    };
    hook("SelectView", {5});
    EXPECT_EQ(hook("ToolbarTexts").value(0).toStringList(), QStringList{"Kalvendo"});
    EXPECT_EQ(act::AuxCmds().AuxCommandExistsInToolbar(5, "Kalvendo"), 1);
}

} // namespace
