#include "output/PageRange.h"
#include "settings/IniLib.h"
#include <QStringList>
#include <algorithm>

namespace PageRange {

namespace {

// A page number as the page-by-page form spells it: decimal digits without leading zeros,
// as the search for "," page "," finds it.
std::optional<int> PageNumber(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0 || QString::number(n) != text) return std::nullopt;
    return n;
}

} // namespace

Pages::Pages(const QString& stored) {
    if (stored == QLatin1String("All")) {
        all_ = true;
        return;
    }
    // A page counts between two commas: the text before the first and after the last one names
    // no page.
    const QStringList items = stored.split(',');
    std::vector<std::pair<int, int>> runs;
    for (qsizetype i = 1; i + 1 < items.size(); ++i) {
        const QString& item = items[i];
        const qsizetype dash = item.indexOf('-');
        const auto first = PageNumber(dash < 0 ? item : item.left(dash));
        const auto last = dash < 0 ? first : PageNumber(item.mid(dash + 1));
        if (first && last && *first <= *last) runs.emplace_back(*first, *last);
    }
    std::sort(runs.begin(), runs.end());
    for (const auto& run : runs) {
        if (!runs_.empty() && run.first - 1 <= runs_.back().second) // touching or overlapping
            runs_.back().second = std::max(runs_.back().second, run.second);
        else
            runs_.push_back(run);
    }
}

bool Pages::Contains(int page) const {
    if (all_) return true;
    const auto it = std::upper_bound(runs_.begin(), runs_.end(), page,
                                     [](int p, const std::pair<int, int>& run) { return p < run.first; });
    return it != runs_.begin() && page <= std::prev(it)->second;
}

std::optional<QString> Storable(const QString& pageByPage) {
    if (pageByPage.size() <= IniLib::ValueChars) return pageByPage;
    const Pages pages(pageByPage);
    QString joined = QStringLiteral(",");
    for (const auto& [first, last] : pages.Runs())
        joined +=
            (first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last)) + ',';
    if (joined.size() > IniLib::ValueChars) return std::nullopt;
    return joined;
}

} // namespace PageRange
