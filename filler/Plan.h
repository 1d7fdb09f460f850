#pragma once
// What the filler types for one hand-over: pure, so that every path is a table of cases.
#include <QString>
#include <functional>
#include <vector>

namespace Plan {

// One key-sequence string and the numbered step that sends it (the error box reports it).
struct KeyStep {
    int line = 0;
    QString keys;
    bool operator==(const KeyStep&) const = default;
};

struct Keys {
    bool recurring = false; // "RecurringEdit" was set: the recurring sequence
    std::vector<KeyStep> steps;
};

using ValueReader = std::function<QString(const QString& name)>;
using FlagReader = std::function<bool()>;

// Reads "RecurringEdit" and, on the new-activity path, each further value in step order; asks
// for the for-label flag only when "For" is not empty. Values are typed literally: whatever
// they hold is escaped for the key notation.
Keys PlanKeys(const ValueReader& read, const FlagReader& forLabelVisible);

} // namespace Plan
