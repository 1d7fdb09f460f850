/*
 * Pins down rt's text-to-number conversions: CLng, CInt, CDbl, Val and IsNumeric on decimal, &H
 * and &O forms, with their overflow and type-mismatch errors, rounding half to even, and Val's
 * reading of a leading prefix. Errors arrive as RuntimeError, and its Number() is compared with
 * errTypeMismatch or errOverflow. The later tests check that the shortcut for plain integer texts
 * cannot be told apart from the general parse. Each text goes through all five conversions with
 * the shortcut on, then again under FastPathOff with it off, and the outcomes are compared bit for
 * bit, errors and the sign of zero included.
 */
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/TestSupport.h"
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>

using namespace rt;

TEST(Numbers, HexAndDecimalAreTheSameColour) {
    // &HFFC0C0 is 0xFFC0C0 = 16761024, so the hex and decimal texts of one colour give the same
    // value.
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
            // Reached only if CLng returned instead of throwing, which every case here forbids.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), c.err) << c.text;
        }
    }
    // CInt has the 16-bit range: 32767 is its top, so 32768 as text and -32769.0 as a number both
    // overflow.
    EXPECT_EQ(CInt("32767"), 32767);
    EXPECT_THROW(CInt("32768"), RuntimeError);
    EXPECT_THROW(CInt(-32769.0), RuntimeError);
}

TEST(Numbers, RadixForms) {
    struct Case {
        const char16_t* text;
        std::optional<double> value; // nullopt: Type mismatch
    } cases[] = {
        {u"&h1f", 31},
        {u"&H0000000FF", 255}, // leading zeros do not overflow
        {u"&H1 ", 1},
        {u"&O17", 15},
        {u"&o777", 511},
        {u"&O37777777777", -1},
        {u"&H80000000", -2147483648.0},
        {u"&H", std::nullopt},
        {u"&HG", std::nullopt},
        {u"&H1G", std::nullopt},
        {u"&O8", std::nullopt},
        {u"&O18", std::nullopt},
        {u"&X1", std::nullopt},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromUtf16(c.text);
        // IsNumeric must accept exactly the texts that CDbl converts. &O37777777777 has all 32
        // bits set and so gives -1, just as &HFFFFFFFF does.
        EXPECT_EQ(IsNumeric(t), c.value.has_value()) << t.toStdString();
        if (c.value)
            EXPECT_EQ(CDbl(t), *c.value) << t.toStdString();
        else
            EXPECT_THROW(CDbl(t), RuntimeError) << t.toStdString();
    }
    // Val stops at the first character the radix cannot take instead of failing: &H1G reads as 1,
    // and &O18 as 1 because 8 is no octal digit.
    EXPECT_EQ(Val("&H1G"), 1.0);
    EXPECT_EQ(Val("&O18"), 1.0);
    // &O40000000000 is 4·8^10 = 2^32, one past 32 bits, so it overflows instead of wrapping.
    EXPECT_THROW(CDbl("&O40000000000"), RuntimeError);
}

TEST(Numbers, RoundingAndVal) {
    EXPECT_EQ(CLng(2.5), 2); // half to even
    EXPECT_EQ(CLng(3.5), 4);
    // -1.5 lies halfway between -1 and -2 and goes to the even one.
    EXPECT_EQ(CInt("-1.5"), -2);
    EXPECT_EQ(Val("12abc"), 12.0);
    // Val skips blanks between digits, so " 1 2 " reads as 12.
    EXPECT_EQ(Val(" 1 2 "), 12.0);
    EXPECT_EQ(Val("abc"), 0.0);
    EXPECT_EQ(Val("&H10"), 16.0);
    // Val reads the exponent form -3.25e2 = -325 and stops at the x.
    EXPECT_DOUBLE_EQ(Val("-3.25e2x"), -325.0);
    EXPECT_TRUE(IsNumeric("&HFF"));
    EXPECT_FALSE(IsNumeric("1,5"));
}

