// The stand-in's Activities tab shows what the file holds, also values no activity written
// through ACT! can have (another program put them there).
#include "platform/act/detail/Sqlite.h"
#include "platform/actsim/ActSimSession.h"
#include "platform/actsim/ActSimWindow.h"
#include "platform/actsim/DemoMaker.h"
#include "tests/support/TestSupport.h"
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(ActivitiesTab, DurationsShowAsStored) {
    QTemporaryDir dir;
    const QString path = dir.filePath("demo.dbf");
    act::MakeDemoDatabase(path, 7, 1, rt::DateSerial(2024, 6, 12));
    {
        // The regarding says what each duration is.
        const auto conn = act::detail::Connection::Open(path, false);
        // Gives each activity one of four durations chosen by rid modulo 4 and writes the same
        // number as text into regarding: 4294967396 is 2^32 + 100, 3000000000 is above the int32
        // maximum and -2147483648 is the int32 minimum.
        conn->Prepare(
                "UPDATE activity SET duration = CASE rid % 4 WHEN 0 THEN 4294967396 WHEN 1 THEN 3000000000"
                " WHEN 2 THEN -2147483648 ELSE 45 END,"
                " regarding = CASE rid % 4 WHEN 0 THEN '4294967396' WHEN 1 THEN '3000000000'"
                " WHEN 2 THEN '-2147483648' ELSE '45' END")
            .Run();
    }
    // boxes exists before the session opens, so a message box raised while the values are loaded
    // or listed is counted in the check at the end.
    kvtest::ScriptedMsgBoxes boxes;
    actsim::Session session;
    session.Open(path);
    actsim::MainWindow window(session, nullptr);
    session.SetActiveTab("Activities");
    session.SetFilter(0xFE, "1", "");
    QTreeWidget* list = nullptr;
    // Unlike the List helper in the other test, this loop keeps the last list titled Type, not the
    // first.
    for (auto* l : window.findChildren<QTreeWidget*>())
        if (l->headerItem()->text(0) == "Type") list = l;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->headerItem()->text(3), "Duration");
    QSet<QString> seen;
    QStringList wrong; // "shown for stored"
    for (int i = 0; i < session.Count(); ++i) {
        session.GotoIndex(i);
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list->topLevelItem(row);
            // Column 6 holds the regarding, so column 3 must be exactly that number followed by "
            // min", for example "45 min". A value cut to 32 bits, such as 100 shown for
            // 4294967396, lands in wrong.
            if (item->text(3) != item->text(6) + " min") wrong << item->text(3) + " for " + item->text(6);
            seen.insert(item->text(6));
        }
    }
    wrong.removeDuplicates();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("; ").toStdString();
    // All four values must have been listed, which proves that rows of each kind were visited
    // across all contacts.
    EXPECT_EQ(seen, QSet<QString>({"4294967396", "3000000000", "-2147483648", "45"}));
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace
