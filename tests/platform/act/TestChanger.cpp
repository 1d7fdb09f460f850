// A second program changing activities of the same ACT! database while the test's connection
// keeps its list. Arguments: the database file, then one change per argument, its words
// separated by blanks:
//   add TYPE PRIORITY CLEARED START SCHEDULEDFOR  adds an activity; prints its ID
//   set ID FIELD VALUE                            one field (start and end as date serials)
//   recur ID TYPE FREQUENCY UNTIL                 the recurrence (UNTIL a date serial, 0: open-ended)
//   delete ID
//   bulk N                                        every Nth record: priority and cleared
//                                                 changed; every 3Nth deleted; N/2 records added
#include "platform/act/ActDatabase.h"
#include "platform/runtime/RuntimeError.h"
#include <QCoreApplication>
#include <cstdio>

namespace {

QVariant ValueOf(int field, const QString& text) {
    switch (field) {
    case act::fldActyStart:
    case act::fldActyEnd:
        return QVariant::fromValue(rt::DateTime(text.toDouble()));
    case act::fldActyScheduledFor:
    case act::fldActyRegarding:
        return text;
    default:
        return text.toInt();
    }
}

void Find(act::ActivityTable& t, const QString& id) {
    if (!t.Goto(id)) throw rt::RuntimeError(3021, QStringLiteral("no activity %1").arg(id));
}

void Bulk(act::ActDatabase& db, int n) {
    auto t = db.Activity();
    QStringList change, remove;
    int i = 0;
    for (t->MoveFirst(); !t->isEOF(); t->MoveNext(), ++i) {
        if (i % (3 * n) == 0)
            remove << t->Data(act::fldActyID).toString();
        else if (i % n == 0)
            change << t->Data(act::fldActyID).toString();
    }
    for (const QString& id : change) {
        Find(*t, id);
        const int priority = t->Data(act::fldActyPriority).toInt();
        const int cleared = t->Data(act::fldActyCleared).toInt();
        t->Edit();
        t->SetData(act::fldActyPriority, (priority + 1) % 3);
        t->SetData(act::fldActyCleared, 1 - cleared);
        t->Update();
    }
    for (const QString& id : remove) {
        Find(*t, id);
        t->Delete();
    }
    for (int k = 0; k < n / 2; ++k) {
        t->Add();
        t->SetData(act::fldActyType, k % 3);
        t->Update();
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    try {
        act::ActDatabase db;
        db.OpenEx(args[1]);
        auto t = db.Activity();
        for (int a = 2; a < args.size(); ++a) {
            const QStringList w = args[a].split(u' ');
            const QString& op = w[0];
            if (op == QLatin1String("add") && w.size() == 6) {
                t->Add();
                t->SetData(act::fldActyType, w[1].toInt());
                t->SetData(act::fldActyPriority, w[2].toInt());
                t->SetData(act::fldActyCleared, w[3].toInt());
                t->SetData(act::fldActyStart, ValueOf(act::fldActyStart, w[4]));
                t->SetData(act::fldActyDuration, 30);
                t->SetData(act::fldActyScheduledFor, w[5]);
                std::printf("%s\n", qPrintable(t->Update()));
            } else if (op == QLatin1String("set") && w.size() == 4) {
                Find(*t, w[1]);
                t->Edit();
                t->SetData(w[2].toInt(), ValueOf(w[2].toInt(), w[3]));
                t->Update();
            } else if (op == QLatin1String("recur") && w.size() == 5) {
                Find(*t, w[1]);
                t->Edit();
                t->SetRecurringType(w[2].toInt());
                t->SetRecurringFrequency(w[3].toInt());
                const double until = w[4].toDouble();
                t->SetRecurringUntilDate(until == 0 ? act::kOpenEndedUntil : rt::DateTime(until));
                t->Update();
            } else if (op == QLatin1String("delete") && w.size() == 2) {
                Find(*t, w[1]);
                t->Delete();
            } else if (op == QLatin1String("bulk") && w.size() == 2) {
                Bulk(db, w[1].toInt());
            } else {
                std::fprintf(stderr, "bad change: %s\n", qPrintable(args[a]));
                return 2;
            }
        }
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "error %d: %s\n", e.Number(), qPrintable(e.Description()));
        return 1;
    }
    return 0;
}
