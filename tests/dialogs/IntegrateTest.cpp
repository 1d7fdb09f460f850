// "Integrate with ACT!" against a real stand-in ACT! on a bus name and settings of its own.
#include "dialogs/frmIntegrate.h"
#include "platform/act/app/AuxCmds.h"
#include "platform/runtime/Shell.h"
#include "schedule/MainWindowSeam.h"
#include "schedule/ScheduleState.h"
#include "tests/support/ActSimFixture.h"
#include "tests/support/TestSupport.h"
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using kvtest::ActSim;
using kvtest::ScriptedMsgBoxes;

// The message the tests expect once when a click fails to define the command, and again on
// "&Close" while that failure stands; it is shown with OK only under the title "Kalvendo".
const QString kEntry4 = "Can't add icon or menu item automatically. You will need to proceed manually.";
// Asked Yes/No on "&Close" only after at least one successful change; Yes sets gRestartAct and
// unloads the main window once, No does neither.
const QString kRestartQuestion =
    "You need to re-start ACT! for the changes to take effect!\r\nDo you want to re-start it now?";

// Each test runs against its own ActSim process, queries what ACT! holds through a fresh AuxCmds
// client, and records the main window's Unload calls so a restart can be seen without closing
// anything.
class IntegrateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every check reads ACT!'s settings, so a sim that fails to start ends the test here and
        // prints what it wrote.
        ASSERT_TRUE(sim.Start()) << sim.Output().toStdString();
        aux = std::make_unique<act::AuxCmds>();
        // Each Unload call appends the Cancel value it was given; a Yes to the restart is expected
        // to leave exactly {0}.
        main.Unload = [this](std::int16_t& Cancel) { unloads.push_back(Cancel); };
        // gRestartAct is global and outlives a test, so it is cleared both before and after.
        gRestartAct = false;
    }
    void TearDown() override {
        gRestartAct = false;
        // Puts back the default program folder after tests that point it at an empty one.
        rt::SetProgramFolderForTesting({});
    }
    // The dialog as the main window sets it up, shown (not modally, so that the test drives it).
    std::unique_ptr<frmIntegrate> Open(std::int16_t language = 0, bool email = false) {
        auto d = std::make_unique<frmIntegrate>(main);
        d->AppName = "Kalvendo";
        d->Language = language;
        d->EmailScreen = email;
        d->show();
        return d;
    }
    // Both return 1 when Kalvendo is placed in that view and 0 when it is not.
    int InToolbar(int view) { return aux->AuxCommandExistsInToolbar(view, "Kalvendo"); }
    int InMenu(int view) { return aux->AuxCommandExistsInToolsMenu(view, "Kalvendo"); }
    // Maps a checkbox index to its place: 0 to 5 are toolbar views 1 to 6, and 6 to 11 are Tools
    // menu views 1 to 6; for example, index 8 gives InMenu(3).
    int Placed(int index) { return index < 6 ? InToolbar(index + 1) : InMenu(index - 5); }
    void Define() {
        // Defines the command in ACT! from the dialog's own program and icon paths, so a test can
        // place it before the dialog opens; 0 means it was accepted.
        ASSERT_EQ(aux->AddAuxCommand("Kalvendo", frmIntegrate::ProgramFile(), rt::ProgramFolder(), "Kalvendo",
                                     "Click to launch Kalvendo", frmIntegrate::IconFile(),
                                     frmIntegrate::LargeIconFile(), 1),
                  0);
    }

    ActSim sim;
    std::unique_ptr<act::AuxCmds> aux;
    frmMainParts parts;
    MainWindowSeam main{parts};
    std::vector<std::int16_t> unloads;
};

TEST_F(IntegrateTest, LoadsWhatActHoldsAndTheViewsThatMayChange) {
    Define();
    // Toolbar view 6 is box 5 and menu view 2 is box 7, the two boxes expected to load checked.
    ASSERT_EQ(aux->AddAuxCommandToToolbar(6, "Kalvendo"), 0);
    ASSERT_EQ(aux->AddAuxCommandToToolsMenu(2, "Kalvendo"), 0);
    ScriptedMsgBoxes boxes;
    auto d = Open();
    // With EmailScreen false, boxes 5 and 11, the sixth view of each group, are disabled even when
    // checked, as box 5 is here.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(d->chkScreen[i]->isChecked(), i == 5 || i == 7) << i;
        // E-mail is not offered, but still shows where Kalvendo is.
        EXPECT_EQ(d->chkScreen[i]->isEnabled(), i != 5 && i != 11) << i;
    }
    EXPECT_EQ(d->windowTitle(), "Integrate with ACT!");
    EXPECT_EQ(d->lblScreen[9]->text(), "Task List");
    EXPECT_EQ(d->Frame1[1]->title(), "Menu Item added to the following Views :");
    // Loading is no change: "&Close" asks nothing.
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(d->isVisible());
    // No restart was asked, so the main window is never unloaded.
    EXPECT_TRUE(unloads.empty());
}

