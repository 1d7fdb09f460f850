#pragma once
// What the activity table's filters and date scope decide, on the few columns they test; the
// list, the quick refresh's search and the change log's followers share it.
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace act::detail {

// The columns of one activity that the list keeps of every record.
struct ActivityItem {
    long long rid;
    QString uid;
    double created, start, until;
    int recType, type, priority, cleared;
};

struct ActivityFilters {
    int hiddenTypes = 0;      // bit t hides type t
    int hiddenPriorities = 0; // bit p hides priority p
    bool hideCleared = false;
    std::optional<std::pair<double, double>> scope; // first day, day after the last

    bool operator==(const ActivityFilters&) const = default;

    // A single activity passes the scope when its start lies in it; a series when it can have an
    // occurrence there: it starts before the scope ends and does not end before the scope begins.
    bool Passes(const ActivityItem& it) const {
        if (Hides(hiddenTypes, it.type) || Hides(hiddenPriorities, it.priority)) return false;
        if (hideCleared && it.cleared) return false;
        if (scope) {
            const auto [from, afterLast] = *scope;
            return it.recType == 0 ? it.start >= from && it.start < afterLast
                                   : it.start < afterLast && (it.until == 0 || it.until >= from);
        }
        return true;
    }

    // A value no filter can name (outside 0 to 30: a file written by something else) is never
    // hidden, as the list's query decides too.
    static bool Hides(int mask, int value) { return value >= 0 && value <= 30 && ((mask >> value) & 1); }

    // Everything these filters let through, `wider` lets through as well.
    bool Within(const ActivityFilters& wider) const {
        if ((hiddenTypes & wider.hiddenTypes) != wider.hiddenTypes) return false;
        if ((hiddenPriorities & wider.hiddenPriorities) != wider.hiddenPriorities) return false;
        if (wider.hideCleared && !hideCleared) return false;
        if (!wider.scope) return true;
        return scope && scope->first >= wider.scope->first && scope->second <= wider.scope->second;
    }
};

} // namespace act::detail
