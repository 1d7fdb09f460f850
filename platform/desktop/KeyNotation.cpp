#include "KeyNotation.h"
#include "platform/runtime/RuntimeError.h"
#include <QList>
#include <X11/keysym.h>
#include <string>
#include <utility>

namespace desk {

namespace {

const std::pair<const char*, unsigned long> kNamedKeys[] = {
    {"BACKSPACE", XK_BackSpace},
    {"BS", XK_BackSpace},
    {"BKSP", XK_BackSpace},
    {"BREAK", XK_Break},
    {"CAPSLOCK", XK_Caps_Lock},
    {"DELETE", XK_Delete},
    {"DEL", XK_Delete},
    {"DOWN", XK_Down},
    {"END", XK_End},
    {"ENTER", XK_Return},
    {"ESC", XK_Escape},
    {"HELP", XK_Help},
    {"HOME", XK_Home},
    {"INSERT", XK_Insert},
    {"INS", XK_Insert},
    {"LEFT", XK_Left},
    {"NUMLOCK", XK_Num_Lock},
    {"PGDN", XK_Page_Down},
    {"PGUP", XK_Page_Up},
    {"PRTSC", XK_Print},
    {"RIGHT", XK_Right},
    {"SCROLLLOCK", XK_Scroll_Lock},
    {"TAB", XK_Tab},
    {"UP", XK_Up},
    {"ADD", XK_KP_Add},
    {"SUBTRACT", XK_KP_Subtract},
    {"MULTIPLY", XK_KP_Multiply},
    {"DIVIDE", XK_KP_Divide},
};

// More presses of one key than any dialog needs is a mistake in the sequence, not a request.
constexpr int kMaxRepeat = 1000;

[[noreturn]] void Invalid() {
    rt::Raise(rt::errInvalidCall);
}

unsigned long NamedKey(const QString& name) {
    const QString upper = name.toUpper();
    for (const auto& [n, keysym] : kNamedKeys)
        if (upper == QLatin1String(n)) return keysym;
    // F1 to F16
    if (upper.size() >= 2 && upper.front() == QLatin1Char('F')) {
        bool ok = false;
        const int n = upper.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 16 && !upper.mid(1).startsWith(QLatin1Char('0'))) return XK_F1 + (n - 1);
    }
    Invalid();
}

class Parser {
public:
    explicit Parser(const QString& sequence) {
        const QList<uint> ucs4 = sequence.toUcs4();
        text_.assign(ucs4.begin(), ucs4.end());
    }

    std::vector<KeyStroke> Run() {
        Sequence(modNone, false);
        return std::move(out_);
    }

private:
    // Keys up to the end of the text, or up to the ")" that closes a group.
    void Sequence(unsigned held, bool inGroup) {
        unsigned pending = modNone;
        while (pos_ < text_.size()) {
            const char32_t c = text_[pos_++];
            switch (c) {
            case U'+':
                pending |= modShift;
                break;
            case U'^':
                pending |= modCtrl;
                break;
            case U'%':
                pending |= modAlt;
                break;
            case U'~':
                Emit(held | pending, XK_Return, 1);
                pending = modNone;
                break;
            case U'(':
                Sequence(held | pending, true);
                pending = modNone;
                break;
            case U')':
                if (!inGroup) Invalid();
                return;
            case U'{':
                Braced(held | pending);
                pending = modNone;
                break;
            case U'}':
                Invalid();
            default:
                Emit(held | pending, KeysymOfChar(c), 1);
                pending = modNone;
            }
        }
        if (inGroup) Invalid(); // "(" without its ")"
    }

    // After "{": a single character or a key name, then an optional blank and repeat count.
    void Braced(unsigned mods) {
        // The first character is always content, so "{}}" and "{{}" type a brace.
        size_t close = pos_ + 1;
        while (close < text_.size() && text_[close] != U'}')
            ++close;
        if (pos_ >= text_.size() || close >= text_.size()) Invalid();
        const QString content = QString::fromUcs4(text_.data() + pos_, qsizetype(close - pos_));
        pos_ = close + 1;

        QString name = content;
        int count = 1;
        const qsizetype blank = content.lastIndexOf(QLatin1Char(' '));
        if (blank > 0) {
            const QString digits = content.mid(blank + 1);
            bool ok = !digits.isEmpty();
            for (QChar d : digits)
                ok = ok && d.isDigit() && d.unicode() < 128;
            count = ok ? digits.toInt(&ok) : 0;
            if (!ok || count > kMaxRepeat) Invalid();
            name = content.left(blank);
        }
        const QList<uint> chars = name.toUcs4();
        Emit(mods, chars.size() == 1 ? KeysymOfChar(chars.front()) : NamedKey(name), count);
    }

    void Emit(unsigned mods, unsigned long keysym, int count) {
        for (int i = 0; i < count; ++i)
            out_.push_back({mods, keysym});
    }

    std::u32string text_;
    size_t pos_ = 0;
    std::vector<KeyStroke> out_;
};

} // namespace

unsigned long KeysymOfChar(char32_t ch) {
    if (ch == U'\n' || ch == U'\r') return XK_Return;
    if (ch == U'\t') return XK_Tab;
    if (ch == U'\b') return XK_BackSpace;
    if (ch < 0x20 || ch == 0x7f || (ch >= 0x80 && ch < 0xa0) || ch > 0x10ffff) Invalid();
    // Latin-1 keysyms are the code points themselves; the rest of Unicode sits above 0x1000000.
    if (ch < 0x100) return ch;
    return 0x1000000UL | ch;
}

std::vector<KeyStroke> ParseKeys(const QString& sequence) {
    return Parser(sequence).Run();
}

QString EscapeLiteral(const QString& text) {
    static const QString special = QStringLiteral("+^%~(){}[]");
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // A control character in a value is no key to press: a line break or tab would move the
        // focus or submit the dialog. It is typed as a blank.
        if (c.category() == QChar::Other_Control)
            out += QLatin1Char(' ');
        else if (special.contains(c))
            out += QLatin1Char('{') + c + QLatin1Char('}');
        else
            out += c;
    }
    return out;
}

} // namespace desk
