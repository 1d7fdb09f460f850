#pragma once
// The records a list let through, asked about by number and by ID. Held flat (numbers, one text of
// every ID, a table of places by ID) so that taking in a list of hundreds costs a copy of its IDs
// and no allocation once the storage has served a list before.
#include "platform/act/detail/ActivityFilters.h"
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

namespace act::detail {

class ListedIds {
public:
    // Forgets the IDs held before, keeping their storage. The list comes in table order (by
    // number); any other order works too, only slower to ask by number.
    void Assign(const std::vector<ActivityItem>& listed);
    void Clear();
    bool Has(long long rid) const { return Find(rid) != kNone; }
    // The ID of the record of that number, empty where there is none. Where a list held a number
    // twice, the later one answers, and so by ID.
    QStringView UidOf(long long rid) const;
    std::optional<long long> RidOf(QStringView uid) const;

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    struct Record {
        long long rid;
        std::uint32_t begin, size; // of its ID in text_
    };
    std::uint32_t Find(long long rid) const;
    QStringView Uid(const Record& r) const { return QStringView(text_.data() + r.begin, r.size); }

    std::vector<Record> records_; // in the list's order
    std::vector<char16_t> text_;
    std::vector<std::uint32_t> slots_; // by ID's hash: a record's place + 1, 0 where free
    bool byRid_ = true;                // records_ are sorted by number
};

} // namespace act::detail
