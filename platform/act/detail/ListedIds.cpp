/*
 * Builds the flat storage of ListedIds from a list. Lookups by number use a binary search while
 * the numbers are sorted and a backward scan otherwise; lookups by ID use an open-addressing table
 * with linear probing. Clear empties everything but keeps the capacity.
 */
#include "platform/act/detail/ListedIds.h"
#include "platform/runtime/TextKey.h"
#include <algorithm>
#include <bit>

namespace act::detail {

void ListedIds::Clear() {
    records_.clear();
    text_.clear();
    slots_.clear();
    byRid_ = true;
}

void ListedIds::Assign(const std::vector<ActivityItem>& listed) {
    Clear();
    records_.reserve(listed.size());
    // Summing the ID lengths first lets text_ grow once instead of once per record.
    size_t chars = 0;
    for (const ActivityItem& it : listed)
        chars += static_cast<size_t>(it.uid.size());
    text_.resize(chars);
    std::uint32_t at = 0;
    for (const ActivityItem& it : listed) {
        // Stays true only while the numbers never fall; equal numbers still count as sorted.
        byRid_ = byRid_ && (records_.empty() || records_.back().rid <= it.rid);
        const auto size = static_cast<std::uint32_t>(it.uid.size());
        Record& r = records_.emplace_back();
        r.rid = it.rid;
        r.begin = at;
        r.size = size;
        const QChar* from = it.uid.constData();
        for (std::uint32_t k = 0; k < size; ++k)
            text_[at + k] = from[k].unicode();
        at += size;
    }
    // At most half full, so that a search stops after a probe or two.
    const size_t size = std::bit_ceil(std::max<size_t>(16, records_.size() * 2));
    slots_.assign(size, 0);
    // The size is a power of two, so the mask wraps a probe; 300 records give bit_ceil(600) = 1024
    // slots.
    const size_t mask = size - 1;
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        const QStringView uid = Uid(records_[i]);
        for (size_t probe = rt::HashText(uid) & mask;; probe = (probe + 1) & mask) {
            std::uint32_t& slot = slots_[probe];
            // A repeated ID lands on its first record's slot and overwrites it, so the later
            // record answers RidOf.
            if (slot == 0 || Uid(records_[slot - 1]) == uid) {
                slot = i + 1;
                break;
            }
        }
    }
}

std::uint32_t ListedIds::Find(long long rid) const {
    if (byRid_) {
        // Stepping back one place from upper_bound finds the last record of that number, the later
        // one where it repeats.
        const auto after = std::upper_bound(records_.begin(), records_.end(), rid,
                                            [](long long r, const Record& rec) { return r < rec.rid; });
        if (after == records_.begin() || (after - 1)->rid != rid) return kNone;
        return static_cast<std::uint32_t>(after - 1 - records_.begin());
    }
    // Scanning from the end gives the later of two equal numbers, as in the sorted case.
    for (size_t i = records_.size(); i-- > 0;)
        if (records_[i].rid == rid) return static_cast<std::uint32_t>(i);
    return kNone;
}

QStringView ListedIds::UidOf(long long rid) const {
    const std::uint32_t at = Find(rid);
    return at == kNone ? QStringView() : Uid(records_[at]);
}

std::optional<long long> ListedIds::RidOf(QStringView uid) const {
    if (slots_.empty()) return std::nullopt;
    const size_t mask = slots_.size() - 1;
    // The probe always meets a free slot, because the table is at most half full.
    for (size_t probe = rt::HashText(uid) & mask;; probe = (probe + 1) & mask) {
        const std::uint32_t slot = slots_[probe];
        if (slot == 0) return std::nullopt;
        const Record& r = records_[slot - 1];
        if (Uid(r) == uid) return r.rid;
    }
}

} // namespace act::detail
