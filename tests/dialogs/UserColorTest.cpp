// "Color Assignments": which users it offers, the sixteen-user limit, the window's height by the
// number of users, the colours stored under the users' names in one save, and Cancel.
#include "DialogFixture.h"
#include "dialogs/ColorBox.h"
#include "dialogs/frmUserColor.h"
#include "platform/act/ContactTable.h"
#include "platform/runtime/ErrorBox.h"
#include <QGroupBox>
#include <QLabel>
#include <gmock/gmock.h>
#include <sqlite3.h>

namespace {

using kvtest::DialogTest;
using ::testing::HasSubstr;

class UserColorTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        previousPicker_ = ColorDialog::SetHandler([this](std::int32_t start) -> std::optional<std::int32_t> {
            starts.push_back(start);
            return pick;
        });
    }
    void TearDown() override {
        ColorDialog::SetHandler(previousPicker_);
        DialogTest::TearDown();
    }
    // The database's users become exactly these (name, security, access).
    void SetUsers(const std::vector<std::tuple<QString, int, int>>& users) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(sim.DatabasePath().toUtf8().constData(), &db), SQLITE_OK);
        // Existing users are made uncolourable rather than deleted: activities point at them.
        ASSERT_EQ(sqlite3_exec(db, "UPDATE users SET access = 2", nullptr, nullptr, nullptr), SQLITE_OK);
        int n = 0;
        for (const auto& [name, security, access] : users) {
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(
                          db, "INSERT INTO users(uid, name, security, access) VALUES (?1, ?2, ?3, ?4)", -1,
                          &st, nullptr),
                      SQLITE_OK);
            const QByteArray uid = QString("TESTUSER%1").arg(n++, 4, 10, QChar('0')).toUtf8();
            const QByteArray utf8 = name.toUtf8();
            sqlite3_bind_text(st, 1, uid.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, utf8.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, security);
            sqlite3_bind_int(st, 4, access);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    }
    void SetColourableUsers(int count) {
        std::vector<std::tuple<QString, int, int>> users;
        for (int i = 0; i < count; ++i)
            users.emplace_back(QString("User %1").arg(i), 3, 0);
        SetUsers(users);
    }
    static int ShownRows(const frmUserColor& dlg) {
        int n = 0;
        for (int k = 0; k < frmUserColor::kMaxUsers; ++k)
            n += !dlg.picColor[k]->isHidden() && !dlg.Label2[k]->isHidden();
        return n;
    }

    std::optional<std::int32_t> pick;
    std::vector<std::int32_t> starts;
    ColorDialog::Handler previousPicker_;
};

TEST_F(UserColorTest, OffersOnlyColourableUsersInTheListsOrder) {
    SetUsers({{"Ann", 3, 0}, {"Admin", 1, 0}, {"Bob", 3, 2}, {"Cy", 3, 3}, {"Dee", 2, 1}});
    WriteIni("Colors", "Dee", "255");
    frmUserColor dlg;
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    EXPECT_EQ(dlg.windowTitle(), "Color Assignments");
    EXPECT_EQ(dlg.Names(), QStringList({"Ann", "Dee"}));
    EXPECT_EQ(ShownRows(dlg), 2);
    EXPECT_EQ(dlg.Label2[1]->text(), "Dee");
    EXPECT_EQ(dlg.picColor[0]->Color(), 0) << "a user without a key is black";
    EXPECT_EQ(dlg.picColor[1]->Color(), 255);
    dlg.cmdOK->click();
    EXPECT_EQ(Value("Colors", "Ann"), "0");
    EXPECT_EQ(Value("Colors", "Admin"), "<missing>");
    EXPECT_EQ(Keys("Colors"), QStringList({"Dee", "Ann"}));
}

TEST_F(UserColorTest, MoreThanSixteenUsersGiveOneMessageAndTheRestKeepTheirColours) {
    SetColourableUsers(20);
    WriteIni("Colors", "User 18", "4242");
    frmUserColor dlg;
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt, "You may only color-code 16 users.\r\nContact " +
                                           rt::App().supportAddress +
                                           " if you need to color-code more users.");
    EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbOKOnly);
    EXPECT_EQ(ShownRows(dlg), 16);
    EXPECT_EQ(frmUserColor::WindowHeight(16), 5220);
    pick = 0xFF0000; // pure blue
    dlg.picColor[15]->doubleClicked();
    dlg.cmdOK->click();
    EXPECT_EQ(Keys("Colors").size(), 17);
    EXPECT_EQ(Value("Colors", "User 15"), "16711680");
    EXPECT_EQ(Value("Colors", "User 16"), "<missing>");
    EXPECT_EQ(Value("Colors", "User 18"), "4242");
}

