// The export and printing module, loaded from the program folder on first use by a program linked
// as kalvendo is (this one does not link the output code in). Its dialogs work on the program's
// own state; a module that cannot be loaded shows the error box naming it and why.
#include "mainwindow/frmMain.h"
#include "platform/runtime/Shell.h"
#include "settings/Globals.h"
#include "settings/IniLib.h"
#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Which of the libraries only the module needs this process has mapped.
QStringList MappedOutputLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("<no maps>")};
    const QString text = QString::fromLatin1(maps.readAll());
    QStringList found;
    for (const char* name : {"kalvendo_output.so", "libcups.so", "libxlsxwriter.so", "libQt6PrintSupport.so"})
        if (text.contains(QLatin1String(name))) found << QLatin1String(name);
    return found;
}

class LoadedOutputTest : public ::testing::Test {
protected:
    LoadedOutputTest() {
        previousSettings_ = gSettingsFile;
        gSettingsFile = env.Path("Kalvendo.ini");
        // No printer server: the print dialog offers the PDF printer alone.
        qputenv("CUPS_SERVER", QFile::encodeName(env.Path("no-cups.sock")));
    }
    ~LoadedOutputTest() override {
        rt::SetProgramFolderForTesting({});
        gSettingsFile = previousSettings_;
        qunsetenv("CUPS_SERVER");
    }

    // Triggers the item; `answer` sees the modal dialog it opened, which is then closed.
    // Returns the dialog's title ("" when none opened).
    QString Open(QAction* item, const std::function<void(QDialog&)>& answer = {}) {
        QString title;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                if (answer) answer(*dialog);
                if (dialog->isVisible()) dialog->reject();
            }
        });
        poll.start(20);
        item->trigger();
        return title;
    }

    kvtest::TempEnv env;
    frmMain main;

private:
    QString previousSettings_;
};

TEST_F(LoadedOutputTest, ModuleThatCannotBeLoadedShowsTheErrorBoxNamingItAndWhy) {
    struct Case {
        const char* name;
        QByteArray content; // of the module's file; null: no file
        const char* reason; // a part of the loader's reason
    };
    const std::vector<Case> cases = {
        {"missing", QByteArray(), "No such file"},
        {"not a library", QByteArray("not a shared object\n"), "file too short"},
        {"not a library", QByteArray(4096, 'x'), "invalid ELF header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        rt::SetProgramFolderForTesting(folder.path());
        const QString file = rt::JoinPath(folder.path(), "kalvendo_output.so");
        if (!c.content.isNull()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        kvtest::ScriptedMsgBoxes boxes;
        for (QAction* item : {main.mnuExport, main.mnuPageSetup, main.mnuPrint}) {
            EXPECT_EQ(Open(item), "") << item->objectName().toStdString();
        }
        ASSERT_EQ(boxes.Count(), 3);
        const QString& box = boxes.Calls()[0].prompt;
        EXPECT_TRUE(
            box.startsWith("Error 48: 'The export and printing module " + file + " could not be loaded: "))
            << box.toStdString();
        EXPECT_TRUE(box.contains(c.reason)) << box.toStdString();
        EXPECT_TRUE(box.contains("mnuExport_Click - Line # 10")) << box.toStdString();
        EXPECT_TRUE(boxes.Calls()[1].prompt.contains("mnuPageSetup_Click - Line # 10"));
        EXPECT_TRUE(boxes.Calls()[2].prompt.contains("mnuPrint_Click - Line # 10"));
    }
    EXPECT_EQ(MappedOutputLibraries(), QStringList());
}

// Nothing of a failed load is kept: the next use, with the module in place, loads it. Until then
// none of the libraries only the module needs is loaded.
TEST_F(LoadedOutputTest, FirstUseLoadsTheModuleWhoseDialogsWorkOnTheProgramsState) {
    EXPECT_EQ(MappedOutputLibraries(), QStringList());
    {
        QTemporaryDir empty;
        rt::SetProgramFolderForTesting(empty.path());
        kvtest::ScriptedMsgBoxes boxes;
        EXPECT_EQ(Open(main.mnuPageSetup), "");
        EXPECT_EQ(boxes.Count(), 1);
    }
    rt::SetProgramFolderForTesting(kvtest::BuildProgramFolder());

    // Page Setup's OK writes the settings file this program chose: the module shares its state.
    const QString title = Open(main.mnuPageSetup, [](QDialog& dialog) {
        auto* margin = dialog.findChild<QLineEdit*>("txtMargin0");
        ASSERT_NE(margin, nullptr);
        margin->setText("1.5");
        for (auto* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "&OK") button->click();
    });
    EXPECT_EQ(title, "Page Setup");
    EXPECT_EQ(IniLib::GetKeyValue("Print", "Margin0", "<missing>"), "1.5");

    EXPECT_EQ(Open(main.mnuPrint), "Print");
    EXPECT_EQ(Open(main.mnuExport), "Export Settings");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "closed again";
    const QStringList mapped = MappedOutputLibraries();
    for (const char* name : {"kalvendo_output.so", "libcups.so", "libxlsxwriter.so", "libQt6PrintSupport.so"})
        EXPECT_TRUE(mapped.contains(QLatin1String(name))) << name;
}

// The export through the module, from the running window: it sees the program's loaded week, its
// colours (inline variables of the schedule's state, one copy for program and module) and its
// settings, and hands the workbook to the program's shell.
class LoadedOutputExportTest : public kvtest::MainWindowTest {};

TEST_F(LoadedOutputExportTest, ExportsTheLoadedWeekThroughTheProgramsState) {
    const QString home = env.Path("home");
    ASSERT_TRUE(QDir().mkpath(home + "/Documents"));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    QStringList opened;
    const rt::ShellHandler previousShell =
        rt::SetShellHandler([&](const QString& program, const QStringList& args) {
            if (!program.endsWith("/_zorvel")) opened << args.value(0);
            return true;
        });
    const kvtest::AtScopeEnd restore([&] {
        rt::SetShellHandler(previousShell);
        qputenv("HOME", oldHome);
    });
    Start();
    rt::SetProgramFolderForTesting(kvtest::BuildProgramFolder());
    ASSERT_GT(FilledDayCells(), 0);
    ASSERT_FALSE(gColor0.isEmpty());
    EXPECT_EQ(MappedOutputLibraries(), QStringList());

    // OK once; a dialog still open after it (the export failed) is closed.
    bool clicked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (std::exchange(clicked, true)) return dialog->reject();
        for (auto* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "&OK") button->click();
    });
    answer.start(20);
    main->mnuExport->trigger();
    answer.stop();
    for (const auto& box : boxes.Calls())
        ADD_FAILURE() << box.prompt.toStdString();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(home + "/Documents/Kalvendo ")) << opened[0].toStdString();
    EXPECT_TRUE(QFileInfo(opened[0]).size() > 0);
    EXPECT_TRUE(MappedOutputLibraries().contains("kalvendo_output.so"));
}

} // namespace
