#include "platform/grid/GridDrawing.h"

namespace grid {

QColor ColorFromBgr(Color c, const QPalette& palette) {
    const auto u = static_cast<std::uint32_t>(c);
    if (u & 0x80000000u) {
        switch (u & 0xFFu) {
        case 5:
            return palette.color(QPalette::Base); // window background
        case 8:
            return palette.color(QPalette::Text); // window text
        case 13:
            return palette.color(QPalette::Highlight); // highlight
        case 14:
            return palette.color(QPalette::HighlightedText); // highlighted text
        case 15:
            return palette.color(QPalette::Button); // button face
        case 16:
            return palette.color(QPalette::Dark); // button shadow
        case 18:
            return palette.color(QPalette::ButtonText); // button text
        case 20:
            return palette.color(QPalette::Light); // button highlight
        case 12:
            return palette.color(QPalette::Dark); // application workspace
        default:
            return palette.color(QPalette::WindowText);
        }
    }
    return QColor(int(u & 0xFFu), int((u >> 8) & 0xFFu), int((u >> 16) & 0xFFu));
}

namespace {

// Breaks one paragraph (no line ends in it) into lines no wider than width.
void WrapParagraph(const QString& par, const QFontMetrics& fm, int width, QStringList& out) {
    if (fm.horizontalAdvance(par) <= width) {
        out << par;
        return;
    }
    // Runs of blanks and of other characters; leading blanks stay on the first line.
    QString line;
    int i = 0;
    const int n = int(par.size());
    while (i < n) {
        const bool blank = par.at(i) == QLatin1Char(' ');
        int j = i;
        while (j < n && (par.at(j) == QLatin1Char(' ')) == blank)
            ++j;
        const QString run = par.mid(i, j - i);
        i = j;
        if (blank) {
            line += run; // trailing blanks of a full line are dropped below
            continue;
        }
        if (fm.horizontalAdvance(line + run) <= width) {
            line += run;
            continue;
        }
        const bool lineHasWord = !line.trimmed().isEmpty();
        if (lineHasWord) {
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            out << line;
            line.clear();
            if (fm.horizontalAdvance(run) <= width) {
                line = run;
                continue;
            }
        }
        // A word wider than the cell (after the kept blanks, if any): break it by characters.
        for (const QChar ch : run) {
            if (!line.trimmed().isEmpty() && fm.horizontalAdvance(line + ch) > width) {
                out << line;
                line.clear();
            }
            line += ch;
        }
    }
    while (line.endsWith(QLatin1Char(' ')) && !line.trimmed().isEmpty())
        line.chop(1);
    out << line;
}

} // namespace

QStringList BreakLines(const QString& text, const QFontMetrics& fm, int width, bool wrap) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!wrap) {
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return {t};
    }
    QStringList out;
    for (const QString& par : t.split(QLatin1Char('\n')))
        WrapParagraph(par, fm, width, out);
    return out;
}

} // namespace grid
