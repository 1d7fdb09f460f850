#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

using namespace rt;

TEST(ErrorBox, TextIsBuiltFromItsParts) {
    const QString text = ErrorBoxText(9, "Subscript out of range", {"IniLib", "Function", "GetKeyValue"}, 30);
    EXPECT_EQ(text, "Error 9: 'Subscript out of range'\n"
                    "in IniLib: Function GetKeyValue - Line # 30\n"
                    "Kalvendo: 1.0.0\n"
                    "\n"
                    "Please contact " +
                        App().supportAddress + " with this error message.");
    ErrorBoxOptions noVersion;
    noVersion.withVersion = false;
    noVersion.supportLine = "Veuillez contacter x.";
    EXPECT_EQ(ErrorBoxText(5, "d", {"M", "Sub", "P"}, 1, noVersion),
              "Error 5: 'd'\nin M: Sub P - Line # 1\n\nVeuillez contacter x.");
}

TEST(ErrorBox, ReportErrorKeepsTheRuntimeNumberAndTitlesTheBox) {
    kvtest::ScriptedMsgBoxes boxes;
    int line = 0;
    try {
        line = 10;
        CheckIndex(5, 0, 3);
        line = 20;
    } catch (...) {
        ReportError({"frmMain", "Sub", "Refresh_Data"}, line);
    }
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith(
        "Error 9: 'Subscript out of range'\nin frmMain: Sub Refresh_Data - Line # 10"));
    EXPECT_EQ(boxes.Calls()[0].title, "Kalvendo error");
    EXPECT_EQ(boxes.Calls()[0].buttons & 0xF0, vbCritical);

    std::unique_ptr<int> none;
    try {
        Deref(none);
    } catch (...) {
        ReportError({"clsMsgSchedCell", "Property Get", "Row"}, 0);
    }
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(
        boxes.Calls()[1].prompt.startsWith("Error 91: 'Object variable or With block variable not set'"));
    EXPECT_THROW(IntDiv(1, 0), RuntimeError);
}

// A failure met once per record during one user action gives one box; another text, or the same
// text in the next action, is shown.
TEST(ErrorBox, OneUserActionShowsEachBoxOnce) {
    kvtest::ScriptedMsgBoxes boxes;
    for (int answer : {vbOK, vbOK, vbOK, vbNo})
        boxes.Answer(answer);
    const auto failOnce = [](int line) {
        try {
            Raise(errObjectNotSet);
        } catch (...) {
            ReportError({"frmMain", "Sub", "Expand_Series"}, line);
        }
    };
    {
        UserAction action;
        for (int series = 0; series < 49; ++series)
            failOnce(30);
        failOnce(40);
        {
            UserAction nested; // joins the running action
            failOnce(30);
        }
        {
            UserAction own(UserAction::Own); // a timer's refresh inside it: its own boxes
            failOnce(30);
            failOnce(30);
        }
        failOnce(30); // the outer action still knows its box
        failOnce(40);
        // A question answers again as it was answered the first time.
        EXPECT_EQ(MsgBox("Go on?", vbYesNo), vbNo);
        EXPECT_EQ(MsgBox("Go on?", vbYesNo), vbNo);
    }
    EXPECT_EQ(boxes.Count(), 4);
    failOnce(30); // outside any action every box shows
    failOnce(30);
    {
        UserAction next;
        failOnce(30);
    }
    ASSERT_EQ(boxes.Count(), 7);
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains("Line # 30"));
    EXPECT_TRUE(boxes.Calls()[1].prompt.contains("Line # 40"));
    EXPECT_TRUE(boxes.Calls()[2].prompt.contains("Line # 30"));
    EXPECT_EQ(boxes.Calls()[3].prompt, "Go on?");
}
