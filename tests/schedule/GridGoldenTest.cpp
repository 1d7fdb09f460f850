// The grid after a full load and after a quick refresh, cell by cell (text, colours, icons, fonts,
// alignment, the cell records with their continuation marks, the grid's ID map and the shown IDs),
// on demo databases at scales 1 and 10, weekly and daily, with and without one row per user and
// the series. Each dump's fingerprint is compared with the one recorded in golden/GridGolden.txt
// from the code before the loads were made faster, so that any change to what the grid shows is
// caught. KV_GOLDEN_RECORD=FILE writes the fingerprints of this code to FILE; KV_GOLDEN_DUMPS=DIR
// keeps every dump for a look. After the quick refresh the slots also match a following full load.
#include "platform/actsim/DemoMaker.h"
#include "schedule/Recurrence.h"
#include "schedule/Startup.h"
#include "schedule/modRefresh.h"
#include "tests/schedule/LoadFixture.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <map>

using namespace kvtest;

namespace {

constexpr rt::DateTime kToday = rt::DateTime(45455.0); // Wednesday 12 June 2024

// The demo databases, made once per test program and copied for each test.
QString DemoTemplate(int scale) {
    static QTemporaryDir dir;
    static std::map<int, QString> made;
    if (const auto it = made.find(scale); it != made.end()) return it->second;
    const QString file = dir.filePath(QStringLiteral("demo%1.sqlite").arg(scale));
    act::MakeDemoDatabase(file, 1, scale, kToday);
    return made[scale] = file;
}

struct Config {
    int scale;
    int days;
    bool rowPerUser;
    bool recurring;
    std::string Name() const {
        return "scale" + std::to_string(scale) + (days == 7 ? "_weekly" : "_daily") +
               (rowPerUser ? "_userRows" : "_oneRow") + (recurring ? "_series" : "_singles");
    }
};

std::vector<Config> Configs() {
    std::vector<Config> all;
    for (int scale : {1, 10})
        for (int days : {7, 1})
            for (bool rows : {true, false})
                for (bool rec : {false, true})
                    all.push_back({scale, days, rows, rec});
    return all;
}

std::map<std::string, QString> ReadGolden() {
    std::map<std::string, QString> golden;
    QFile f(QStringLiteral(KV_GOLDEN_FILE));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return golden;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(u' ', Qt::SkipEmptyParts);
        if (parts.size() >= 2 && !parts[0].startsWith(u'#')) golden[parts[0].toStdString()] = parts[1];
    }
    return golden;
}

