// kv_keys: a person's keyboard for the tests that run the programs as they are installed.
//   kv_keys windows               the visible top-level windows, one "class<TAB>title" a line
//   kv_keys send TITLE KEYS...    brings the topmost visible window titled TITLE to the front and
//                                 types each KEYS argument in turn: ALT is the Alt key alone (the
//                                 menu bar), anything else a sequence of the platform's notation
// Ends 2 when no such window is visible, 1 on any other failure.
#include "platform/desktop/Desktop.h"
#include "platform/desktop/KeySender.h"
#include "platform/desktop/Pause.h"
#include "platform/runtime/RuntimeError.h"
#include <X11/keysym.h>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    try {
        desk::Desktop desktop;
        if (argc == 2 && std::strcmp(argv[1], "windows") == 0) {
            for (desk::WindowId w : desktop.TopLevelWindows())
                if (desktop.IsVisible(w))
                    std::printf("%s\t%s\n", qPrintable(desktop.ClassName(w)), qPrintable(desktop.Text(w)));
            return 0;
        }
        if (argc < 4 || std::strcmp(argv[1], "send") != 0) {
            std::fprintf(stderr, "usage: kv_keys windows | kv_keys send TITLE KEYS...\n");
            return 1;
        }
        const QString title = QString::fromLocal8Bit(argv[2]);
        desk::WindowId target = 0;
        for (desk::WindowId w : desktop.TopLevelWindows()) // bottom first: the last one is on top
            if (desktop.IsVisible(w) && desktop.Text(w) == title) target = w;
        if (!target) return 2;
        if (!desktop.Foreground(target)) {
            std::fprintf(stderr, "kv_keys: \"%s\" did not take the focus\n", argv[2]);
            return 1;
        }
        desk::Sleep(300); // the program learns that its window is active
        desk::KeySender keys(desktop);
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "ALT") == 0)
                keys.Send(std::vector<desk::KeyStroke>{{desk::modNone, XK_Alt_L}});
            else
                keys.Send(QString::fromLocal8Bit(argv[i]));
            desk::Sleep(300); // a menu or dialog opens before the next keys
        }
        return 0;
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "kv_keys: %s\n", qPrintable(e.Description()));
    }
    return 1;
}
