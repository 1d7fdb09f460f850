#pragma once
// "Integrate with ACT!": puts Kalvendo on the toolbar and the Tools menu of ACT!'s views through
// ACT!'s auxiliary commands. Each click acts on ACT! at once; ACT! shows the changes after its
// next start, which the dialog offers at "&Close" through the main window's restart.
#include <QDialog>
#include <QIcon>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
struct MainWindowSeam;
namespace act {
class AuxCmds;
}

class frmIntegrate : public QDialog {
    Q_OBJECT
public:
    explicit frmIntegrate(MainWindowSeam& main, QWidget* parent = nullptr);
    ~frmIntegrate() override;

    // ---- Properties set by the opener ----
    QString AppName;
    QIcon IntegrateIcon;
    std::int16_t Language = 0; // 0 English, 1 French, else every text empty
    bool ContactScreen = true;
    bool ContactListScreen = true;
    bool GroupScreen = true;
    bool TaskListScreen = true;
    bool CalendarsScreen = true;
    bool EmailScreen = false;

    // ---- Controls ----
    std::array<QGroupBox*, 2> Frame1{};
    std::array<QCheckBox*, 12> chkScreen{}; // 0-5 toolbar of views 1-6, 6-11 their Tools menu
    std::array<QLabel*, 12> lblScreen{};
    QLabel* lblRestart = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The text table, entries 0 to 16.
    const QString& Text(int entry) const { return texts_.at(entry); }

    // Paths handed to ACT! for the command: the program and its two icons in the program folder.
    static QString ProgramFile();
    static QString IconFile();
    static QString LargeIconFile();

    void Form_Load();
    void chkScreen_Click(int Index);
    void lblScreen_Click(int Index);
    void cmdOK_Click();
    void cmdCancel_Click();
    void Form_Unload();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int r) override;

private:
    void LoadLanguage();
    void LoadEnglishText();
    void LoadFrenchText();
    void CheckCommand();
    void Message();
    void MessAddFailed();
    void ShowError(const char* procedure, int line);
    bool ScreenEnabled(int view) const;
    void ShowActState(int Index);

    MainWindowSeam& main_;
    std::unique_ptr<act::AuxCmds> aux_;
    std::array<QString, 17> texts_;
    bool Changed_ = false;
    std::int32_t LastResult_ = 0;
    // Of this opening: whether some add or remove failed, and whether some succeeded.
    bool AnyFailed_ = false;
    bool AnySucceeded_ = false;
    bool loaded_ = false;
    bool unloaded_ = false;
};
