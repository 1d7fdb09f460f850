// What Tolvik types for a hand-over, as a table, without a display.
#include "filler/Plan.h"
#include "tests/support/TestSupport.h"
#include <QMap>
#include <gtest/gtest.h>

namespace {

using Plan::KeyStep;
using Steps = std::vector<KeyStep>;

// The steps every non-recurring plan ends with, both with line field 2140; with no section at all,
// they are the whole plan.
const Steps kFinal = {{2140, "%R"}, {2140, "+{HOME}"}};

// Concatenates the step lists in the order given, so a case can be built from kFullSteps, extra
// steps and kFinal.
Steps Join(std::initializer_list<Steps> parts) {
    Steps out;
    for (const Steps& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct PlanCase {
    const char* name;
    QMap<QString, QString> section; // the values present
    // The answer the flag callback gives whenever PlanKeys asks about the for-label.
    bool labelVisible;
    // Expected value of Keys::recurring.
    bool recurring;
    Steps steps;
    QStringList reads; // the values read, in order
    int flagAsked;     // how often the for-label flag was asked for
};

// In every non-recurring case, PlanKeys is expected to read all eight names in this order, even
// when the section is empty.
const QStringList kAllReads = {"RecurringEdit", "Type",      "Date",     "Time",
                               "Duration",      "Regarding", "Priority", "For"};

const QMap<QString, QString> kFull = {{"Type", "M"},         {"Date", "12/24/2026"},  {"Time", "9:30:00 AM"},
                                      {"Duration", "30"},    {"Regarding", "Review"}, {"Priority", "H"},
                                      {"For", "Chris Brown"}};

// Each value step follows an access-key step whose line field is 40 lower, e.g. "%t" at 1120, then
// "M" at 1160; Regarding is entries 8 and 9.
const Steps kFullSteps = {{1120, "%t"}, {1160, "M"},          {1240, "%D"}, {1280, "12/24/2026"},
                          {1360, "%i"}, {1400, "9:30:00 AM"}, {1480, "%u"}, {1520, "30"},
                          {1600, "%R"}, {1640, "Review"},     {1720, "%P"}, {1760, "H"}};

TEST(Plan, TypesWhatTheSectionHoldsInStepOrder) {
    QMap<QString, QString> recurringWithValues = kFull;
    // With RecurringEdit set, only that name is read, even though every other value is present.
    // The plan is then the tab and right-arrow run alone, without kFinal, and the flag is never
    // asked.
    recurringWithValues["RecurringEdit"] = "1";
    QMap<QString, QString> noRegarding = kFull;
    noRegarding.remove("For");
    // An empty Regarding drops its two steps, and a missing For drops the for-label steps and the
    // flag question.
    noRegarding["Regarding"] = "";
    // Only Regarding and For are present, so the other names are read but add no steps.
    QMap<QString, QString> literal = {{"Regarding", "50% off ~ (x)+{y} [z]^2"}, {"For", "O'Neil (+1)"}};

    const Steps recurringSteps = {{140, "+{TAB}"}, {180, "+{TAB}"},  {220, "+{TAB}"}, {260, "+{TAB}"},
                                  {300, "+{TAB}"}, {340, "{RIGHT}"}, {380, "+{TAB}"}, {420, "+{TAB}"},
                                  {460, "+{TAB}"}, {500, "+{TAB}"},  {540, "{RIGHT}"}};
    // A hidden label adds "%S" at 1860 before "%f"; a visible label skips it. In the literal case,
    // each of % ~ ( ) + { } [ ] ^ is put in braces, while letters, digits, spaces and the
    // apostrophe stay as they are.
    const PlanCase cases[] = {
        {"no section", {}, false, false, kFinal, kAllReads, 0},
        {"recurring edit with new-activity values present",
         recurringWithValues,
         false,
         true,
         recurringSteps,
         {"RecurringEdit"},
         0},
        {"for, label hidden", kFull, false, false,
         Join({kFullSteps, {{1860, "%S"}, {1900, "%f"}, {1940, "Chris Brown"}}, kFinal}), kAllReads, 1},
        {"for, label visible", kFull, true, false,
         Join({kFullSteps, {{1900, "%f"}, {1940, "Chris Brown"}}, kFinal}), kAllReads, 1},
        {"empty regarding, no for", noRegarding, false, false,
         Join({{kFullSteps.begin(), kFullSteps.begin() + 8},
               {kFullSteps.begin() + 10, kFullSteps.end()},
               kFinal}),
         kAllReads, 0},
        {"values are typed literally", literal, false, false,
         Join({{{1600, "%R"}, {1640, "50{%} off {~} {(}x{)}{+}{{}y{}} {[}z{]}{^}2"}},
               {{1860, "%S"}, {1900, "%f"}, {1940, "O'Neil {(}{+}1{)}"}},
               kFinal}),
         kAllReads, 1},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList reads;
        int asked = 0;
        // The first callback records each name read and returns its value, empty when the name is
        // absent; the second counts how often the flag is asked for.
        const Plan::Keys keys = Plan::PlanKeys(
            [&](const QString& name) {
                reads << name;
                return c.section.value(name);
            },
            [&] {
                ++asked;
                return c.labelVisible;
            });
        EXPECT_EQ(keys.recurring, c.recurring);
        EXPECT_EQ(keys.steps.size(), c.steps.size());
        // Comparing only the common length still shows each differing step after a size mismatch,
        // without reading past either vector.
        for (size_t i = 0; i < std::min(keys.steps.size(), c.steps.size()); ++i) {
            EXPECT_EQ(keys.steps[i].line, c.steps[i].line) << "string " << i;
            EXPECT_EQ(keys.steps[i].keys, c.steps[i].keys) << "string " << i;
        }
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(asked, c.flagAsked);
    }
}

} // namespace
