// The ACT! connection and ACT!'s lists against a running stand-in ACT! on a demo database.
#include "schedule/ActConnection.h"
#include "platform/act/ActDatabase.h"
#include "platform/act/app/ActBus.h"
#include "platform/runtime/RuntimeError.h"
#include "schedule/modPopulateACTLists.h"
#include "tests/support/ActSimFixture.h"
#include "tests/support/TestSupport.h"
#include <QComboBox>
#include <gtest/gtest.h>

namespace {

using kvtest::ActSim;

const QString kTypeList = "|1|2|3|4|5|6|8|9|10|14|15|";

class ActConnection : public ::testing::Test {
protected:
    void SetUp() override {
        qunsetenv("KALVENDO_ACT_DB"); // only the running ACT! may name the database
        Release_ActObjects();
    }
    void TearDown() override { Release_ActObjects(); }
    // actsim running on the demo database, and the connection opened to it.
    void Attach() {
        ASSERT_TRUE(sim_.Start());
        Module1::Create_Database();
        ASSERT_TRUE(gActGroup);
    }
    std::vector<QString> Texts(const QComboBox& cbo) {
        std::vector<QString> out;
        for (int i = 0; i < cbo.count(); ++i)
            out.push_back(cbo.itemText(i));
        return out;
    }

    ActSim sim_;
};

TEST_F(ActConnection, CreateDatabaseAttachesToTheRunningAct) {
    Attach();
    for (bool set : {bool(gActApp), bool(gActViews), bool(gContactView), bool(gActDb), bool(gActContact),
                     bool(gActActivity), bool(gActUsers), bool(gActFields), bool(gActGroup)})
        EXPECT_TRUE(set);
    EXPECT_FALSE(gExceptionInfo);
    EXPECT_EQ(gActDb->Path(), sim_.DatabasePath());
    EXPECT_EQ(gActUsers->Count(), 8);
    EXPECT_GT(gContactView->GetCount(), 0);
    // The database object and the contact view see the same contacts.
    gActContact->MoveFirst();
    const QString first = gActContact->Data(act::fldContID).toString();
    EXPECT_EQ(gContactView->Goto(first), first);
}

// The one release that the window's unload and the fixtures use: nothing is left, the database
// is closed for whoever still holds it, and a second release finds nothing to do.
TEST_F(ActConnection, ReleaseDropsEveryObjectAndClosesTheDatabase) {
    Attach();
    const std::shared_ptr<act::ActDatabase> held = gActDb;
    Release_ActObjects();
    for (bool set :
         {bool(gActApp), bool(gActViews), bool(gContactView), bool(gActDb), bool(gActContact),
          bool(gActActivity), bool(gActUsers), bool(gActFields), bool(gActGroup), bool(gExceptionInfo)})
        EXPECT_FALSE(set);
    EXPECT_FALSE(held->IsOpen());
    kvtest::ScriptedMsgBoxes boxes;
    Release_ActObjects();
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(ActConnection, CreateDatabaseReportsWhereTheConnectionStopped) {
    struct Case {
        const char* what;
        bool startAct;
        bool withDatabase;
        int line;
    };
    for (const Case& c :
         {Case{"no ACT!", false, false, 10}, Case{"ACT! without a database", true, false, 30}}) {
        SCOPED_TRACE(c.what);
        Release_ActObjects();
        if (c.startAct) {
            ASSERT_TRUE(sim_.Start(c.withDatabase ? QStringList{sim_.DatabasePath()} : QStringList{}));
        }
        kvtest::ScriptedMsgBoxes boxes;
        Module1::Create_Database();
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Calls()[0].prompt.contains(
            QStringLiteral("in Module1: Sub Create_Database - Line # %1").arg(c.line)))
            << boxes.Calls()[0].prompt.toStdString();
        // What was set before the failure stays set, the rest stays empty.
        EXPECT_TRUE(gActApp);
        EXPECT_EQ(bool(gContactView), c.startAct);
        EXPECT_EQ(bool(gActDb), c.startAct);
        EXPECT_FALSE(gActActivity);
        EXPECT_FALSE(gActUsers);
    }
}

TEST_F(ActConnection, GetUserDetailsFindsUsersByTheirTwelveCharacterID) {
    Attach();
    // The demo's third user has an ID that ends with a blank.
    const QString padded = gActUsers->uniqueID(3);
    ASSERT_TRUE(padded.endsWith(' '));
    const QString plain = gActUsers->uniqueID(1);
    ASSERT_FALSE(plain.endsWith(' '));
    struct Case {
        QString id;
        QString name, number;
    };
    const std::vector<Case> cases = {
        {plain, gActUsers->name(1), "1"},
        {padded, gActUsers->name(3), "3"},
        {padded.left(11), gActUsers->name(3), "3"}, // 11 characters: padded with the blank
        {plain.left(11), "", ""},                   // ...which a real 12th character is not
        {plain.toLower() == plain ? plain.toUpper() : plain.toLower(), "", ""}, // case counts
        {"NoSuchUser00", "", ""},
        {"", "", ""},
    };
    kvtest::ScriptedMsgBoxes boxes;
    for (const Case& c : cases) {
        const auto details = GetUserDetails(c.id);
        ASSERT_TRUE(details) << c.id.toStdString();
        EXPECT_EQ(details->first, c.name) << c.id.toStdString();
        EXPECT_EQ(details->second, c.number) << c.id.toStdString();
    }
    EXPECT_EQ(boxes.Count(), 0);

    // Without the user list: the error box, and no pair at all.
    gActUsers.reset();
    EXPECT_FALSE(GetUserDetails(plain));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains("in frmMain: Function GetUserDetails - Line # 20"));
}

