#pragma once
// Sorting a slot's activities by their sort keys.
#include <QString>
#include <vector>

namespace Module2 {

// One column of the table to sort: the item (a record's index) and its key.
struct KeyColumn {
    int Item = 0;
    QString Key;
};

// Sorts the columns by key, in place; equal keys keep their order.
void SortByKey(std::vector<KeyColumn>& Table, bool Descending = false);

// True when A and B are out of order: A > B ascending, A < B descending (with OrEqual, >= and <=).
// Keys compare by character code: upper case before lower case, "10:00" before "9:00".
bool CompareKeys(const QString& A, const QString& B, bool Descending, bool OrEqual);

} // namespace Module2
