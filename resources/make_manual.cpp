// make_manual SOURCE.md OUTPUT.pdf: the user's manual, written in Markdown, laid out by Qt's
// text document on A4 pages with page numbers, so that the build needs nothing beyond Qt.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <cstdio>
#include <memory>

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

// The page of a place of a paginated document.
int PageOf(const QTextDocument& doc, qreal y) {
    return int(y / doc.pageSize().height());
}

// A heading must not stand alone at the foot of a page. print() lays a copy of the document out
// on the printer's page within a margin of 2 cm of its own; the same is done here, and a heading
// whose text begins on a later page goes to a new page, with the headings right above it. Once
// more until none is left, since each move shifts what follows.
void KeepHeadingsWithText(QTextDocument& doc, QPagedPaintDevice& device) {
    for (int round = 0; round < doc.blockCount(); ++round) {
        std::unique_ptr<QTextDocument> copy(doc.clone());
        copy->documentLayout()->setPaintDevice(&device);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int marginX = int(2 / 2.54 * screen->logicalDotsPerInchX());
        const int marginY = int(2 / 2.54 * screen->logicalDotsPerInchY());
        QTextFrameFormat frame = copy->rootFrame()->frameFormat();
        frame.setLeftMargin(marginX);
        frame.setRightMargin(marginX);
        frame.setTopMargin(marginY);
        frame.setBottomMargin(marginY);
        copy->rootFrame()->setFrameFormat(frame);
        copy->setPageSize(QSizeF(device.width(), device.height()));
        copy->pageCount(); // lays out the whole document, not only its beginning

        int stranded = -1;
        for (QTextBlock block = copy->begin(); block.isValid() && stranded < 0; block = block.next()) {
            const QTextBlock text = block.next();
            if (block.blockFormat().headingLevel() == 0 || !text.isValid() || !text.layout()->lineCount())
                continue;
            const qreal top = block.layout()->position().y();
            const qreal textTop = text.layout()->position().y() + text.layout()->lineAt(0).y();
            if (PageOf(*copy, top) != PageOf(*copy, textTop)) stranded = block.blockNumber();
        }
        if (stranded < 0) return;
        QTextBlock first = doc.findBlockByNumber(stranded);
        while (first.previous().isValid() && first.previous().blockFormat().headingLevel() > 0)
            first = first.previous();
        QTextBlockFormat breakBefore = first.blockFormat();
        if (breakBefore.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) return; // a page too short
        breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(first).setBlockFormat(breakBefore);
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
        KeepHeadingsWithText(doc, pdf);
        // QTextDocument::print lays the pages out within a margin of its own and numbers them.
        doc.print(&pdf);
    }
    QFile::remove(output);
    if (!QFileInfo(partial).size() || !QFile::rename(partial, output)) return Fail("cannot write " + output);
    return 0;
}