TEST_F(IntegrateTest, EveryBoxAddsAndRemovesItsPlace) {
    ScriptedMsgBoxes boxes;
    // With EmailScreen true all twelve boxes can be clicked; ACT! starts with no Kalvendo command
    // defined.
    auto d = Open(0, true);
    for (int i = 0; i < 12; ++i) {
        QTest::mouseClick(d->chkScreen[i], Qt::LeftButton);
        EXPECT_TRUE(d->chkScreen[i]->isChecked()) << i;
        // Each click acts on ACT! at once: the place exists before any Close.
        EXPECT_EQ(Placed(i), 1) << i;
        // Its label flips it back, which removes it.
        QTest::mouseClick(d->lblScreen[i], Qt::LeftButton);
        EXPECT_FALSE(d->chkScreen[i]->isChecked()) << i;
        EXPECT_EQ(Placed(i), 0) << i;
    }
    EXPECT_TRUE(aux->AuxCommandExists("Kalvendo")); // defined by the first click
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(IntegrateTest, UncheckingACommandActDoesNotKnowDefinesItFirst) {
    Define();
    ASSERT_EQ(aux->AddAuxCommandToToolsMenu(3, "Kalvendo"), 0);
    ScriptedMsgBoxes boxes;
    auto d = Open();
    // Box 8 is menu view 3, placed just above.
    ASSERT_TRUE(d->chkScreen[8]->isChecked());
    // ACT! forgets everything while the dialog is open.
    ASSERT_TRUE(QFile::remove(sim.SettingsPath()));
    ASSERT_FALSE(aux->AuxCommandExists("Kalvendo"));
    QTest::mouseClick(d->chkScreen[8], Qt::LeftButton);
    // Unchecking still defines the missing command first and then removes a place that is already
    // gone, without any message.
    EXPECT_TRUE(aux->AuxCommandExists("Kalvendo"));
    EXPECT_EQ(InMenu(3), 0);
    EXPECT_FALSE(d->chkScreen[8]->isChecked());
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(IntegrateTest, CloseAfterChangesAsksForTheRestart) {
    {
        // Every message box in this scope is answered No.
        ScriptedMsgBoxes boxes(rt::vbNo);
        auto d = Open();
        QTest::mouseClick(d->chkScreen[2], Qt::LeftButton);
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        // One box only: the restart question, with no failure message, because the click
        // succeeded.
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Calls()[0].prompt, kRestartQuestion);
        EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbYesNo);
        EXPECT_EQ(boxes.Calls()[0].title, "Kalvendo");
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(unloads.empty());
        EXPECT_FALSE(gRestartAct);
    }
    ScriptedMsgBoxes boxes(rt::vbYes);
    auto d = Open();
    EXPECT_TRUE(d->chkScreen[2]->isChecked()); // kept in ACT! after the No
    QTest::mouseClick(d->chkScreen[10], Qt::LeftButton);
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(gRestartAct);
    // Yes unloads the main window once, passing Cancel as 0.
    EXPECT_EQ(unloads, std::vector<std::int16_t>{0});
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(IntegrateTest, CancelAsksNothingAndKeepsWhatWasDone) {
    ScriptedMsgBoxes boxes;
    auto d = Open();
    // Cancel closes without asking anything even after a change, and the change stays in ACT!.
    QTest::mouseClick(d->chkScreen[0], Qt::LeftButton);
    QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(InToolbar(1), 1);
}

TEST_F(IntegrateTest, AFailedDefinitionIsToldAtOnceAndTheBoxShowsWhatActHolds) {
    kvtest::TempEnv empty; // a program folder without the program
    // ProgramFile() then names a program that is not there, so defining the command fails.
    rt::SetProgramFolderForTesting(empty.Dir());
    ScriptedMsgBoxes boxes(rt::vbNo);
    auto d = Open();
    QTest::mouseClick(d->chkScreen[3], Qt::LeftButton);
    // The failure is told at the click, with OK only, even though the scripted answer is No.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt, kEntry4);
    EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbOKOnly);
    EXPECT_EQ(boxes.Calls()[0].title, "Kalvendo");
    // The box falls back to unchecked, matching what ACT! holds.
    EXPECT_FALSE(d->chkScreen[3]->isChecked());
    EXPECT_FALSE(aux->AuxCommandExists("Kalvendo"));
    // Only failures: "&Close" tells it again and offers no restart.
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Calls()[1].prompt, kEntry4);
    EXPECT_TRUE(unloads.empty());
}

