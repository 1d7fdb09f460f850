#include "schedule/Module2.h"
#include <algorithm>
#include <utility>

namespace Module2 {

void SortByKey(std::vector<KeyColumn>& Table, bool Descending) {
    // Stable, so the order a bubble sort gives, without its square time: a busy slot at a large
    // database holds dozens of activities and is sorted at every redraw.
    std::stable_sort(Table.begin(), Table.end(), [Descending](const KeyColumn& a, const KeyColumn& b) {
        return CompareKeys(b.Key, a.Key, Descending, false);
    });
}

bool CompareKeys(const QString& A, const QString& B, bool Descending, bool OrEqual) {
    const int c = QString::compare(A, B, Qt::CaseSensitive); // UTF-16 code units
    if (Descending) return OrEqual ? c <= 0 : c < 0;
    return OrEqual ? c >= 0 : c > 0;
}

} // namespace Module2
