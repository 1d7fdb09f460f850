// Presses on the schedule grid, without ACT!: what each press selects, the mouse state it leaves,
// the current cell, and the popup menu's shown and enabled items and lookup caption.
#include "GridMouse.h"
#include "mainwindow/frmMain.h"
#include "platform/grid/FlexGrid.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QDrag>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int kRows = 7, kCols = 6; // title row and six rows; time column and five days

struct Selection {
    int row, col, rowSel, colSel;
    bool operator==(const Selection&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Selection& s) {
    return os << "(" << s.row << "," << s.col << ")-(" << s.rowSel << "," << s.colSel << ")";
}

// A grid of free cells with a few activities: (2,2) an activity running on into (3,2), (2,3) a
// cleared one, (2,4) a cleared occurrence of a series, (4,4) an occurrence.
class GridPressTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScheduleState();
        gFirstDayCol = 1;
        gRowsPerSlot = 1;
        grid::FlexGrid& g = *main.msgSched;
        g.SetRows(kRows);
        g.SetCols(kCols);
        for (int c = 0; c < kCols; ++c)
            g.SetColWidth(c, 1200);
        for (int r = 0; r < kRows; ++r)
            g.SetRowHeight(r, 300);
        g.SetWidth(1200 * kCols + 600);
        g.SetHeight(300 * kRows + 600);
        gCells.ReDim(0, kRows - 1, 0, kCols - 1);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                gCells.Ref(r, c) = std::make_shared<clsMsgSchedCell>();
                gCells(r, c).Initialize(r, c, "", "");
            }
        Activity(2, 2, "ActivityA001");
        gCells(3, 2).SetDependsOnActivity("ActivityA001");
        gCells(3, 2).SetDependsOnActivityX(2);
        gCells(3, 2).SetDependsOnActivityY(2);
        Activity(2, 3, "ActivityB001").SetCleared(true);
        Activity(2, 4, "ActivityC001").SetCleared(true);
        gCells(2, 4).SetRecurring(true);
        Activity(4, 4, "ActivityD001").SetRecurring(true);
        main.resize(1200, 800);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    void TearDown() override {
        main.mnuPopup->hide();
        ResetScheduleState();
    }
    clsMsgSchedCell& Activity(int r, int c, const QString& id) {
        gCells(r, c).Initialize(r, c, "Meeting " + id, id);
        main.msgSched->SetTextMatrix(r, c, "Meeting " + id);
        return gCells(r, c);
    }
    void Select(const Selection& s) {
        main.msgSched->SetRow(s.row);
        main.msgSched->SetCol(s.col);
        main.msgSched->SetRowSel(s.rowSel);
        main.msgSched->SetColSel(s.colSel);
    }
    Selection Selected() const {
        const grid::FlexGrid& g = *main.msgSched;
        return {g.Row(), g.Col(), g.RowSel(), g.ColSel()};
    }
    void Press(Qt::MouseButton button, int r, int c) { kvtest::PressCell(*main.msgSched, button, r, c); }
    std::set<std::string> Names(bool (QAction::*state)() const) const {
        std::set<std::string> names;
        for (QAction* a : main.mnuPopup->actions())
            if ((a->*state)()) {
                const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
                names.insert(name.toStdString());
            }
        return names;
    }

    kvtest::TempEnv env;
    frmMain main;
};

// The items a press on a single data cell shows.
const std::set<std::string> kCellItems = {
    "mnupopSchedule", "mnupopReschedule", "mnuPopRecurring", "mnupopDetails", "mnupopSend",
    "mnuSep1",        "mnupopClear",      "mnuSep2",         "mnupopGoto",    "mnupopLookup"};

struct RightPress {
    const char* name;
    Selection before;
    int row, col; // the cell pressed; row 0 is the title row, column 0 the time column
    bool header, fixed, multi;
    Selection after;
    int currentRow, currentCol;
    const char* caption;
    std::set<std::string> shown;
    // Of the activity items, for a press on a single data cell.
    std::set<std::string> enabled;
};

const Selection kAll{1, 1, kRows - 1, kCols - 1};

