// A week of the demo database loaded into the grid as start-up loads it, checked against a walk
// of its own over the activity table, and rendered to a PNG. Set KV_PICTURE_DIR to keep the
// picture for a look.
#include "platform/actsim/DemoMaker.h"
#include "platform/runtime/TextForms.h"
#include "schedule/Colors.h"
#include "schedule/Startup.h"
#include "tests/schedule/LoadFixture.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>

using namespace kvtest;

namespace {

class DemoWeekTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        gActDb->Close();
        QFile::remove(dbPath);
        summary = act::MakeDemoDatabase(dbPath, 7, 1, kToday);
        Connect(dbPath);
        FillUserMaps();
    }
    void WriteHolidays() {
        QFile f(gHolidaysFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Holidays]\r\n6/14/2024=Company picnic\r\n");
        f.close();
        gHolidayList = Get_Holidays();
    }
    static constexpr rt::DateTime kToday = rt::DateTime(45455.0); // Wednesday 12 June 2024
    act::DemoSummary summary;
};

TEST_F(DemoWeekTest, AWeekOfTheDemoDatabaseInTheGridAndItsPicture) {
    ASSERT_EQ(kToday, rt::DateSerial(2024, 6, 12));
    WriteSetting("Settings", "1stday", "2");
    WriteSetting("Settings", "CheckRecurring", "0");
    WriteSetting("DaysOff", "1", "1");
    WriteSetting("DaysOff", "7", "1");
    WriteHolidays();
    Startup::ReadSettings(env.Dir());
    ASSERT_EQ(gNbDays, 7);
    ASSERT_TRUE(gOneRowPerUser);
    ASSERT_EQ(gHiddenDays, "17");
    int line = 0;
    ASSERT_TRUE(Startup::FirstLoad(main, kToday, line));
    main.Loading = false;
    ASSERT_EQ(users->count(), 8);
    ASSERT_EQ(gFirstDate, rt::DateSerial(2024, 6, 10));

    // The walk: single, not cleared, in the week, starting between 8:00 and 16:59.
    QSet<QString> expected;
    auto all = gActDb->Activity();
    for (all->MoveFirst(); !all->isEOF(); all->MoveNext()) {
        if (all->isRecurring() || all->Data(act::fldActyCleared).toInt() != 0) continue;
        const rt::DateTime start = all->Data(act::fldActyStart).value<rt::DateTime>();
        const int minute = rt::Hour(start) * 60 + rt::Minute(start);
        if (start.DatePart() < gFirstDate || start.DatePart() > gLastDate) continue;
        if (minute < 8 * 60 || minute >= 17 * 60) continue;
        expected.insert(all->Data(act::fldActyID).toString());
    }
    QSet<QString> shown;
    for (qsizetype i = 0; i < gShownIDs.size(); i += 12)
        shown.insert(gShownIDs.mid(i, 12));
    EXPECT_EQ(shown, expected);
    ASSERT_GT(shown.size(), 100);

    // Drawn where the record says; days off not drawn; the holiday's column painted and named.
    int drawn = 0, withIcon = 0;
    for (const QString& id : shown) {
        if (!gGridIDs.contains(id)) continue; // a second activity of a user in one slot, or a day off
        const auto [r, c] = CellOf(id);
        const clsMsgSchedCell& cell = gCells(r, c);
        EXPECT_EQ(cell.ActivityID(), id);
        EXPECT_FALSE(gHiddenDays.contains(QString::number(rt::Weekday(cell.DateDay()))));
        EXPECT_EQ(gUserIDs.value(cell.User()), [&] {
            all->Goto(id);
            return all->Data(act::fldActyScheduledFor).toString();
        }());
        ++drawn;
        // An activity without any text (no contact, no extra field) shows no icon either.
        if (cell.IsOccupied()) {
            EXPECT_GT(cell.IconIndex(), 0) << id.toStdString();
            ++withIcon;
        }
    }
    EXPECT_GT(drawn, 80);
    EXPECT_GT(withIcon, drawn * 9 / 10);
    const int holidayCol = GetDayCol(rt::DateSerial(2024, 6, 14));
    EXPECT_EQ(grid->TextMatrix(0, holidayCol), "Company picnic");
    EXPECT_EQ(grid->ColWidth(GetDayCol(rt::DateSerial(2024, 6, 15))), 0);

    const QImage picture = grid->Picture();
    ASSERT_FALSE(picture.isNull());
    int width = 0, height = 0;
    for (int c = 0; c < grid->Cols(); ++c)
        width += grid->ColWidth(c);
    for (int r = 0; r < grid->Rows(); ++r)
        height += grid->RowHeight(r);
    EXPECT_NEAR(picture.width(), width / grid::FlexGrid::TwipsPerPixelX(), 2 * grid->Cols());
    EXPECT_NEAR(picture.height(), height / grid::FlexGrid::TwipsPerPixelY(), 2 * grid->Rows());
    ASSERT_TRUE(picture.save(env.Path("week.png")));
    const QString keep = qEnvironmentVariable("KV_PICTURE_DIR");
    if (!keep.isEmpty()) picture.save(QDir(keep).filePath("demo-week.png"));
}

} // namespace
