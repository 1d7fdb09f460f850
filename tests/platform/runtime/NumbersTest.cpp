#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

using namespace rt;

TEST(Numbers, HexAndDecimalAreTheSameColour) {
    EXPECT_EQ(CLng("&HFFC0C0"), 16761024);
    EXPECT_EQ(CLng("16761024"), 16761024);
    EXPECT_EQ(CLng("&H00FFFFFF"), 16777215);
    EXPECT_EQ(CLng("&hc0e0ff"), 0xC0E0FF);
    EXPECT_EQ(CLng("&HFFFFFFFF"), -1); // 32-bit hex is signed
    EXPECT_EQ(CLng(" 42 "), 42);
}

TEST(Numbers, ConversionErrors) {
    struct Case {
        const char* text;
        int err;
    } cases[] = {
        {"abc", errTypeMismatch},    {"", errTypeMismatch},        {"12x", errTypeMismatch},
        {"&HZZ", errTypeMismatch},   {"&H1FFFFFFFF", errOverflow}, {"&H100000000", errOverflow},
        {"2147483648", errOverflow}, {"-2147483649", errOverflow},
    };
    for (const auto& c : cases) {
        try {
            CLng(QString(c.text));
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), c.err) << c.text;
        }
    }
    EXPECT_EQ(CInt("32767"), 32767);
    EXPECT_THROW(CInt("32768"), RuntimeError);
    EXPECT_THROW(CInt(-32769.0), RuntimeError);
}

TEST(Numbers, RoundingAndVal) {
    EXPECT_EQ(CLng(2.5), 2); // half to even
    EXPECT_EQ(CLng(3.5), 4);
    EXPECT_EQ(CInt("-1.5"), -2);
    EXPECT_EQ(Val("12abc"), 12.0);
    EXPECT_EQ(Val(" 1 2 "), 12.0);
    EXPECT_EQ(Val("abc"), 0.0);
    EXPECT_EQ(Val("&H10"), 16.0);
    EXPECT_DOUBLE_EQ(Val("-3.25e2x"), -325.0);
    EXPECT_TRUE(IsNumeric("&HFF"));
    EXPECT_FALSE(IsNumeric("1,5"));
}
