#include "Plan.h"
#include "platform/desktop/KeyNotation.h"

namespace Plan {

namespace {

// Numbered steps: each string is sent on its line and followed by a pause on the next one.
constexpr int kStep = 20;
constexpr int kRecurringFirst = 140;
constexpr int kNewFirst = 1080;
constexpr int kStepBlock = 6 * kStep; // read, test, field key, pause, value, pause
constexpr int kForBlock = kNewFirst + 6 * kStepBlock;
constexpr int kFinalLine = 2140;

std::vector<KeyStep> Recurring() {
    // Walks ACT!'s dialog back to its recurring settings.
    const char* keys[] = {"+{TAB}", "+{TAB}", "+{TAB}", "+{TAB}", "+{TAB}", "{RIGHT}",
                          "+{TAB}", "+{TAB}", "+{TAB}", "+{TAB}", "{RIGHT}"};
    std::vector<KeyStep> steps;
    int line = kRecurringFirst;
    for (const char* k : keys) {
        steps.push_back({line, QString::fromLatin1(k)});
        line += 2 * kStep;
    }
    return steps;
}

std::vector<KeyStep> NewActivity(const ValueReader& read, const FlagReader& forLabelVisible) {
    struct Field {
        const char* name;
        const char* key;
    };
    const Field fields[] = {{"Type", "%t"},     {"Date", "%D"},      {"Time", "%i"},
                            {"Duration", "%u"}, {"Regarding", "%R"}, {"Priority", "%P"}};
    std::vector<KeyStep> steps;
    int base = kNewFirst;
    for (const Field& f : fields) {
        const QString value = read(QString::fromLatin1(f.name));
        if (!value.isEmpty()) {
            steps.push_back({base + 2 * kStep, QString::fromLatin1(f.key)});
            steps.push_back({base + 4 * kStep, desk::EscapeLiteral(value)});
        }
        base += kStepBlock;
    }
    const QString user = read(QStringLiteral("For"));
    if (!user.isEmpty()) {
        if (!forLabelVisible()) steps.push_back({kForBlock + 3 * kStep, QStringLiteral("%S")});
        steps.push_back({kForBlock + 5 * kStep, QStringLiteral("%f")});
        steps.push_back({kForBlock + 7 * kStep, desk::EscapeLiteral(user)});
    }
    // Back to the regarding text, selected from its start, for the user to go on typing.
    steps.push_back({kFinalLine, QStringLiteral("%R")});
    steps.push_back({kFinalLine, QStringLiteral("+{HOME}")});
    return steps;
}

} // namespace

Keys PlanKeys(const ValueReader& read, const FlagReader& forLabelVisible) {
    Keys keys;
    keys.recurring = !read(QStringLiteral("RecurringEdit")).isEmpty();
    keys.steps = keys.recurring ? Recurring() : NewActivity(read, forLabelVisible);
    return keys;
}

} // namespace Plan
