#pragma once
// Types key sequences of the platform notation into the window that has the input focus,
// through the XTest extension. Characters the keyboard map lacks are typed through a spare
// keycode that is mapped to them for the life of the sender and given back when it ends.
// A letter held with Ctrl or Alt is its key whatever its case ("%D" is Alt+D, not Alt+Shift+D),
// as the platform's mnemonics and shortcuts ignore the case.
#include "KeyNotation.h"
#include <QString>
#include <map>
#include <vector>

typedef struct _XDisplay Display;

namespace desk {

class Desktop;

class KeySender {
public:
    // Raises an error when the display has no XTest extension.
    explicit KeySender(const Desktop& desktop);
    // Gives the spare keycodes back their empty mapping, after the focused program has had
    // time to read the map it typed with.
    ~KeySender();
    KeySender(const KeySender&) = delete;
    KeySender& operator=(const KeySender&) = delete;

    // Queues the keys of a sequence to the focused window without waiting until they have been
    // processed. Raises error 5 on a sequence that is not valid notation (nothing is typed then).
    void Send(const QString& sequence);
    void Send(const std::vector<KeyStroke>& strokes);

    // How many keycodes were remapped for characters the map lacks.
    int RemappedCount() const { return int(remapped_.size()); }

private:
    struct Location {
        unsigned char keycode = 0;
        bool shift = false;
    };
    void LoadMap();
    bool Find(unsigned long keysym, Location& out) const;
    unsigned char MapSpare(unsigned long keysym);
    unsigned char ModifierKeycode(unsigned long keysym, unsigned long alternative) const;
    void Press(unsigned char keycode, bool down);

    Display* display_;
    int minKeycode_ = 8, maxKeycode_ = 255, perKeycode_ = 1;
    std::vector<unsigned long> map_;   // the server's keyboard map, perKeycode_ keysyms a keycode
    std::vector<unsigned char> spare_; // keycodes that had no keysym at all, still unused
    std::map<unsigned long, unsigned char> remapped_; // keysym -> spare keycode mapped to it
    std::vector<unsigned char> remapOrder_;           // oldest first, for reuse when none is left
};

} // namespace desk