namespace {

// What one conversion gave: its value to the bit (the sign of zero included), or its error.
struct Outcome {
    bool raised = false;
    int error = 0;
    // The double's bit pattern instead of the double itself, so -0 and +0 compare unequal.
    std::uint64_t bits = 0;
    bool operator==(const Outcome&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Outcome& o) {
        if (o.raised) return os << "error " << o.error;
        return os << std::bit_cast<double>(o.bits)
                  << (std::signbit(std::bit_cast<double>(o.bits)) ? " (-)" : "");
    }
};

template <typename F> Outcome OutcomeOf(F convert) {
    Outcome o;
    try {
        // Every result, IsNumeric's bool included, is widened to double so that all five
        // conversions fit one Outcome type.
        o.bits = std::bit_cast<std::uint64_t>(static_cast<double>(convert()));
    } catch (const RuntimeError& e) {
        o.raised = true;
        o.error = e.Number();
    }
    return o;
}

// While an instance lives, conversions take the general parse; the destructor turns the shortcut
// back on when the scope ends.
struct FastPathOff {
    FastPathOff() { SetNumberFastPathForTesting(false); }
    ~FastPathOff() { SetNumberFastPathForTesting(true); }
};

} // namespace

// The shortcut for plain integers must give exactly what the general parse gives, errors included.
TEST(Numbers, PlainIntegerShortcutMatchesGeneralParse) {
    const char16_t* texts[] = {
        u"0",
        u"7",
        u"007",
        u"+5",
        u"-5",
        u"-0",
        u"+0",
        u"-007",
        u"16761024",
        u"-1",
        u"2147483647",
        u"2147483648",
        u"-2147483648",
        u"-2147483649",
        u"32767",
        u"32768",
        u"-32768",
        u"-32769",
        u"999999999999999",
        u"-999999999999999",
        u"9999999999999999",
        u"12345678901234567890",
        u" 5",
        u"5 ",
        u"\t5",
        u"5\n",
        u"1 2",
        u"1e3",
        u"1E3",
        u"&H10",
        u"&O17",
        u"&HFFFFFFFF",
        u"",
        u"-",
        u"+",
        u"--5",
        u"+-5",
        u"5-",
        u"1.5",
        u"2.5",
        u"1,5",
        u"1,000",
        u"\u0663",
        u"\uFF15",
        u"0x10",
        u"12abc",
        u"abc",
        u"\u00A05",
    };
    for (const char16_t* raw : texts) {
        const QString t = QString::fromUtf16(raw);
        const auto all = [&t] {
            return std::array{OutcomeOf([&] { return CDbl(t); }), OutcomeOf([&] { return CLng(t); }),
                              OutcomeOf([&] { return CInt(t); }), OutcomeOf([&] { return IsNumeric(t); }),
                              OutcomeOf([&] { return Val(t); })};
        };
        const auto fast = all();
        // Declared after fast is computed, so only the second all() runs without the shortcut; it
        // is restored at the end of each pass of the loop.
        FastPathOff off;
        const auto general = all();
        // Index i names the conversion in the order of all(): 0 CDbl, 1 CLng, 2 CInt, 3 IsNumeric,
        // 4 Val.
        for (size_t i = 0; i < fast.size(); ++i)
            EXPECT_EQ(fast[i], general[i]) << "\"" << t.toStdString() << "\", conversion " << i;
    }
}

TEST(Numbers, PlainIntegers) {
    EXPECT_EQ(CLng("007"), 7);
    EXPECT_EQ(CLng("+5"), 5);
    // "-0" has to keep its sign through CDbl; the bitwise Outcome comparison above depends on this
    // as well.
    EXPECT_TRUE(std::signbit(CDbl("-0")));
    EXPECT_EQ(CDbl("-999999999999999"), -999999999999999.0);
    EXPECT_EQ(CLng("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_THROW(CInt("-32769"), RuntimeError);
    EXPECT_EQ(Val("1"), 1.0);
}
