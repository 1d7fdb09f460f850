#pragma once
// Printing tests: a private settings file, no installed printer (CUPS pointed at a socket that
// does not exist), so that our PDF printer writes into a private documents folder; the PDFs are
// read back with poppler's pdfinfo and pdftotext.
#include "platform/grid/FlexGrid.h"
#include "platform/printing/Printers.h"
#include "settings/Globals.h"
#include "settings/IniLib.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace kvtest {

// Poppler's view of a PDF.
inline QString RunTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(tool);
    return QString::fromUtf8(p.readAllStandardOutput());
}
inline int PdfPages(const QString& file) {
    const QString info = RunTool("pdfinfo", {file});
    const auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
// The text of one page (1-based), or of the whole file.
inline QString PdfText(const QString& file, int page = 0) {
    QStringList args;
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    return RunTool("pdftotext", args << "-layout" << file << "-");
}
struct WordBox {
    double xMin = -1, yMin = -1, xMax = -1, yMax = -1; // points from the page's top left
    bool found() const { return xMin >= 0; }
};
// Where a word stands on a page (its first occurrence), from pdftotext -bbox.
inline WordBox PdfWord(const QString& file, int page, const QString& word) {
    const QString html =
        RunTool("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), file, "-"});
    const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(5) == word)
            return {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                    m.captured(4).toDouble()};
    }
    return {};
}
// The page size in points.
inline QSizeF PdfPageSize(const QString& file) {
    const auto m =
        QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(RunTool("pdfinfo", {file}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// Whether anything is drawn on a page (1-based) below y points from its top, from a rendering
// by poppler's pdftoppm at 72 dpi; -1 when it cannot be rendered.
inline int InkBelow(const QString& file, int page, double y) {
    const QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    const QString p = QString::number(page);
    if (RunTool("pdftoppm", {"-f", p, "-l", p, "-r", "72", "-gray", "-singlefile", file, prefix})
            .startsWith('<'))
        return -1;
    QImage image(prefix + ".pgm");
    if (image.isNull()) return -1;
    image = image.convertToFormat(QImage::Format_Grayscale8);
    for (int row = int(std::ceil(y)); row < image.height(); ++row)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, row)) < 200) return 1;
    return 0;
}

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.Dir().size() > 0);
        docs = env.Path("Documents");
        ASSERT_TRUE(QDir().mkpath(docs));
        ASSERT_TRUE(QDir().mkpath(env.Path("config")));
        ASSERT_TRUE(SetDocumentsFolder(env.Path("config"), docs));
        saved_ = {qgetenv("XDG_CONFIG_HOME"), qgetenv("CUPS_SERVER")};
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(env.Path("config")));
        qputenv("CUPS_SERVER", QFile::encodeName(env.Path("no-cups.sock")));
        previousSettings_ = gSettingsFile;
        gSettingsFile = env.Path("Kalvendo.ini");
        printing::ForgetCurrentPrinter();
    }
    void TearDown() override {
        printing::ForgetCurrentPrinter();
        QFile::setPermissions(docs, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        gSettingsFile = previousSettings_;
        qputenv("XDG_CONFIG_HOME", saved_.first);
        qputenv("CUPS_SERVER", saved_.second);
    }

    // Points the documents folder at one where no file can be made.
    QString MakeDocumentsUnwritable() {
        const QString folder = UnwritableFolder(docs);
        SetDocumentsFolder(env.Path("config"), folder);
        return folder;
    }

    void Set(const QString& key, const QString& value) {
        ASSERT_TRUE(IniLib::WriteKeyValue("Print", key, value));
    }

    // The PDFs written so far, oldest first.
    QStringList Documents() const {
        QStringList files;
        for (const QFileInfo& f :
             QDir(docs).entryInfoList({"*.pdf"}, QDir::Files, QDir::Time | QDir::Reversed))
            files << f.filePath();
        return files;
    }

    // A grid of `rows` rows (row 0 the titles "Day1"...) and `cols` columns; cell texts "rNcM".
    std::unique_ptr<grid::FlexGrid> MakeGrid(int rows, int cols, int rowHeight = 300, int colWidth = 1200) {
        auto g = std::make_unique<grid::FlexGrid>();
        g->resize(400, 300); // a window narrower than the grid: printing must not depend on it
        g->SetRows(rows);
        g->SetCols(cols);
        for (int c = 0; c < cols; ++c) {
            g->SetColWidth(c, colWidth);
            g->SetTextMatrix(0, c, QStringLiteral("Day%1").arg(c));
        }
        for (int r = 0; r < rows; ++r) {
            g->SetRowHeight(r, rowHeight);
            for (int c = 1; c < cols; ++c)
                if (r > 0) g->SetTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
            if (r > 0) g->SetTextMatrix(r, 0, QStringLiteral("t%1").arg(r));
        }
        return g;
    }

    TempEnv env;
    QString docs;

private:
    std::pair<QByteArray, QByteArray> saved_;
    QString previousSettings_;
};

} // namespace kvtest
