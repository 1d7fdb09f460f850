// The File menu's "Page Setup..." and "Print..." open their dialogs modally, owned by no window, as
// every other dialog of the window is.
#include "mainwindow/LoadedOutput.h"
#include "mainwindow/frmMain.h"
#include "tests/output/PrintFixture.h"
#include <QAction>
#include <QApplication>
#include <QTimer>

namespace {

class PrintMenusTest : public kvtest::PrintFixture {
protected:
    PrintMenusTest() { UseLinkedOutput(kvOutputEntries()); }
    ~PrintMenusTest() override { UseLinkedOutput(nullptr); }
    // Triggers the item and returns the title of the modal dialog it opened (closed unanswered).
    QString ModalTitleOf(QAction* item) {
        QString title;
        bool ownerless = false, modal = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                title = dialog->windowTitle();
                ownerless = dialog->parentWidget() == nullptr;
                modal = dialog->isModal();
                dialog->close();
            }
        });
        poll.start(20);
        item->trigger();
        EXPECT_TRUE(ownerless) << "owned by no window";
        EXPECT_TRUE(modal);
        return title;
    }
    std::unique_ptr<frmMain> main = std::make_unique<frmMain>();
};

TEST_F(PrintMenusTest, PageSetupAndPrintOpenTheirDialogs) {
    EXPECT_EQ(ModalTitleOf(main->mnuPageSetup), "Page Setup");
    EXPECT_EQ(ModalTitleOf(main->mnuPrint), "Print");
}

} // namespace
