#include "KeySender.h"
#include "Desktop.h"
#include "Pause.h"
#include "platform/runtime/RuntimeError.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <memory>

namespace desk {

namespace {

// A client reads the new map when it handles the mapping notice, some time after the keys were
// queued; the spare keycodes keep their characters this long past the last key.
constexpr int kRemapSettleMs = 300;

} // namespace

KeySender::KeySender(const Desktop& desktop) : display_(desktop.Connection()) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
        rt::Raise(rt::errInvalidCall, QStringLiteral("The X display has no XTest extension"));
    LoadMap();
    for (int code = maxKeycode_; code >= minKeycode_; --code) {
        const auto first = map_.begin() + (code - minKeycode_) * perKeycode_;
        if (std::all_of(first, first + perKeycode_, [](unsigned long s) { return s == NoSymbol; }))
            spare_.push_back(static_cast<unsigned char>(code));
    }
}

KeySender::~KeySender() {
    if (remapped_.empty()) return;
    XSync(display_, False);
    Sleep(kRemapSettleMs);
    std::vector<KeySym> empty(perKeycode_, NoSymbol);
    for (const auto& [keysym, keycode] : remapped_)
        XChangeKeyboardMapping(display_, keycode, perKeycode_, empty.data(), 1);
    XSync(display_, False);
}

void KeySender::LoadMap() {
    XDisplayKeycodes(display_, &minKeycode_, &maxKeycode_);
    const int count = maxKeycode_ - minKeycode_ + 1;
    int per = 0;
    std::unique_ptr<KeySym, int (*)(void*)> syms(
        XGetKeyboardMapping(display_, static_cast<KeyCode>(minKeycode_), count, &per), XFree);
    if (!syms || per <= 0) rt::Raise(rt::errInvalidCall, QStringLiteral("Cannot read the keyboard map"));
    perKeycode_ = per;
    map_.assign(syms.get(), syms.get() + count * per);
}

// The first two keysyms of a keycode are its plain and shifted symbols; a letter given only in
// lower case has its capital on the shifted level.
bool KeySender::Find(unsigned long keysym, Location& out) const {
    for (int level = 0; level < 2; ++level) {
        for (int code = minKeycode_; code <= maxKeycode_; ++code) {
            const unsigned long* syms = map_.data() + (code - minKeycode_) * perKeycode_;
            KeySym plain = syms[0], shifted = perKeycode_ > 1 ? syms[1] : NoSymbol;
            if (shifted == NoSymbol && plain != NoSymbol) {
                KeySym lower = 0, upper = 0;
                XConvertCase(plain, &lower, &upper);
                if (lower != upper) plain = lower, shifted = upper;
            }
            if (keysym == (level == 0 ? plain : shifted)) {
                out = {static_cast<unsigned char>(code), level == 1};
                return true;
            }
        }
    }
    return false;
}

unsigned char KeySender::MapSpare(unsigned long keysym) {
    if (auto it = remapped_.find(keysym); it != remapped_.end()) return it->second;
    unsigned char keycode = 0;
    if (!spare_.empty()) {
        keycode = spare_.back();
        spare_.pop_back();
    } else if (!remapOrder_.empty()) {
        // Every spare keycode holds a character of this run: reuse the one typed longest ago.
        keycode = remapOrder_.front();
        remapOrder_.erase(remapOrder_.begin());
        std::erase_if(remapped_, [keycode](const auto& entry) { return entry.second == keycode; });
        XSync(display_, False);
        Sleep(kRemapSettleMs);
    } else {
        rt::Raise(rt::errInvalidCall,
                  QStringLiteral("No spare keycode to type a character the keyboard lacks"));
    }
    // The same symbol on both levels, so a held Shift does not change it.
    std::vector<KeySym> syms(perKeycode_, NoSymbol);
    syms[0] = keysym;
    if (perKeycode_ > 1) syms[1] = keysym;
    XChangeKeyboardMapping(display_, keycode, perKeycode_, syms.data(), 1);
    XSync(display_, False);
    std::copy(syms.begin(), syms.end(), map_.begin() + (keycode - minKeycode_) * perKeycode_);
    remapped_[keysym] = keycode;
    remapOrder_.push_back(keycode);
    return keycode;
}

unsigned char KeySender::ModifierKeycode(unsigned long keysym, unsigned long alternative) const {
    Location at;
    if (Find(keysym, at) || Find(alternative, at)) return at.keycode;
    rt::Raise(rt::errInvalidCall, QStringLiteral("The keyboard map has no modifier key for the sequence"));
}

void KeySender::Press(unsigned char keycode, bool down) {
    XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
}

void KeySender::Send(const QString& sequence) {
    Send(ParseKeys(sequence));
}

void KeySender::Send(const std::vector<KeyStroke>& strokes) {
    LoadMap();
    for (const KeyStroke& stroke : strokes) {
        Location at;
        if (!Find(stroke.keysym, at)) at = {MapSpare(stroke.keysym), false};
        // "%D" is Alt with the letter D, as a mnemonic is written: the capital adds no Shift.
        if ((stroke.modifiers & (modCtrl | modAlt)) && !(stroke.modifiers & modShift) && at.shift) {
            KeySym lower = 0, upper = 0;
            XConvertCase(stroke.keysym, &lower, &upper);
            Location plain;
            if (lower != upper && stroke.keysym == upper && Find(lower, plain) && !plain.shift) at = plain;
        }
        std::vector<unsigned char> modifiers;
        if (stroke.modifiers & modCtrl) modifiers.push_back(ModifierKeycode(XK_Control_L, XK_Control_R));
        if (stroke.modifiers & modAlt) modifiers.push_back(ModifierKeycode(XK_Alt_L, XK_Meta_L));
        if ((stroke.modifiers & modShift) || at.shift)
            modifiers.push_back(ModifierKeycode(XK_Shift_L, XK_Shift_R));
        for (unsigned char m : modifiers)
            Press(m, true);
        Press(at.keycode, true);
        Press(at.keycode, false);
        for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
            Press(*m, false);
    }
    XSync(display_, False);
}

} // namespace desk
