// make_manual SOURCE.md OUTPUT.pdf: the user's manual, written in Markdown, laid out by Qt's
// text document on A4 pages with page numbers, so that the build needs nothing beyond Qt.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

namespace {

int Fail(const QString& text) {
    std::fprintf(stderr, "make_manual: %s\n", qPrintable(text));
    return 1;
}

// Markdown headings come out very large; chapter and section titles get sizes of their own.
void StyleHeadings(QTextDocument& doc) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 0) continue;
        QTextCursor cursor(block);
        QTextBlockFormat spacing = block.blockFormat();
        spacing.setTopMargin(level == 1 ? 14 : 8);
        spacing.setBottomMargin(4);
        cursor.setBlockFormat(spacing);
        cursor.select(QTextCursor::BlockUnderCursor);
        QTextCharFormat look;
        look.setProperty(QTextFormat::FontSizeAdjustment, level == 1 ? 2 : 1);
        look.setFontWeight(QFont::Bold);
        look.setForeground(QColor(0x28, 0x44, 0x9c));
        cursor.mergeCharFormat(look);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Runs at build time, where there may be no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) return Fail("usage: make_manual SOURCE.md OUTPUT.pdf");
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) return Fail("cannot read " + source.fileName());
    const QString markdown = QString::fromUtf8(source.readAll());

    const QString output = QString::fromLocal8Bit(argv[2]);
    const QString partial = output + ".part";
    {
        QPdfWriter pdf(partial);
        pdf.setTitle("Kalvendo User's Manual");
        pdf.setCreator("Kalvendo");
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(8, 8, 8, 8),
                                      QPageLayout::Millimeter));

        QTextDocument doc;
        QFont body("DejaVu Sans");
        body.setPointSizeF(10.5);
        doc.setDefaultFont(body);
        doc.setMarkdown(markdown);
        StyleHeadings(doc);
        // QTextDocument::print lays the pages out within a margin of its own and numbers them.
        doc.print(&pdf);
    }
    QFile::remove(output);
    if (!QFileInfo(partial).size() || !QFile::rename(partial, output)) return Fail("cannot write " + output);
    return 0;
}
