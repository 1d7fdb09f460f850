// "Calendar settings" driven by input through the X server, on a display of its own (with and
// without a window manager): "Set" beside a cell-size box checks the box as OK does before it
// changes the grid.
#include "DialogFixture.h"
#include "dialogs/frmOptions.h"
#include "platform/desktop/Desktop.h"
#include "platform/grid/FlexGrid.h"
#include "tests/support/ProbeWindow.h"
#include "tests/support/RealInput.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <vector>

namespace {

using kvtest::RealInput;

class OptionsInputTest : public kvtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        gColor0 = "&H00FFFFFF";
        gColor1 = "&HC0E0FF";
        gColor2 = "&H0";
        gColor3 = "&HFFC0C0";
        gColor4 = "&H40C0";
        gStdColWidth = 1800;
        gStdRowHeight = 820;
        gNbDays = 7; // the weekly view: its two "Set" buttons
        gFirstDayCol = 1;
        gFirstDate = rt::DateTime::FromDate(QDate(2024, 6, 9)); // a Sunday
        gHiddenDays = "7";                                      // Saturday off
    }

    // Brings the window to the front with the keyboard focus, where the window manager put it.
    static void Activate(RealInput& input, QWidget& w) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        ASSERT_TRUE(kvtest::WaitUntilPlaced(input, w));
        ASSERT_TRUE(desk::Desktop().Foreground(w.winId()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.isActiveWindow(); }, 10000));
    }
    // A click in the middle of the widget, waited for: a window manager may hold a click on its
    // way (to give the window the focus) while keys pressed after it go straight through.
    static void Click(RealInput& input, QWidget* w, QPoint at = {}) {
        struct Releases : QObject {
            int count = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::MouseButtonRelease) ++count;
                return false;
            }
        } releases;
        w->installEventFilter(&releases);
        input.MoveTo(w->mapToGlobal(at.isNull() ? w->rect().center() : at));
        input.Button(1, true);
        input.Button(1, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return releases.count > 0; }, 5000)) << "the click arrived";
        w->removeEventFilter(&releases);
    }
    static void Press(RealInput& input, const char* keysym, const char* modifier = nullptr) {
        if (modifier) input.Key(modifier, true);
        input.Key(keysym, true);
        input.Key(keysym, false);
        if (modifier) input.Key(modifier, false);
    }
    // Replaces what the box holds as a user does: a click into it, Ctrl+A, then the digits typed
    // or the text pasted (the box lets only digits through the keyboard).
    static void Enter(RealInput& input, QLineEdit* box, const QString& text, bool paste) {
        Click(input, box);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 5000));
        Press(input, "a", "Control_L");
        Press(input, "BackSpace");
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->text().isEmpty(); }, 5000))
            << box->text().toStdString();
        if (paste) {
            QGuiApplication::clipboard()->setText(text);
            Press(input, "v", "Control_L");
        } else {
            for (const QChar c : text)
                Press(input, QByteArray(1, char(c.unicode())).constData());
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->text() == text; }, 5000)) << box->text().toStdString();
    }

    std::vector<int> Widths(const grid::FlexGrid& g) const {
        std::vector<int> w;
        for (int c = 0; c < g.Cols(); ++c)
            w.push_back(g.ColWidth(c));
        return w;
    }
    std::vector<int> Heights(const grid::FlexGrid& g) const {
        std::vector<int> h;
        for (int r = 0; r < g.Rows(); ++r)
            h.push_back(g.RowHeight(r));
        return h;
    }
};

// An empty box, letters pasted in and a size past the largest: the message OK gives, naming the
// box and its range, and no column or row changes, also after Cancel. A size in range is set.
TEST_F(OptionsInputTest, SetRefusesWhatOkRefusesBeforeTheGridChanges) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    ASSERT_TRUE(kvtest::WaitForWindowManager());
    RealInput input;
    ASSERT_TRUE(input.IsOpen());

    auto* grid = new grid::FlexGrid(&window);
    (new QVBoxLayout(&window))->addWidget(grid);
    grid->SetRows(5);
    grid->SetCols(8); // the time column and seven days
    for (int c = 0; c < 8; ++c)
        grid->SetColWidth(c, c == 7 ? 0 : 1800);
    for (int r = 0; r < 5; ++r)
        grid->SetRowHeight(r, r == 0 ? 300 : 820);
    parts.msgSched = grid;
    window.setWindowTitle("Schedule");
    window.resize(700, 300);
    ASSERT_NO_FATAL_FAILURE(Activate(input, window));
    const std::vector<int> widths = Widths(*grid), heights = Heights(*grid);

    frmOptions dlg(main);
    ASSERT_NO_FATAL_FAILURE(Activate(input, dlg));
    QTabBar* tabs = dlg.mstOptions->tabBar();
    Click(input, tabs, tabs->tabRect(2).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.mstOptions->currentIndex() == 2; }, 5000));

    const QString width =
        "Weekly View Cell Sizes, Standard Width: please enter a whole number from 1 to 99999.";
    const QString height =
        "Weekly View Cell Sizes, Standard Height: please enter a whole number from 1 to 99999.";
    struct Case {
        int box;
        const char* text;
        bool paste;
        QString message;
    };
    const Case cases[] = {
        {2, "", false, width},
        {2, "abc", true, width},
        {2, "2147483647", false, width},
        {2, "100000", false, width},
        {3, "", false, height},
        {3, "12ab", true, height},
        {3, "2147483647", false, height},
        {3, "0", false, height},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " \"" + c.text + "\"");
        QLineEdit* box = dlg.txtSize[std::size_t(c.box)];
        ASSERT_NO_FATAL_FAILURE(Enter(input, box, c.text, c.paste));
        const int before = boxes.Count();
        Click(input, dlg.cmdSet[std::size_t(c.box)]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Count() > before; }, 5000)) << "no message";
        QTest::qWait(100); // anything the click still had to do
        ASSERT_EQ(boxes.Count(), before + 1);
        EXPECT_EQ(boxes.Calls().back().prompt, c.message);
        EXPECT_EQ(boxes.Calls().back().buttons, rt::vbExclamation | rt::vbOKOnly);
        EXPECT_EQ(Widths(*grid), widths);
        EXPECT_EQ(Heights(*grid), heights);
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 5000)) << "back in the box";
        EXPECT_TRUE(dlg.isVisible());
    }

    // In range: every day column but the day off takes it at once.
    ASSERT_NO_FATAL_FAILURE(Enter(input, dlg.txtSize[2], "2400", false));
    const int before = boxes.Count();
    Click(input, dlg.cmdSet[2]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(grid->ColWidth(1) - 2400) <= 15; }, 5000));
    for (int c = 1; c < 7; ++c)
        EXPECT_NEAR(grid->ColWidth(c), 2400, 15) << c;
    EXPECT_EQ(grid->ColWidth(7), 0);
    EXPECT_EQ(grid->ColWidth(0), widths[0]);
    EXPECT_EQ(boxes.Count(), before);

    Click(input, dlg.cmdCancel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.isVisible(); }, 5000));
    EXPECT_NEAR(grid->ColWidth(1), 2400, 15) << "Cancel does not take back a size that was set";
    EXPECT_EQ(Heights(*grid), heights);
    EXPECT_EQ(FileBytes(), "<missing>") << "Set writes nothing";
    EXPECT_EQ(gStdColWidth, 1800);
    parts.msgSched = nullptr;
}

} // namespace
