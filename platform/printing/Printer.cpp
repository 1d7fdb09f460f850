/*
 * Each Printer drives one QPrinter, set up either for a named CUPS queue or, when no printer is
 * installed, for PDF output. The painter, and with it the document, opens lazily through Painter()
 * on the first output; for PDF it first reserves a new file. Print and PaintPicture take positions
 * in twips and convert them to device pixels through the printer's logical DPI. EndDoc closes the
 * painter and checks CUPS's last answer for queue printers, or records the file for PDF. The
 * destructor calls EndDoc and swallows its errors.
 */
#include "platform/printing/Printer.h"
#include "platform/printing/Printers.h"
#include "platform/runtime/DocumentsFolder.h"
#include "platform/runtime/RuntimeError.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cups/cups.h>

namespace printing {

namespace {

constexpr int errPrinter = 482; // "Printer error"
// 1440 twips per inch over 72 points per inch.
constexpr double kTwipsPerPoint = 20.0;

[[noreturn]] void RaisePrinterError(const QString& what) {
    rt::Raise(errPrinter, QStringLiteral("Printer error: %1").arg(what));
}

// A new file of the PDF folder for one document, created here so that no other print can take
// its name: prints never overwrite each other.
QString ReserveDocumentFile() {
    const QDir folder(PdfFolder());
    const QString stem =
        QStringLiteral("Kalvendo print %1").arg(QDateTime::currentDateTime().toString("yyyy-MM-dd hh.mm.ss"));
    // A folder that cannot take the file is said so, whatever the reason.
    if (const QString why = rt::WhyNoNewFile(folder.path()); !why.isEmpty())
        RaisePrinterError(
            QStringLiteral("the file \"%1\" cannot be created: %2").arg(folder.filePath(stem + ".pdf"), why));
    // Tries "stem.pdf", then "stem (2).pdf" and so on up to 9999; NewOnly makes open fail on an
    // existing file, so a name already taken is skipped.
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? stem + ".pdf" : QStringLiteral("%1 (%2).pdf").arg(stem).arg(n);
        QFile f(folder.filePath(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return f.fileName();
        // Open failed, yet no file of that name exists: the cause is not a clash, so trying more
        // names would not help.
        if (!f.exists())
            RaisePrinterError(
                QStringLiteral("the file \"%1\" cannot be created: %2").arg(f.fileName(), f.errorString()));
    }
    RaisePrinterError(QStringLiteral("no free file name in %1").arg(folder.path()));
}

// The high byte is ignored; the low three bytes give red, green and blue.
QColor FromBgr(std::int32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

Printer::Printer(const QString& deviceName) : name_(deviceName) {
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    // PDF mode needs both no installed printer and the PDF name; when printers exist, the PDF name
    // fails the next check like any unknown name.
    pdf_ = installed.isEmpty() && deviceName == PdfPrinterName();
    if (!pdf_ && !installed.contains(deviceName))
        RaisePrinterError(QStringLiteral("no printer named \"%1\"").arg(deviceName));
    // HighResolution makes painter units device pixels at the printer's resolution, which PxX and
    // PxY convert to.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (pdf_) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setCreator(QStringLiteral("Kalvendo"));
        // The printable area of a common printer: the margins of the page layout start there.
        printer_->setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    } else {
        printer_->setPrinterName(deviceName);
        // Qt turns an unknown name into PDF output; the name was checked, but the printer
        // may have gone meanwhile.
        if (printer_->outputFormat() != QPrinter::NativeFormat || printer_->printerName() != deviceName)
            RaisePrinterError(QStringLiteral("printer \"%1\" is not available").arg(deviceName));
    }
    // The painter's origin is the printable area's top left, so CurrentX and CurrentY 0 stand
    // there.
    printer_->setFullPage(false);
    orientation_ = printer_->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

Printer::~Printer() {
    // A destructor must not throw, so a failed hand-over is lost here.
    try {
        EndDoc();
    } catch (...) {
        // nothing more to hand over
    }
}

QString Printer::DeviceName() const {
    return name_;
}

int Printer::Orientation() const {
    return orientation_;
}

void Printer::SetOrientation(int orientation) {
    if (orientation != 1 && orientation != 2) rt::Raise(380, QStringLiteral("Invalid property value"));
    // An unchanged value returns early without touching the page layout.
    if (orientation == orientation_) return;
    if (!printer_->setPageOrientation(orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape))
        RaisePrinterError(QStringLiteral("the orientation cannot be changed"));
    orientation_ = orientation;
}

int Printer::Width() const {
    // Paper size in the current orientation; for example, A4 is 595.28 points wide, giving 11906
    // twips.
    return int(std::lround(printer_->pageLayout().fullRectPoints().width() * kTwipsPerPoint));
}

int Printer::Height() const {
    return int(std::lround(printer_->pageLayout().fullRectPoints().height() * kTwipsPerPoint));
}

double Printer::PrintableLeft() const {
    // For the PDF setup, a 0.25 inch margin is 18 points, giving 360 twips.
    return printer_->pageLayout().paintRectPoints().left() * kTwipsPerPoint;
}

QFont Printer::QtFont() const {
    QFont f(font_.Name);
    // A size of 0 or below becomes 1 point, so the font always has a positive size.
    f.setPointSizeF(font_.Size > 0 ? font_.Size : 1);
    f.setBold(font_.Bold);
    f.setItalic(font_.Italic);
    f.setUnderline(font_.Underline);
    f.setStrikeOut(font_.Strikethrough);
    return f;
}

double Printer::PxX(double twips) const {
    // For example, at 1200 dpi, 720 twips map to 600 pixels.
    return twips * printer_->logicalDpiX() / 1440.0;
}
double Printer::PxY(double twips) const {
    return twips * printer_->logicalDpiY() / 1440.0;
}

double Printer::TextWidth(const QString& text) const {
    const QFontMetricsF fm(QtFont(), printer_.get());
    // Measured with the printer as device, so widths match what is printed, then turned back into
    // twips.
    return fm.horizontalAdvance(text) * 1440.0 / printer_->logicalDpiX();
}

// The text is ignored: the result is the height of one line of the font, so Print advances the
// same amount even for empty text.
double Printer::TextHeight(const QString&) const {
    const QFontMetricsF fm(QtFont(), printer_.get());
    return fm.height() * 1440.0 / printer_->logicalDpiY();
}

QPainter& Printer::Painter() {
    if (painter_) return *painter_;
    if (pdf_) {
        // The output file is set before begin(), because begin() opens the output.
        openDocument_ = ReserveDocumentFile();
        printer_->setOutputFileName(openDocument_);
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get())) {
        // The reserved file is removed, so a failed start leaves no empty file behind.
        if (pdf_) QFile::remove(openDocument_);
        openDocument_.clear();
        RaisePrinterError(QStringLiteral("cannot start printing on \"%1\"").arg(name_));
    }
    painter_ = std::move(painter);
    return *painter_;
}

void Printer::Print(const QString& text) {
    // Measured before drawing, so an empty Print moves down one line without opening a document.
    const double height = TextHeight(text);
    if (!text.isEmpty()) {
        QPainter& p = Painter();
        p.setFont(QtFont());
        p.setPen(FromBgr(foreColor_));
        const QFontMetricsF fm(p.font(), printer_.get());
        // drawText takes the baseline; adding the ascent puts the text's top at CurrentY.
        p.drawText(QPointF(PxX(currentX_), PxY(currentY_) + fm.ascent()), text);
    }
    currentX_ = 0;
    currentY_ += height;
}

void Printer::PaintPicture(const Picture& picture, double x1, double y1, std::optional<double> w1,
                           std::optional<double> h1, double x2, double y2, double w2, double h2) {
    // A picture with no draw function raises an invalid call.
    if (!picture.draw) rt::Raise(rt::errInvalidCall);
    // An omitted destination size takes the source size: with w2 = 1440 at 600 dpi, the target is
    // 600 pixels wide. The source stays in twips for the picture's own drawing.
    const QRectF target(PxX(x1), PxY(y1), PxX(w1.value_or(w2)), PxY(h1.value_or(h2)));
    picture.draw(Painter(), target, QRectF(x2, y2, w2, h2));
}

void Printer::StartDoc() {
    Painter();
}

void Printer::NewPage() {
    // With no document open, only the position resets.
    if (painter_ && !printer_->newPage()) RaisePrinterError(QStringLiteral("cannot start a new page"));
    currentX_ = currentY_ = 0;
}

void Printer::EndDoc() {
    currentX_ = currentY_ = 0;
    if (!painter_) return;
    if (!pdf_) {
        // Qt hands the job to CUPS inside end() and keeps no answer; CUPS keeps the last one
        // per thread, so a request of ours first makes sure the answer read below is the job's.
        cupsFreeDests(1, cupsGetNamedDest(CUPS_HTTP_DEFAULT, name_.toUtf8().constData(), nullptr));
    }
    // The painter and file name are dropped before any raise, so a failed document does not stay
    // open and the next output opens a new one.
    const bool ended = painter_->end();
    painter_.reset();
    const QString file = std::exchange(openDocument_, {});
    if (!ended) RaisePrinterError(QStringLiteral("the document could not be handed to \"%1\"").arg(name_));
    // IPP statuses below this value count as success.
    if (!pdf_ && cupsLastError() >= IPP_STATUS_REDIRECTION_OTHER_SITE)
        RaisePrinterError(QStringLiteral("\"%1\" did not take the print job: %2")
                              .arg(name_, QString::fromUtf8(cupsLastErrorString())));
    // Updated only for PDF and only once end() succeeded; otherwise the previous name stays.
    if (pdf_) lastDocument_ = file;
}

} // namespace printing