// clang-format off
const RightPress kRightPresses[] = {
    {"FreeCell", {1, 1, 1, 1}, 5, 1, false, false, false, {5, 1, 5, 1}, 5, 1,
     "Create Lookup (All cells)", kCellItems, {"mnupopSchedule"}},
    {"Activity", {1, 1, 1, 1}, 2, 2, false, false, false, {2, 2, 2, 2}, 2, 2,
     "Create Lookup (All cells)", kCellItems,
     {"mnupopReschedule", "mnupopDetails", "mnupopSend", "mnupopClear", "mnupopGoto"}},
    {"CellAnActivityRunsInto", {1, 1, 1, 1}, 3, 2, false, false, false, {3, 2, 3, 2}, 3, 2,
     "Create Lookup (All cells)", kCellItems, {"mnupopSchedule", "mnupopReschedule"}},
    {"ClearedActivity", {1, 1, 1, 1}, 2, 3, false, false, false, {2, 3, 2, 3}, 2, 3,
     "Create Lookup (All cells)", kCellItems, {"mnupopGoto"}},
    {"ClearedOccurrence", {1, 1, 1, 1}, 2, 4, false, false, false, {2, 4, 2, 4}, 2, 4,
     "Create Lookup (All cells)", kCellItems, {"mnuPopRecurring", "mnupopGoto"}},
    {"Occurrence", {1, 1, 1, 1}, 4, 4, false, false, false, {4, 4, 4, 4}, 4, 4,
     "Create Lookup (All cells)", kCellItems,
     {"mnupopReschedule", "mnuPopRecurring", "mnupopDetails", "mnupopSend", "mnupopClear", "mnupopGoto"}},
    {"CellOfASelection", {1, 1, 3, 3}, 2, 2, false, false, true, {1, 1, 3, 3}, 1, 1,
     "Create Lookup (Selection)", {"mnupopLookup"}, {}},
    {"ColumnTitle", {1, 1, 1, 1}, 0, 3, true, false, false, {0, 3, kRows - 1, 3}, 0, 3,
     "Create Lookup (Column)", {"mnuResetColumnWidth", "mnuSep4", "mnupopLookup"}, {}},
    {"ColumnTitleOverRowsOfOneColumn", {1, 3, 4, 3}, 0, 3, true, false, false, {0, 3, kRows - 1, 3}, 0, 3,
     "Create Lookup (Column)", {"mnuResetColumnWidth", "mnuSep4", "mnupopLookup"}, {}},
    {"ColumnTitleOverSeveralColumns", {1, 1, 3, 3}, 0, 2, false, false, true, {1, 1, 3, 3}, 1, 1,
     "Create Lookup (Selection)", {"mnupopLookup"}, {}},
    {"RowTitle", {1, 1, 1, 1}, 3, 0, false, true, false, {3, 0, 3, kCols - 1}, 3, 0,
     "Create Lookup (Row)", {"mnuResetRowHeight", "mnupopLookup"}, {}},
    {"RowTitleOverColumnsOfOneRow", {2, 1, 2, 3}, 3, 0, false, true, false, {3, 0, 3, kCols - 1}, 3, 0,
     "Create Lookup (Row)", {"mnuResetRowHeight", "mnupopLookup"}, {}},
    {"RowTitleOverSeveralRows", {1, 1, 3, 1}, 4, 0, false, false, true, {1, 1, 3, 1}, 1, 1,
     "Create Lookup (Selection)", {"mnupopLookup"}, {}},
    {"Corner", {1, 1, 3, 3}, 0, 0, true, true, false, kAll, 1, 1, "Create Lookup (All)",
     {"mnuResetRowHeight", "mnuResetColumnWidth", "mnuSep4", "mnupopLookup"}, {}},
};
// clang-format on

class RightPressTest : public GridPressTest, public ::testing::WithParamInterface<RightPress> {};

