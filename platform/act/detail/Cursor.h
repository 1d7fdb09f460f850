#pragma once
// ACT!'s table cursor over a list of records in table order (ascending row number).
//
// The list is read once per Rebuild or filter change, and only when the cursor is next used, so
// that a run of filter calls costs one query. Goto needs no list: it reads its one record, and a
// later MoveNext continues with the first listed record after it.
#include <algorithm>
#include <functional>
#include <vector>

namespace act::detail {

template <class Row> class Cursor {
public:
    using Loader = std::function<std::vector<Row>()>;
    explicit Cursor(Loader load) : load_(std::move(load)) {}

    // After Rebuild or a filter change: the cursor stands on the first record that passes.
    void Reset() {
        listValid_ = false;
        pendingFirst_ = true;
    }

    void MoveFirst() {
        EnsureList();
        pendingFirst_ = false;
        SetPos(0);
    }

    void MoveNext() {
        Resolve();
        if (at_ == At::Eof) return;
        if (at_ == At::List) {
            SetPos(pos_ + 1);
            return;
        }
        const long long after = at_ == At::Other ? other_.rid : anchor_;
        EnsureList();
        auto it = std::upper_bound(list_.begin(), list_.end(), after,
                                   [](long long rid, const Row& r) { return rid < r.rid; });
        SetPos(static_cast<size_t>(it - list_.begin()));
    }

    bool IsEOF() {
        Resolve();
        return at_ == At::Eof;
    }

    // The record the cursor stands on, or nullptr (end of the table, a missed Goto, a deleted record).
    Row* Current() {
        Resolve();
        if (at_ == At::List) return &list_[pos_];
        if (at_ == At::Other) return &other_;
        return nullptr;
    }

    // Goto found a record, or a record was added: the cursor stands on it with its fresh values.
    void StandOn(Row row) {
        pendingFirst_ = false;
        if (listValid_) {
            auto it = std::lower_bound(list_.begin(), list_.end(), row.rid,
                                       [](const Row& r, long long rid) { return r.rid < rid; });
            if (it != list_.end() && it->rid == row.rid) {
                *it = std::move(row);
                at_ = At::List;
                pos_ = static_cast<size_t>(it - list_.begin());
                return;
            }
        }
        other_ = std::move(row);
        at_ = At::Other;
    }

    // Goto found nothing: the cursor is past the end, where reading yields empty values.
    void SetEOF() {
        pendingFirst_ = false;
        at_ = At::Eof;
    }

    // The current record was deleted: no current record until MoveNext, which goes on with the
    // record that followed it.
    void MarkDeleted() {
        Resolve();
        if (at_ == At::List) {
            anchor_ = list_[pos_].rid;
            list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(pos_));
        } else if (at_ == At::Other) {
            anchor_ = other_.rid;
        } else {
            return;
        }
        at_ = At::Deleted;
    }

private:
    enum class At { List, Other, Deleted, Eof };

    void EnsureList() {
        if (listValid_) return;
        if (at_ == At::List) at_ = At::Eof; // positions in the old list mean nothing now
        // Let go of the old list first: a large one is not held while the next one is read.
        std::vector<Row>().swap(list_);
        list_ = load_();
        listValid_ = true;
    }
    void Resolve() {
        if (!pendingFirst_) return;
        EnsureList();
        pendingFirst_ = false;
        SetPos(0);
    }
    void SetPos(size_t i) {
        if (i < list_.size()) {
            at_ = At::List;
            pos_ = i;
        } else {
            at_ = At::Eof;
        }
    }

    Loader load_;
    std::vector<Row> list_;
    bool listValid_ = false;
    bool pendingFirst_ = true;
    At at_ = At::Eof;
    size_t pos_ = 0;
    Row other_{};
    long long anchor_ = 0;
};

} // namespace act::detail