TEST_F(IntegrateTest, AFailureFollowedByASuccessIsToldAndStillOffersTheRestart) {
    kvtest::TempEnv empty;
    rt::SetProgramFolderForTesting(empty.Dir());
    ScriptedMsgBoxes boxes(rt::vbOK);
    auto d = Open();
    QTest::mouseClick(d->chkScreen[0], Qt::LeftButton); // fails: no program to define
    rt::SetProgramFolderForTesting({});
    QTest::mouseClick(d->chkScreen[6], Qt::LeftButton); // succeeds
    EXPECT_FALSE(d->chkScreen[0]->isChecked());
    EXPECT_TRUE(d->chkScreen[6]->isChecked());
    EXPECT_EQ(InMenu(1), 1);
    // Answers queued in order: OK for the repeated failure message, then No to the restart
    // question.
    boxes.Answer(rt::vbOK);
    boxes.Answer(rt::vbNo);
    // Counts the failure message already shown at the first click.
    const int before = boxes.Count();
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    // "&Close" tells the earlier failure first, then asks about the restart for the later success.
    ASSERT_EQ(boxes.Count(), before + 2);
    EXPECT_EQ(boxes.Calls()[before].prompt, kEntry4);
    EXPECT_EQ(boxes.Calls()[before + 1].prompt, kRestartQuestion);
}

TEST_F(IntegrateTest, FrenchAndEmptyTexts) {
    {
        ScriptedMsgBoxes boxes(rt::vbNo);
        // Language 1 gives French texts; Language 2, below, gives empty ones.
        auto d = Open(1);
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Intégration à ACT!"));
        const QStringList views = {"Contacts", "Liste des contacts",
                                   "Groupes",  QString::fromUtf8("Liste des tâches"),
                                   "Agendas",  "E-mail"};
        // The six view names repeat for the toolbar and the menu groups, so label i shows views[i
        // % 6].
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(d->lblScreen[i]->text(), views[i % 6]) << i;
        EXPECT_EQ(d->Frame1[0]->title(),
                  QString::fromUtf8("Bouton ajouté à la barre d'outils des écrans suivants : "));
        EXPECT_EQ(d->Frame1[1]->title(),
                  QString::fromUtf8("Entrée ajoutée au menu Outils des écrans suivants :"));
        EXPECT_EQ(d->cmdOK->text(), "&Fermer");
        EXPECT_EQ(d->cmdCancel->text(), "&Annuler");
        EXPECT_EQ(
            d->lblRestart->text(),
            QString::fromUtf8("Vous devrez redémarrer ACT! pour que les changements soient pris en compte."));
        QTest::mouseClick(d->chkScreen[1], Qt::LeftButton);
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(
            boxes.Calls()[0].prompt,
            QString::fromUtf8("Vous devez redémarrer ACT! pour que les changements soient pris en compte!\r\n"
                              "Voulez-vous redémarrez ACT! maintenant?"));
    }
    // No message box is expected here: nothing is clicked.
    auto d = Open(2);
    EXPECT_TRUE(d->windowTitle().isEmpty());
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(d->lblScreen[i]->text().isEmpty()) << i;
    EXPECT_TRUE(d->cmdOK->text().isEmpty());
    EXPECT_TRUE(d->lblRestart->text().isEmpty());
    EXPECT_TRUE(d->Text(0).isEmpty());
}

TEST_F(IntegrateTest, WithoutActTheDialogOpensEmptyInEnglishAndClicksReportErrors) {
    // With ACT! gone, loading fails with one "Error 429" box that names Form_Load and its line;
    // the texts stay English although Language is 1, and every box is unchecked and enabled.
    sim.Kill();
    ScriptedMsgBoxes boxes;
    auto d = Open(1);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith("Error 429: "));
    EXPECT_TRUE(
        boxes.Calls()[0].prompt.contains("in frmIntegrate: Sub Form_Load - Line # 20\n\nS.V.P. contactez "));
    EXPECT_EQ(boxes.Calls()[0].title, "Kalvendo");
    EXPECT_EQ(d->windowTitle(), "Integrate with ACT!");
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(d->chkScreen[i]->isChecked());
        EXPECT_TRUE(d->chkScreen[i]->isEnabled());
    }
    // Each later click reports its own error, naming chkScreen_Click.
    QTest::mouseClick(d->chkScreen[0], Qt::LeftButton);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Calls()[1].prompt.contains("Sub chkScreen_Click"));
}

} // namespace
