// A second program writing to the same ACT! database: adds activities and prints their IDs,
// one per line. Arguments: database file, count, a regarding text.
#include "platform/act/ActDatabase.h"
#include "platform/runtime/RuntimeError.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) return 2;
    try {
        act::ActDatabase db;
        db.OpenEx(args[1]);
        auto t = db.Activity();
        const int n = args[2].toInt();
        for (int i = 0; i < n; ++i) {
            t->Add();
            t->SetData(act::fldActyRegarding, QStringLiteral("%1 %2").arg(args[3]).arg(i));
            t->SetData(act::fldActyDuration, 30);
            const QString id = t->Update();
            // Half of them get a contact written straight after, as the recurring-occurrence
            // code does, in a second transaction.
            if (i % 2) t->FirstScheduledWith(QStringLiteral("CONTACT%1").arg(i % 10, 5, 10, QChar(u'0')));
            std::printf("%s\n", qPrintable(id));
            std::fflush(stdout);
        }
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "error %d: %s\n", e.Number(), qPrintable(e.Description()));
        return 1;
    }
    return 0;
}
