#pragma once
// A small ACT! week in the grid (load fixture), a template of our own with content and a picture,
// a private home and documents folder for the exported files, and the shell watched: what the
// export would open or start is recorded instead, and a test may act when _zorvel is started.
#include "output/ExportFile.h"
#include "output/modExcel.h"
#include "platform/runtime/Shell.h"
#include "platform/sheet/TemplateReader.h"
#include "platform/sheet/XlsxWriter.h"
#include "settings/CRegSettings.h"
#include "tests/schedule/LoadFixture.h"
#include <QDir>
#include <QFile>
#include <functional>

namespace kvtest {

class ExportTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        oldHome_ = qgetenv("HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        home = env.Path("home");
        ASSERT_TRUE(QDir().mkpath(home + "/Documents"));
        ASSERT_TRUE(QDir().mkpath(home + "/.config"));
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
        previousShell_ = rt::SetShellHandler([this](const QString& program, const QStringList& args) {
            launches << (program.endsWith("/_zorvel") ? QStringLiteral("_zorvel")
                                                      : program + " " + args.join(' '));
            if (program.endsWith("/_zorvel") && onProgressStart) onProgressStart();
            if (!program.endsWith("/_zorvel")) opened << args.value(0);
            return true;
        });
        MakeTemplate();
    }
    void TearDown() override {
        QFile::setPermissions(home + "/Documents",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ExportFile::SetStopPointHookForTesting({});
        rt::SetShellHandler(previousShell_);
        rt::SetProgramFolderForTesting({});
        modExcel::gExcelApp.reset();
        modExcel::gExcelBook.reset();
        qputenv("HOME", oldHome_);
        if (oldConfig_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        LoadTest::TearDown();
    }

    // A template with a note in K1, a merged range K2:L2 and a picture of its own at K4.
    void MakeTemplate() {
        sheet::WorkbookData t;
        sheet::SheetData& s = t.sheets.front();
        s.name = "Week";
        sheet::Cell note;
        note.kind = sheet::Cell::Kind::Text;
        note.text = "Prepared for the team";
        note.style.italic = true;
        s.cells[{1, 11}] = note;
        s.merged.push_back({2, 11, 2, 12});
        s.rowHeights[1] = 20;
        QFile logo(BuildProgramFolder() + "/plus.gif");
        ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
        s.pictures.push_back(sheet::Picture{logo.readAll(), "logo", 4, 11, 0, 0, 0, 0});
        templatePath = env.Path("Week.xltx");
        sheet::WriteXlsx(t, templatePath, sheet::FileKind::Template);
    }

    struct Options {
        bool timeCol = true, dateRow = true, backColors = true, foreColors = true, colWidths = true,
             borders = true, extraFields = false;
        std::int32_t row = 1;
        QString col = "A";
    };
    void Export(const Options& o) {
        modExcel::Launch_Excel(seam, templatePath, o.timeCol, o.dateRow, o.backColors, o.foreColors,
                               o.colWidths, o.borders, o.extraFields, o.row, o.col);
    }
    // The file the last export opened, read back.
    sheet::SheetData Produced() {
        if (opened.isEmpty()) {
            ADD_FAILURE() << "no file was opened";
            return {};
        }
        return sheet::ReadWorkbook(opened.back()).sheets.front();
    }
    // Every file in the private home, its subfolders included.
    QStringList FilesInHome() const {
        QStringList out;
        QDir dir(home);
        for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
            out << f;
        QDir docs(home + "/Documents");
        for (const QString& f : docs.entryList(QDir::Files | QDir::Hidden))
            out << "Documents/" + f;
        return out;
    }
    QString Exporting(const QString& name) const {
        return CRegSettings().GetSetting("Exporting", name, "<none>");
    }

    MainWindowSeam seam{main};
    QString home, templatePath;
    QStringList launches, opened;
    std::function<void()> onProgressStart;

private:
    QByteArray oldHome_, oldConfig_;
    rt::ShellHandler previousShell_;
};

} // namespace kvtest
