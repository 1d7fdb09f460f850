#include "ProgramFont.h"

namespace rt {

QFont ProgramFont() {
    // "Sans Serif" is the alias the font configuration resolves to the system's sans family.
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    // Linux's usual sans (DejaVu) runs wider than the font the sizes were made for: set a little
    // narrower, today's bold "Wednesday Aug. 12" keeps to one line of a standard column.
    font.setStretch(QFont::SemiCondensed);
    return font;
}

} // namespace rt