TEST_F(ActConnection, GetGroupNamesAGroupOrNothing) {
    Attach();
    gActGroup->MoveFirst();
    const QString id = gActGroup->Data(act::fldGroupID).toString();
    const QString name = gActGroup->Data(act::fldGroupName).toString();
    ASSERT_FALSE(name.isEmpty());
    gActGroup->MoveNext(); // GetGroup finds it wherever the cursor stands
    EXPECT_EQ(GetGroup(id), name);
    EXPECT_EQ(GetGroup("NoSuchGroup0"), "");
    EXPECT_EQ(GetGroup(""), "");
    // No handler of its own: the caller sees the failure.
    gActGroup.reset();
    try {
        GetGroup(id);
        ADD_FAILURE() << "no error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number(), rt::errObjectNotSet);
    }
}

TEST_F(ActConnection, UserListHoldsEveryUserWithItsNumber) {
    Attach();
    QComboBox users;
    users.addItem("left over", 99);
    modPopulateACTLists::Populate_cboUsers(users);
    ASSERT_EQ(users.count(), gActUsers->Count());
    for (int i = 0; i < users.count(); ++i) {
        EXPECT_EQ(users.itemText(i), gActUsers->name(i + 1));
        EXPECT_EQ(users.itemData(i).toInt(), i + 1);
    }
    EXPECT_EQ(users.currentIndex(), -1);
}

TEST_F(ActConnection, FieldListOffersActivityAndContactFields) {
    Attach();
    QComboBox fields;
    modPopulateACTLists::Populate_cboActyFields(fields);
    modPopulateACTLists::Populate_cboFields(fields, kTypeList, "928");
    EXPECT_EQ(fields.currentText(), "_Activity Date");

    const std::vector<QString> texts = Texts(fields);
    const std::vector<QString> pseudo = {"__None",
                                         "_Activity Date",
                                         "_Activity Details",
                                         "_Activity Time",
                                         "_Activity Priority",
                                         "_Activity Regarding",
                                         "_Activity Scheduled For",
                                         "_Activity Group"};
    ASSERT_GT(texts.size(), pseudo.size());
    EXPECT_EQ(std::vector<QString>(texts.begin(), texts.begin() + 8), pseudo);
    const std::vector<int> pseudoValues = {0, 928, 945, 929, 926, 927, 937, 939};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fields.itemData(i).toInt(), pseudoValues[i]);

    // The contact fields follow in list order: every real entry of an offered type, the empty
    // entries passed over, and never the fields 202 and 203 or a type outside the list.
    std::vector<int> expected;
    for (int i = 0; i < gActFields->Entries(); ++i) {
        const int id = gActFields->ID(i);
        if (id == -1 || id == 202 || id == 203) continue;
        if (kTypeList.contains(QStringLiteral("|%1|").arg(gActFields->Type(id)))) expected.push_back(id);
    }
    std::vector<int> listed;
    for (int i = 8; i < fields.count(); ++i)
        listed.push_back(fields.itemData(i).toInt());
    EXPECT_EQ(listed, expected);
    for (int i = 8; i < fields.count(); ++i) {
        const int id = fields.itemData(i).toInt();
        EXPECT_NE(gActFields->Type(id), act::ftUser) << id;
        EXPECT_NE(id, -1);
    }
    EXPECT_EQ(fields.findText("Create Date"), -1);
    EXPECT_EQ(fields.findText("Edit Date"), -1);
    EXPECT_EQ(fields.findText("Record Manager"), -1);
    EXPECT_EQ(fields.itemText(8), "Company");

    // Selected "" leaves the selection as it was.
    QComboBox none;
    modPopulateACTLists::Populate_cboActyFields(none);
    modPopulateACTLists::Populate_cboFields(none, kTypeList, "");
    EXPECT_EQ(none.currentIndex(), -1);
    EXPECT_EQ(none.count(), fields.count());
}

} // namespace
