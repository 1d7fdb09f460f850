#pragma once
// The demo week as the benchmarks load it: the demo database at a given scale in a private
// folder, weekly view with one row per user, the default slots, single activities only, loaded
// into a grid of its own window as start-up loads it. The settings file is written and settled
// first, so that every read of it is served from IniLib's parsed copy.
#include "platform/act/ActDatabase.h"
#include "platform/actsim/DemoMaker.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ActConnection.h"
#include "schedule/ActivityLoading.h"
#include "schedule/Colors.h"
#include "schedule/GridLayout.h"
#include "schedule/LoadCache.h"
#include "schedule/ScheduleState.h"
#include "schedule/Startup.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/frmMainParts.h"
#include "schedule/modPopulateACTLists.h"
#include "settings/IniLib.h"
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

namespace kvbench {

// Before the application object: the heap set up as the program's main sets it up, the offscreen
// platform when there is no display, its notice
// that it cannot raise a window (given at every load) kept out of the figures' output, and the
// locale pinned so that the figures do not depend on the machine's.
inline void PrepareQt() {
    rt::PrepareHeap();
    rt::SetSystemLocaleForTesting(QLocale(QLocale::English, QLocale::UnitedStates));
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (!msg.contains(QLatin1String("does not support raise")))
            std::fprintf(stderr, "%d %s\n", type, qPrintable(msg));
    });
}

inline const rt::DateTime kToday = rt::DateSerial(2024, 6, 12); // a Wednesday

struct DemoWeek {
    QTemporaryDir dir;
    QString database;
    act::DemoSummary summary;
    QWidget window;
    grid::FlexGrid* msgSched = nullptr;
    QComboBox* cboUsers = nullptr;
    QLabel* lblYear = nullptr;
    frmMainParts main;
    double firstLoadMs = 0;   // start-up's first full load (Refresh_Data), timed alone
    long firstLoadFaults = 0; // and the page faults it met (first touches of memory)

    // The demo database made here at `scale`, or a copy of `madeBefore` (made with `actsim
    // --make-demo FILE --scale N --today 2024-06-12`), which saves the minutes a large one takes.
    // `recurrence`: the series are expanded into the week from the first load on.
    explicit DemoWeek(int scale, const QString& madeBefore = {}, bool recurrence = false) {
        // Never the user's registry store.
        qputenv("KALVENDO_REGISTRY", QFile::encodeName(dir.filePath("registry.sqlite")));
        database = dir.filePath("demo.sqlite");
        if (madeBefore.isEmpty()) {
            summary = act::MakeDemoDatabase(database, 1, scale, kToday);
        } else {
            QFile::copy(madeBefore, database);
            summary = Summarize(database);
        }

        ResetScheduleState();
        gSettingsFile = dir.filePath("Kalvendo.ini");
        WriteSettings(recurrence);

        // What start-up sets before the first load; the clock pinned to 12 hours, so that the
        // figures do not depend on the machine's locale.
        Startup::ReadSettings(dir.path());
        gIsMilitary = false;

        gActDb = std::make_shared<act::ActDatabase>();
        gActDb->OpenEx(database);
        OpenActTables();

        auto* layout = new QVBoxLayout(&window);
        lblYear = new QLabel;
        cboUsers = new QComboBox;
        msgSched = new grid::FlexGrid;
        layout->addWidget(lblYear);
        layout->addWidget(cboUsers);
        layout->addWidget(msgSched);
        window.resize(1400, 900);
        window.show();
        main.msgSched = msgSched;
        main.cboUsers = cboUsers;
        main.lblYear = lblYear;
        main.Window = &window;
        int line = 0;
        std::chrono::steady_clock::time_point before;
        const auto faults = [] {
            struct rusage usage {};
            getrusage(RUSAGE_SELF, &usage);
            return usage.ru_minflt + usage.ru_majflt;
        };
        long faultsBefore = 0;
        Startup::FirstLoad(main, kToday, line, [&](int step) {
            if (step == 190) {
                faultsBefore = faults();
                before = std::chrono::steady_clock::now();
            }
            if (step == 200) {
                firstLoadMs =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
                        .count();
                firstLoadFaults = faults() - faultsBefore;
            }
            return true;
        });
        main.Loading = false;
        QApplication::processEvents();
    }

    // The counts of a database made before.
    static act::DemoSummary Summarize(const QString& file) {
        act::DemoSummary s;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK)
            return s;
        const auto count = [&](const char* sql) {
            sqlite3_stmt* st = nullptr;
            int n = 0;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            return n;
        };
        s.users = count("SELECT COUNT(*) FROM users");
        s.groups = count("SELECT COUNT(*) FROM groups");
        s.contacts = count("SELECT COUNT(*) FROM contact");
        s.activities = count("SELECT COUNT(*) FROM activity");
        s.series = count("SELECT COUNT(*) FROM activity WHERE rec_type <> 0");
        sqlite3_close(db);
        return s;
    }

    // Settings as the dialogs write them; the file is then dated back so that it counts as
    // settled and every read comes from the parsed copy.
    void WriteSettings(bool recurrence) {
        const std::map<QString, std::map<QString, QString>> sections = {
            {"Settings",
             {{"1stday", "1"},
              {"ShowIcons", "1"},
              {"ShowActyColors", "0"},
              {"OneRowPerUser", "1"},
              {"CheckRecurring", recurrence ? "1" : "0"},
              {"AutoRefresh", "15"},
              {"DisplayContact", "1"}}},
            {"Filter", {{"Type0", "1"}, {"Type1", "1"}, {"Type2", "1"}, {"ShowCleared", "0"}}},
        };
        for (const auto& [section, keys] : sections)
            for (const auto& [key, value] : keys)
                IniLib::WriteKeyValue(section, key, value);
        const QByteArray native = QFile::encodeName(gSettingsFile);
        struct utimbuf past {
            time(nullptr) - 3600, time(nullptr) - 3600
        };
        utime(native.constData(), &past);
    }
};

// The contact fields the weekly cells show (the main field and the extra fields that are contact
// fields), as an SQL list of numbers.
inline QString ShownContactFields() {
    QStringList fields{QString::number(gMainFieldID)};
    for (int r = 0; r <= 5; ++r) {
        ExtraField spare;
        const ExtraField& extra = ExtraFieldOf(false, r, spare);
        if (!extra.code.isEmpty() &&
            (extra.Number() < xfActivityBase || extra.Number() >= xfActivityBase + 100))
            fields << QString::number(extra.Number());
    }
    return fields.join(QLatin1Char(','));
}

} // namespace kvbench
