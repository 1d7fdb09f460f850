// The key-sequence notation, without a display.
#include "platform/desktop/KeyNotation.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/TestSupport.h"
#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

using desk::KeyStroke;
using desk::modAlt;
using desk::modCtrl;
using desk::modNone;
using desk::modShift;

std::vector<KeyStroke> Keys(std::initializer_list<KeyStroke> keys) {
    return keys;
}

struct ParseCase {
    const char* sequence;
    std::vector<KeyStroke> strokes;
};

TEST(KeyNotation, ParsesModifiersGroupsBracesAndRepeats) {
    const KeyStroke tab{modNone, XK_Tab};
    const ParseCase cases[] = {
        {"ab", Keys({{modNone, 'a'}, {modNone, 'b'}})},
        {"+{TAB}", Keys({{modShift, XK_Tab}})},
        {"%t", Keys({{modAlt, 't'}})},
        {"%D", Keys({{modAlt, 'D'}})},
        {"+{HOME}", Keys({{modShift, XK_Home}})},
        {"{RIGHT}{home}{Enter}", Keys({{modNone, XK_Right}, {modNone, XK_Home}, {modNone, XK_Return}})},
        {"~", Keys({{modNone, XK_Return}})},
        {"^+a", Keys({{modCtrl | modShift, 'a'}})},
        // A modifier covers the next key only, or the whole of a group.
        {"%ab", Keys({{modAlt, 'a'}, {modNone, 'b'}})},
        {"^(ab)c", Keys({{modCtrl, 'a'}, {modCtrl, 'b'}, {modNone, 'c'}})},
        {"+(a%b)", Keys({{modShift, 'a'}, {modShift | modAlt, 'b'}})},
        {"{TAB 5}", std::vector<KeyStroke>(5, tab)},
        {"{TAB 0}x", Keys({{modNone, 'x'}})},
        {"+{LEFT 2}", Keys({{modShift, XK_Left}, {modShift, XK_Left}})},
        {"{F12}{ESC}", Keys({{modNone, XK_F12}, {modNone, XK_Escape}})},
        // Braced characters are typed as themselves, braces and blanks included.
        {"{+}{%}{^}{~}{(}{)}", Keys({{modNone, '+'},
                                     {modNone, '%'},
                                     {modNone, '^'},
                                     {modNone, '~'},
                                     {modNone, '('},
                                     {modNone, ')'}})},
        {"{{}{}}", Keys({{modNone, '{'}, {modNone, '}'}})},
        {"{} 2}", Keys({{modNone, '}'}, {modNone, '}'}})},
        {"{  2}", Keys({{modNone, ' '}, {modNone, ' '}})},
        {"[x]", Keys({{modNone, '['}, {modNone, 'x'}, {modNone, ']'}})},
        {"", {}},
        // Latin-1 keysyms are the code points; the rest of Unicode lies above 0x1000000.
        {"é€ß", Keys({{modNone, XK_eacute}, {modNone, 0x10020ac}, {modNone, XK_ssharp}})},
        {"%{é}", Keys({{modAlt, XK_eacute}})},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(desk::ParseKeys(QString::fromUtf8(c.sequence)), c.strokes) << c.sequence;
}

TEST(KeyNotation, RejectsMalformedSequences) {
    for (const char* bad : {"{", "{TAB", "}", "a}", "(ab", "a)", "+(a", "{}", "{NOPE}", "{TAB x}", "{TAB -1}",
                            "{F0}", "{F17}", "{F01}", "a\x01", "{TAB 1001}", "{a 99999999999}"}) {
        EXPECT_EQ(kvtest::ErrorOf([&] { desk::ParseKeys(QString::fromUtf8(bad)); }), rt::errInvalidCall)
            << bad;
    }
}

// Outside text escaped for the notation comes out as exactly its own characters, none of them
// turned into a modifier, a group or a named key.
TEST(KeyNotation, EscapedTextIsTypedCharacterForCharacter) {
    for (const char* text :
         {"50% off ~ (x)+{y} [z]^2", "{TAB}", "{}}", "((", "%^+~", "Müller & Söhne €5", "a{b", "}{", ""}) {
        const QString s = QString::fromUtf8(text);
        std::vector<KeyStroke> expected;
        for (uint ch : s.toUcs4())
            expected.push_back({modNone, desk::KeysymOfChar(ch)});
        EXPECT_EQ(desk::ParseKeys(desk::EscapeLiteral(s)), expected) << text;
    }
    EXPECT_EQ(desk::EscapeLiteral("5+5=10%"), "5{+}5=10{%}");
    EXPECT_EQ(desk::EscapeLiteral("{TAB}"), "{{}TAB{}}");
    EXPECT_EQ(desk::ParseKeys("{TAB 1000}").size(), 1000u);
}

// A control character in a value is never a key of its own: no Return, Tab, Escape or Backspace
// reaches the dialog for it, and none stops the typing.
TEST(KeyNotation, ControlCharactersInEscapedTextAreTypedAsBlanks) {
    const QString text = QString::fromUtf8("a\nb\r\nc\td\x1b"
                                           "e\bf\x01g\x7fh\u0085i");
    std::vector<KeyStroke> expected;
    for (char c : std::string("a b  c d e f g h i"))
        expected.push_back({modNone, desk::KeysymOfChar(char32_t(c))});
    EXPECT_EQ(desk::ParseKeys(desk::EscapeLiteral(text)), expected);
}

} // namespace
