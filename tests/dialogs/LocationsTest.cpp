// "Settings File": the path shown, stored unchecked in the registry store, the restart message
// on a change (case included), and the file dialog starting at the settings file in use.
#include "DialogFixture.h"
#include "dialogs/frmLocations.h"
#include "platform/runtime/FileDialog.h"
#include "platform/runtime/Shell.h"
#include "settings/CRegSettings.h"
#include <QDir>
#include <QLineEdit>

namespace {

using kvtest::DialogTest;

// Shown with vbExclamation after OK only when the typed path differs from the one shown.
const char* kRestart = "You will need to close and re-start the program for any changes to take effect.";

// Replaces the open-file handler so that Browse records each call and gets `answer` instead of
// showing a dialog; TearDown restores the previous handler.
class LocationsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        previousOpen_ =
            rt::SetOpenFileHandler([this](const rt::OpenFileCall& call) -> std::optional<QString> {
                opened.push_back(call);
                return answer;
            });
    }
    void TearDown() override {
        rt::SetOpenFileHandler(previousOpen_);
        DialogTest::TearDown();
    }
    // "<missing>" tells an absent value apart from a stored empty path.
    static QString Stored() { return CRegSettings().GetSetting("Settings", "SettingsFile", "<missing>"); }

    std::optional<QString> answer;
    std::vector<rt::OpenFileCall> opened;
    rt::OpenFileHandler previousOpen_;
};

TEST_F(LocationsTest, OkStoresThePathAndAnnouncesTheRestartOnlyForAChange) {
    struct Case {
        const char* name;
        std::function<QString(const QString&)> edit; // the box's new text from the shown one
        bool message;
    };
    // The comparison is case-sensitive: "case only" turns ".../Kalvendo.ini" into
    // ".../Kalvendo.INI" and counts as a change, and an emptied box is stored too.
    const Case cases[] = {
        {"unchanged", [](const QString& s) { return s; }, false},
        {"new path", [](const QString&) { return QString("/nowhere/other.ini"); }, true},
        {"case only", [](const QString& s) { return s.left(s.size() - 3) + "INI"; }, true},
        {"emptied", [](const QString&) { return QString(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that Stored() shows only this case's OK.
        CRegSettings().DeleteSetting("Settings", "SettingsFile");
        const int before = boxes.Count();
        frmLocations dlg;
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        EXPECT_EQ(dlg.windowTitle(), "Settings File");
        EXPECT_EQ(dlg.txtPath->text(), gSettingsFile);
        const QString typed = c.edit(dlg.txtPath->text());
        dlg.txtPath->setText(typed);
        dlg.cmdOK->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // Stored exactly as typed, with no check that the path exists.
        EXPECT_EQ(Stored(), typed);
        ASSERT_EQ(boxes.Count(), before + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(boxes.Calls().back().prompt, kRestart);
            EXPECT_EQ(boxes.Calls().back().buttons, rt::vbExclamation);
        }
    }
}

TEST_F(LocationsTest, TheStoredPathIsShownAndCancelStoresNothing) {
    CRegSettings().SaveSetting("Settings", "SettingsFile", "/data/elsewhere.ini");
    frmLocations dlg;
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    EXPECT_EQ(dlg.txtPath->text(), "/data/elsewhere.ini");
    dlg.txtPath->setText("/data/third.ini");
    CloseWithoutOk(dlg, false);
    // Closing without OK leaves the earlier value in place and shows no message.
    EXPECT_EQ(Stored(), "/data/elsewhere.ini");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(LocationsTest, BrowseStartsAtTheSettingsFileInUse) {
    frmLocations dlg;
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    dlg.txtPath->setText("/somewhere/else.ini"); // the box does not steer the dialog
    // std::nullopt is a cancelled file dialog: the box keeps its text.
    answer = std::nullopt;
    dlg.cmdBrowse->click();
    ASSERT_EQ(opened.size(), 1u);
    // The start is the full path of gSettingsFile, not the text in the box.
    EXPECT_EQ(opened[0].folder, env.Dir() + "/Kalvendo.ini");
    EXPECT_EQ(opened[0].filter, "Settings Files (*.ini)");
    EXPECT_EQ(dlg.txtPath->text(), "/somewhere/else.ini");
    answer = env.Path("picked.ini");
    dlg.cmdBrowse->click();
    EXPECT_EQ(dlg.txtPath->text(), env.Path("picked.ini"));
    // A folder that is gone: the folder of the default settings file instead.
    gSettingsFile = env.Path("gone/Kalvendo.ini");
    dlg.cmdBrowse->click();
    EXPECT_EQ(opened.back().folder, env.UserFolder() + "/Kalvendo.ini");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(LocationsTest, TheFolderAndNameOfAPath) {
    EXPECT_EQ(frmLocations::Extract_Folder("/data/kalvendo.ini"), "/data");
    EXPECT_EQ(frmLocations::Extract_Name("/data/kalvendo.ini"), "kalvendo.ini");
    EXPECT_EQ(frmLocations::Extract_Name("kalvendo.ini"), "kalvendo.ini");
    // Extract_Folder throws on a path with no folder part, while Extract_Name returns the whole
    // path.
    EXPECT_THROW(frmLocations::Extract_Folder("kalvendo.ini"), rt::RuntimeError);
}

} // namespace