TEST_F(UserColorTest, TheWindowIsAsHighAsItsRowsOfUsers) {
    struct Case {
        int users, height;
    };
    const Case cases[] = {{16, 5220},
                          {14, 5220},
                          {13, 4320},
                          {12, 4320},
                          {11, 3960},
                          {5, 5220 - 900 - 4 * 360},
                          {3, 5220 - 900 - 5 * 360},
                          {1, 5220 - 900 - 5 * 360}};
    for (const Case& c : cases)
        EXPECT_EQ(frmUserColor::WindowHeight(c.users), c.height) << c.users;
    SetColourableUsers(5);
    frmUserColor dlg;
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    EXPECT_EQ(ShownRows(dlg), 5);
    EXPECT_TRUE(dlg.picColor[4]->isVisible());
    EXPECT_TRUE(dlg.Label2[4]->isVisible());
    EXPECT_FALSE(dlg.picColor[5]->isVisible());
    // Rows fill two columns: user 4 starts the third row, on the left.
    EXPECT_EQ(dlg.picColor[4]->x(), dlg.picColor[0]->x());
    EXPECT_GT(dlg.picColor[1]->x(), dlg.Label2[0]->x());
    EXPECT_EQ(dlg.picColor[1]->y(), dlg.picColor[0]->y());
    EXPECT_GT(dlg.picColor[4]->y(), dlg.picColor[2]->y());
    EXPECT_LT(dlg.fraColors->height(), dlg.height());
}

TEST_F(UserColorTest, UsersWhoseNamesTheFileCannotHoldAreNamedAndTheOthersSaved) {
    SetUsers({{"A=B", 3, 0}, {"Ann", 3, 0}, {"[Settings]", 3, 0}, {";C", 3, 0}, {"Bob", 3, 0}});
    WriteIni("Settings", "StartTime", "8:00 AM");
    const int rounds = 2; // a second OK must not add lines either
    for (int round = 0; round < rounds; ++round) {
        frmUserColor dlg;
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        ASSERT_EQ(dlg.Names(), QStringList({"A=B", "Ann", "[Settings]", ";C", "Bob"}));
        pick = 0x0000FF + round;
        for (int k = 0; k < 5; ++k)
            dlg.picColor[k]->doubleClicked();
        dlg.cmdOK->click();
        EXPECT_FALSE(dlg.isVisible());
        ASSERT_EQ(boxes.Count(), round + 1);
        const QString prompt = boxes.Calls()[size_t(round)].prompt;
        for (const char* name : {"\"A=B\"", "\"[Settings]\"", "\";C\""})
            EXPECT_TRUE(prompt.contains(name)) << prompt.toStdString();
        EXPECT_FALSE(prompt.contains("Ann") || prompt.contains("Bob")) << prompt.toStdString();
        EXPECT_EQ(Keys("Colors"), QStringList({"Ann", "Bob"}));
        EXPECT_EQ(Value("Colors", "Ann"), QString::number(0x0000FF + round));
        EXPECT_EQ(Value("Colors", "Bob"), QString::number(0x0000FF + round));
        EXPECT_EQ(Keys("Settings"), QStringList({"StartTime"}));
    }
    EXPECT_EQ(FileBytes().count('='), 3);
}

TEST_F(UserColorTest, CancelAndACancelledColourDialogStoreNothing) {
    SetColourableUsers(3);
    frmUserColor dlg;
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    pick = std::nullopt;
    dlg.picColor[0]->doubleClicked();
    EXPECT_EQ(dlg.picColor[0]->Color(), 0);
    pick = 0x123456;
    dlg.picColor[1]->doubleClicked();
    EXPECT_EQ(dlg.picColor[1]->Color(), 0x123456);
    EXPECT_EQ(starts, std::vector<std::int32_t>({0, 0}));
    CloseWithoutOk(dlg, true);
    EXPECT_EQ(FileBytes(), "<missing>");
}

TEST_F(UserColorTest, AFileThatCannotBeWrittenKeepsEveryColour) {
    SetColourableUsers(3);
    UseUnwritableSettingsFile("[Colors]\r\nUser 0=5\r\n");
    frmUserColor dlg;
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    pick = 0x00FF00;
    dlg.picColor[0]->doubleClicked();
    dlg.cmdOK->click();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_THAT(boxes.Calls()[0].prompt.toStdString(), HasSubstr("Sub cmdOK_Click"));
    EXPECT_EQ(FileBytes(), "[Colors]\r\nUser 0=5\r\n");
}

} // namespace
