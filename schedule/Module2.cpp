#include "schedule/Module2.h"
#include <utility>

namespace Module2 {

void SortByKey(std::vector<KeyColumn>& Table, bool Descending) {
    const int n = static_cast<int>(Table.size()) - 1;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n - 1 - i; ++j)
            if (CompareKeys(Table[j].Key, Table[j + 1].Key, Descending, false))
                std::swap(Table[j], Table[j + 1]);
}

bool CompareKeys(const QString& A, const QString& B, bool Descending, bool OrEqual) {
    const int c = QString::compare(A, B, Qt::CaseSensitive); // UTF-16 code units
    if (Descending) return OrEqual ? c <= 0 : c < 0;
    return OrEqual ? c >= 0 : c > 0;
}

} // namespace Module2
