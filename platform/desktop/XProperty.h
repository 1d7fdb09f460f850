#pragma once
// Reading window properties with Xlib, freeing what the server hands back on every path.
#include <QString>
#include <vector>

typedef struct _XDisplay Display;

namespace desk {

bool PropertyExists(Display* d, unsigned long window, const char* name);
// A property of type WINDOW (a list of windows); empty when missing.
std::vector<unsigned long> WindowProperty(Display* d, unsigned long window, const char* name);
// A property of type UTF8_STRING; empty when missing.
QString Utf8Property(Display* d, unsigned long window, const char* name);
// A text property in any of the X encodings (STRING, UTF8_STRING, COMPOUND_TEXT).
QString TextProperty(Display* d, unsigned long window, unsigned long property);

} // namespace desk
