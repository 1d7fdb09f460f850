// actsim: the stand-in ACT! program.
//   actsim [DATABASE]           shows ACT!'s contact view over the database and serves ACT!'s
//                               automation interface on the session bus; one per user session:
//                               a second start hands its database to the running one and ends.
//   actsim --make-demo FILE [--seed N] [--scale K] [--today yyyy-mm-dd]
//                               writes a demo database and ends.
#include "ActSimService.h"
#include "ActSimSession.h"
#include "ActSimWindow.h"
#include "AuxCommands.h"
#include "AuxViews.h"
#include "CommandDialogs.h"
#include "NativeWindows.h"
#include "TestHooks.h"
#include "platform/act/app/ActBus.h"
#include "platform/act/app/AppObject.h"
#include "platform/actsim/DemoMaker.h"
#include "platform/runtime/RuntimeError.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDate>
#include <QFileInfo>
#include <cstdio>

namespace {

void PrintError(const QString& text) {
    std::fprintf(stderr, "actsim: %s\n", qPrintable(text));
}

int MakeDemo(const QCommandLineParser& parser) {
    const QString file = parser.value("make-demo");
    bool ok = true;
    const quint64 seed = parser.isSet("seed") ? parser.value("seed").toULongLong(&ok) : 1;
    if (!ok) return PrintError("--seed takes a whole number"), 2;
    const int scale = parser.isSet("scale") ? parser.value("scale").toInt(&ok) : 1;
    if (!ok || scale < 1) return PrintError("--scale takes a whole number of 1 or more"), 2;
    QDate today = QDate::currentDate();
    if (parser.isSet("today")) {
        today = QDate::fromString(parser.value("today"), "yyyy-MM-dd");
        if (!today.isValid()) return PrintError("--today takes a date as yyyy-mm-dd"), 2;
    }
    try {
        act::MakeDemoDatabase(file, seed, scale, rt::DateTime::FromDate(today));
    } catch (const rt::RuntimeError& e) {
        return PrintError(QStringLiteral("cannot write %1: %2").arg(file, e.Description())), 1;
    }
    return 0;
}

// The running stand-in takes over: it opens the database named here, if any.
int HandOver(const QString& database) {
    if (database.isEmpty()) return 0;
    try {
        act::AppObject().OpenFile(QFileInfo(database).absoluteFilePath());
    } catch (const rt::RuntimeError& e) {
        return PrintError(e.Description()), 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription("The stand-in ACT! program");
    parser.addHelpOption();
    parser.addPositionalArgument("DATABASE", "The database to open.");
    parser.addOption({"make-demo", "Write a demo database to FILE and end.", "FILE"});
    parser.addOption({"seed", "Seed of the demo database (default 1).", "N"});
    parser.addOption({"scale", "Size of the demo database, a multiple of the default one.", "K"});
    parser.addOption({"today", "The day the demo database is made around (default today).", "yyyy-mm-dd"});
    if (!parser.parse(arguments)) return PrintError(parser.errorText()), 2;
    if (parser.isSet("help")) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet("make-demo")) {
        QCoreApplication app(argc, argv);
        return MakeDemo(parser);
    }
    if (parser.positionalArguments().size() > 1) return PrintError("give one database at most"), 2;
    const QString database = parser.positionalArguments().value(0);

    QApplication app(argc, argv);
    // Qt gives every window of the program this class; only the frame gets ACT!'s (below).
    QCoreApplication::setApplicationName("actsim");

    const bool onBus = QDBusConnection::sessionBus().isConnected();
    if (onBus && act::bus::IsRegistered()) return HandOver(database);

    actsim::Session session;
    QString note;
    if (!database.isEmpty()) {
        try {
            session.Open(QFileInfo(database).absoluteFilePath());
        } catch (const actsim::Refusal& r) {
            note = r.Text();
            PrintError(note);
        }
    }
    actsim::Service service(session);
    actsim::MainWindow window(session, onBus ? &service : nullptr);
    if (!note.isEmpty()) window.ShowNote(note);
    // The toolbars and Tools menus as the settings held them at start.
    actsim::AuxViews auxViews(window, actsim::AuxCommandStore());
    actsim::AuxViewsHooks auxHooks(auxViews);
    actsim::CommandDialogs dialogs(session, &window);
    service.App().dialogs = &dialogs;
    actsim::TestHooks hooks(dialogs);
    if (onBus && actsim::TestHooks::Enabled())
        QDBusConnection::sessionBus().registerObject(act::bus::kTestHooksPath, &hooks,
                                                     QDBusConnection::ExportAllSlots);
    if (onBus && actsim::TestHooks::Enabled())
        QDBusConnection::sessionBus().registerObject(act::bus::kAuxViewsHooksPath, &auxHooks,
                                                     QDBusConnection::ExportAllSlots);
    // The window class other programs find ACT!'s main window by: the frame's alone, so that no
    // dialog, menu or list popup of the program is ever taken for it.
    actsim::SetWindowClass(&window, "actsim", "ACT3.0FrameClass");
    window.show();
    // The name goes up last: whoever sees it finds the database open and the window there.
    if (onBus && !service.Start()) {
        // Another one registered first.
        session.Close();
        return HandOver(database);
    }
    if (!onBus) PrintError("no session bus: running without the automation interface");

    service.App().onExit = [&] {
        window.SetEndingByCommand();
        session.Close();
        service.Flush();
        app.quit();
    };
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        session.Close();
        service.Flush();
    });
    return app.exec();
}
