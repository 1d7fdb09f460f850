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
                    "Please contact " + App().supportAddress + " with this error message.");
    ErrorBoxOptions noVersion;
    noVersion.withVersion = false;
    noVersion.supportLine = "Veuillez contacter x.";
    EXPECT_EQ(ErrorBoxText(5, "d", {"M", "Sub", "P"}, 1, noVersion), "Error 5: 'd'\nin M: Sub P - Line # 1\n\nVeuillez contacter x.");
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
    EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith("Error 9: 'Subscript out of range'\nin frmMain: Sub Refresh_Data - Line # 10"));
    EXPECT_EQ(boxes.Calls()[0].title, "Kalvendo error");
    EXPECT_EQ(boxes.Calls()[0].buttons & 0xF0, vbCritical);

    std::unique_ptr<int> none;
    try {
        Deref(none);
    } catch (...) {
        ReportError({"clsMsgSchedCell", "Property Get", "Row"}, 0);
    }
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Calls()[1].prompt.startsWith("Error 91: 'Object variable or With block variable not set'"));
    EXPECT_THROW(IntDiv(1, 0), RuntimeError);
}