class GridGoldenTest : public LoadTest, public ::testing::WithParamInterface<Config> {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        gActDb->Close();
        QFile::remove(dbPath);
        ASSERT_TRUE(QFile::copy(DemoTemplate(GetParam().scale), dbPath));
        Connect(dbPath);
        FillUserMaps();
        gMainFieldID = 26;
    }

    // The whole load as start-up runs it, in the configuration's view.
    void FullLoad() {
        const Config c = GetParam();
        gNbDays = c.days;
        gOneRowPerUser = c.rowPerUser;
        gFirstDayCol = FirstDayColFor(c.rowPerUser);
        gCheckRecurring = c.recurring;
        int line = 0;
        ASSERT_TRUE(Startup::FirstLoad(main, kToday, line));
        main.Loading = false;
    }

    QString PictureKey(const QPixmap& p) {
        if (p.isNull()) return QStringLiteral("-");
        const QImage img = p.toImage().convertToFormat(QImage::Format_ARGB32);
        QCryptographicHash h(QCryptographicHash::Sha1);
        h.addData(QByteArrayView(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
        return QString::fromLatin1(h.result().toHex().left(12));
    }

    // Everything the grid shows and the records behind it; the grid's current cell is kept.
    QString Dump() {
        grid::FlexGrid& g = *grid;
        const int row = g.Row(), col = g.Col();
        QString out;
        QTextStream s(&out);
        s << "size " << g.Rows() << "x" << g.Cols() << " current " << row << "," << col << "\n";
        for (int r = 0; r < g.Rows(); ++r) {
            for (int c = 0; c < g.Cols(); ++c) {
                g.SetRow(r);
                g.SetCol(c);
                s << r << "," << c << " [" << g.Text() << "] fore " << g.CellForeColor() << " back "
                  << g.CellBackColor() << " pic " << PictureKey(g.CellPicture()) << " align "
                  << g.CellAlignment() << "/" << g.CellPictureAlignment() << " bold " << g.CellFontBold()
                  << " strike " << g.CellFontStrikeThrough();
                if (gCells.Holds(r, c)) {
                    const clsMsgSchedCell& cell = gCells(r, c);
                    s << " id " << cell.ActivityID() << " icon " << cell.IconIndex() << " mark "
                      << cell.DependsOnActivity() << "@" << cell.DependsOnActivityX() << ","
                      << cell.DependsOnActivityY();
                }
                s << "\n";
            }
        }
        QStringList ids = gGridIDs.keys();
        ids.sort();
        for (const QString& id : ids)
            s << "grid " << id << " " << gGridIDs.value(id) << "\n";
        s << "shown " << gShownIDs << "\n";
        g.SetRow(row);
        g.SetCol(col);
        return out;
    }

    // What each slot holds, order aside. Drawing puts the icon's gap before a record's text,
    // which a record filed but not drawn yet lacks.
    std::vector<QStringList> SlotContents() const {
        std::vector<QStringList> out;
        for (int i = 0; i < gNbSlots; ++i) {
            for (int col = gFirstDayCol; col < grid->Cols(); ++col) {
                QStringList held;
                for (const auto& c : gSlots(i, col).SlotCells())
                    if (c.InUse)
                        held << QStringList{c.ActivityID,       c.ContactID,
                                            c.Recurring,        c.Cleared,
                                            c.ForeColor,        c.ActivityType,
                                            TrimBlanks(c.Text), c.SortText,
                                            c.HasDetails,       QString::number(c.Span)}
                                    .join(u'|');
                held.sort();
                out.push_back(held);
            }
        }
        return out;
    }

    void Check(const std::string& what, const QString& dump) {
        const QString name = QString::fromStdString(GetParam().Name() + "." + what);
        const QString print =
            QString::fromLatin1(QCryptographicHash::hash(dump.toUtf8(), QCryptographicHash::Sha1).toHex());
        if (const QString dir = qEnvironmentVariable("KV_GOLDEN_DUMPS"); !dir.isEmpty()) {
            QFile f(QDir(dir).filePath(name + ".txt"));
            if (f.open(QIODevice::WriteOnly)) f.write(dump.toUtf8());
        }
        if (const QString record = qEnvironmentVariable("KV_GOLDEN_RECORD"); !record.isEmpty()) {
            QFile f(record);
            ASSERT_TRUE(f.open(QIODevice::Append | QIODevice::Text));
            f.write((name + " " + print + " " + QString::number(dump.count(u'\n')) + "\n").toUtf8());
            return;
        }
        static const auto golden = ReadGolden();
        const auto it = golden.find(name.toStdString());
        ASSERT_NE(it, golden.end()) << name.toStdString() << " has no recorded fingerprint";
        EXPECT_EQ(print, it->second)
            << name.toStdString() << " differs from the recorded grid (KV_GOLDEN_DUMPS=DIR keeps the dump)";
    }
};

TEST_P(GridGoldenTest, FullLoadThenQuickRefreshShowWhatTheyShowedBefore) {
    FullLoad();
    ASSERT_GT(gShownIDs.size(), 12 * 5);
    Check("full", Dump());

    // Another program changes the file: two activities and a series added in the period, one
    // added a month later, one shown activity deleted and one moved out of the period.
    act::ActDatabase other;
    other.OpenEx(dbPath);
    int next = 0;
    other.SetIdGenerator([&] { return QStringLiteral("QR%1").arg(++next, 10, 10, QLatin1Char('0')); });
    const QString first = gShownIDs.mid(0, 12), second = gShownIDs.mid(12, 12), third = gShownIDs.mid(24, 12);
    auto t = other.Activity();
    ASSERT_TRUE(t->Goto(first));
    const QString user = t->Data(act::fldActyScheduledFor).toString();
    const QString contact = t->Data(act::fldActyContact).toString();
    const auto add = [&](rt::DateTime start, int duration, int type, int recurring) {
        t->Add();
        t->SetData(act::fldActyStart, QVariant::fromValue(start));
        t->SetData(act::fldActyDuration, duration);
        t->SetData(act::fldActyType, type);
        t->SetData(act::fldActyScheduledFor, user);
        t->SetData(act::fldActyContact, contact);
        t->SetData(act::fldActyDetails, QStringLiteral("added"));
        if (recurring != act::recurNone) {
            t->SetRecurringType(recurring);
            t->SetRecurringFrequency(1);
        }
        t->Update();
    };
    const rt::DateTime since = gLastRefresh;
    add(At(kToday, 9, 30), 45, act::actyMeeting, act::recurNone);
    add(At(kToday, 14, 0), 120, act::actyCall, act::recurNone);
    add(At(kToday - 1, 11, 15), 30, act::actyTodo, act::recurDaily);
    add(At(kToday + 30, 10, 0), 30, act::actyCall, act::recurNone);
    ASSERT_TRUE(t->Goto(second));
    t->Delete();
    ASSERT_TRUE(t->Goto(third));
    t->Edit();
    t->SetData(act::fldActyStart, QVariant::fromValue(At(kToday + 21, 10, 0)));
    t->Update();
    other.Close();

    const modRefresh::FoundIDs before = modRefresh::SearchNew(since);
    modRefresh::Add_New(main, since);
    const modRefresh::FoundIDs again = modRefresh::SearchNew(since);
    Check("quick", "created " + before.created + "\nvanished " + before.vanished + "\nagain created " +
                       again.created + "\nagain vanished " + again.vanished + "\n" + Dump());

    // A record moved out of the period is no concern of the quick refresh: it stays where it was
    // drawn (the series scan leaves the table without a scope, so it does not vanish) until the
    // next full load. Everything else must be as a full load files it.
    const auto without = [&](std::vector<QStringList> all) {
        for (QStringList& held : all)
            held.removeIf([&](const QString& r) { return r.startsWith(third); });
        return all;
    };
    const auto afterQuick = without(SlotContents());
    Refresh_Data(main);
    const auto afterFull = without(SlotContents());
    ASSERT_EQ(afterQuick.size(), afterFull.size());
    for (size_t k = 0; k < afterQuick.size(); ++k) {
        for (const QString& held : afterQuick[k])
            EXPECT_TRUE(afterFull[k].contains(held))
                << "slot " << k << ": only the quick refresh files " << held.toStdString();
        for (const QString& held : afterFull[k])
            EXPECT_TRUE(afterQuick[k].contains(held))
                << "slot " << k << ": only the full load files " << held.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, GridGoldenTest, ::testing::ValuesIn(Configs()),
                         [](const auto& info) { return info.param.Name(); });

} // namespace
