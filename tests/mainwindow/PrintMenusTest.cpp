// The File menu's "Page Setup..." and "Print..." open their dialogs modally over the window.
#include "mainwindow/frmMain.h"
#include "tests/output/PrintFixture.h"
#include <QAction>
#include <QApplication>
#include <QTimer>

namespace {

class PrintMenusTest : public kvtest::PrintFixture {
protected:
    // Triggers the item and returns the title of the modal dialog it opened (closed unanswered).
    QString ModalTitleOf(QAction* item) {
        QString title;
        bool parented = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                title = modal->windowTitle();
                parented = modal->parentWidget() == main.get();
                modal->close();
            }
        });
        poll.start(20);
        item->trigger();
        EXPECT_TRUE(parented) << "over the main window";
        return title;
    }
    std::unique_ptr<frmMain> main = std::make_unique<frmMain>();
};

TEST_F(PrintMenusTest, PageSetupAndPrintOpenTheirDialogs) {
    EXPECT_EQ(ModalTitleOf(main->mnuPageSetup), "Page Setup");
    EXPECT_EQ(ModalTitleOf(main->mnuPrint), "Print");
}

} // namespace
