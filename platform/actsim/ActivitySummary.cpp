/*
 * Builds one line naming an activity's type, its start date and time, its regarding text and
 * whether it recurs.
 */
#include "ActivitySummary.h"
#include "platform/runtime/TextForms.h"

namespace actsim {

QString ActivitySummary(const ActivityValues& v) {
    static const char* const kTypes[] = {"Call", "Meeting", "To-do"};
    // Types outside 0 to 2, negatives included, fall back to the word Activity instead of indexing
    // past the table.
    const QString type =
        v.type >= 0 && v.type < 3 ? QString::fromLatin1(kTypes[v.type]) : QStringLiteral("Activity");
    QString text = QStringLiteral("%1 on %2 at %3")
                       .arg(type, rt::Format(v.start, "Short Date"), rt::Format(v.start, "h:nn AM/PM"));
    if (!v.regarding.isEmpty()) text += QStringLiteral(": ") + v.regarding;
    if (v.recurrence.type != 0) text += QStringLiteral(" (recurring)");
    return text;
}

} // namespace actsim