TEST_P(RightPressTest, SelectsAndPreparesThePopup) {
    const RightPress& p = GetParam();
    Select(p.before);
    // What an earlier press left enabled must not show through.
    for (QAction* a : main.mnuPopup->actions())
        a->setEnabled(true);
    Press(Qt::RightButton, p.row, p.col);

    EXPECT_EQ(main.HeaderClicked(), p.header);
    EXPECT_EQ(main.FixedColClicked(), p.fixed);
    EXPECT_EQ(main.MultiSelect(), p.multi);
    EXPECT_EQ(Selected(), p.after);
    EXPECT_EQ(gCurrentCell, gCells.Ref(p.currentRow, p.currentCol));
    EXPECT_TRUE(main.mnuPopup->isVisible());
    EXPECT_EQ(main.mnupopLookup->text(), p.caption);
    EXPECT_EQ(Names(&QAction::isVisible), p.shown);
    if (p.shown == kCellItems) {
        std::set<std::string> enabled = p.enabled;
        enabled.insert({"mnupopLookup", "mnuSep1", "mnuSep2"});
        EXPECT_EQ(Names(&QAction::isEnabled), enabled);
    }
    EXPECT_TRUE(main.mnupopLookup->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Presses, RightPressTest, ::testing::ValuesIn(kRightPresses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridPressTest, LeftPressesSelectWithoutThePopup) {
    struct Case {
        Selection before;
        int row, col;
        Selection after;
        int currentRow, currentCol;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, 4, 2, {4, 2, 4, 2}, 4, 2},
        // A plain press ends a selection; the current cell stays the one the selection began at.
        {{1, 1, 3, 3}, 4, 2, {4, 2, 4, 2}, 1, 1},
        {{1, 1, 1, 1}, 0, 2, {0, 2, kRows - 1, 2}, 0, 2},
        {{1, 1, 1, 1}, 5, 0, {5, 0, 5, kCols - 1}, 5, 0},
        {{2, 2, 2, 2}, 0, 0, kAll, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press on " << c.row << "," << c.col);
        Select(c.before);
        Press(Qt::LeftButton, c.row, c.col);
        EXPECT_EQ(Selected(), c.after);
        EXPECT_EQ(gCurrentCell, gCells.Ref(c.currentRow, c.currentCol));
        EXPECT_FALSE(main.mnuPopup->isVisible());
    }
}

// The PM view scrolls the first rows out of sight, under the title row: a press on a column
// title is still one.
TEST_F(GridPressTest, TitlesStayTitlesWhenTheGridIsScrolled) {
    main.msgSched->SetHeight(300 * 4);
    main.msgSched->SetTopRow(4);
    ASSERT_LT(main.msgSched->RowPos(1), 0);
    Select({4, 1, 4, 1});
    Press(Qt::RightButton, 0, 3);
    EXPECT_TRUE(main.HeaderClicked());
    EXPECT_EQ(main.mnupopLookup->text(), "Create Lookup (Column)");
    EXPECT_EQ(Selected(), (Selection{0, 3, kRows - 1, 3}));
}

} // namespace

namespace {

// Ctrl and a press drags only an activity's own cell; a cell an activity merely runs
// into, a title or a selection of several cells starts nothing.
TEST_F(GridPressTest, CtrlAndAPressDragsOnlyAnActivity) {
    if (QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "needs a platform with drag and drop";
    main.msgSched->SetTextMatrix(3, 2, "(continued)");
    main.msgSched->SetTextMatrix(0, 3, "Tuesday");
    struct Case {
        Selection before;
        int row, col;
        bool drags;
    };
    const Case cases[] = {{{1, 1, 1, 1}, 2, 2, true},
                          {{1, 1, 1, 1}, 3, 2, false},
                          {{1, 1, 1, 1}, 0, 3, false},
                          {{2, 2, 3, 3}, 2, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press on " << c.row << "," << c.col);
        Select(c.before);
        qint64 icon = -1;
        QTimer::singleShot(0, main.msgSched, [&] { // inside the drag's loop when one started
            if (auto* drag = main.msgSched->findChild<QDrag*>()) icon = drag->pixmap().cacheKey();
            main.msgSched->Drag(grid::vbCancel);
        });
        const QPoint at = kvtest::CellMiddle(*main.msgSched, c.row, c.col);
        QTest::mousePress(main.msgSched, Qt::LeftButton, Qt::ControlModifier, at);
        QTest::mouseRelease(main.msgSched, Qt::LeftButton, Qt::ControlModifier, at);
        QTest::qWait(50);
        // Which image shows depends on where the drag finds the pointer; that it started is what counts.
        EXPECT_EQ(icon != -1, c.drags);
    }
}

} // namespace
