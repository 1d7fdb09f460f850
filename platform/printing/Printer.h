#pragma once
// The printer object: a page in twips (1440 per inch) from the top left of the printable area,
// text printed line by line at a current position, rectangles of a picture copied onto the
// page, and documents handed to the printer one at a time. Output goes to a CUPS queue through
// Qt, or, for our PDF printer, into a new PDF file of the PDF folder per document.
#include "platform/printing/Picture.h"
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QFont;
class QPainter;
class QPrinter;

namespace printing {

struct PrinterFont {
    QString Name = QStringLiteral("Arial");
    double Size = 10; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
};

class Printer {
public:
    // deviceName must be one of Printers(): any other name raises error 482, so that output
    // never goes silently into a file instead of the printer asked for.
    explicit Printer(const QString& deviceName);
    ~Printer(); // an open document is ended and handed over
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    QString DeviceName() const;
    int Orientation() const;              // 1 portrait, 2 landscape
    void SetOrientation(int orientation); // other values raise 380; takes effect at the next page
    int Width() const;                    // the paper in the current orientation, twips
    int Height() const;
    // The printable area's left edge, twips right of the paper's: where CurrentX 0 stands.
    double PrintableLeft() const;

    double CurrentX() const { return currentX_; }
    void SetCurrentX(double twips) { currentX_ = twips; }
    double CurrentY() const { return currentY_; }
    void SetCurrentY(double twips) { currentY_ = twips; }
    const PrinterFont& Font() const { return font_; }
    void SetFont(const PrinterFont& font) { font_ = font; }
    std::int32_t ForeColor() const { return foreColor_; } // BGR
    void SetForeColor(std::int32_t bgr) { foreColor_ = bgr; }
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;

    // Prints text at the current position (its top at CurrentY) and moves to the start of the
    // next line; with no text only moves. The first output opens a document.
    void Print(const QString& text = {});
    // Copies the rectangle (x2, y2, w2, h2) of the picture to (x1, y1), stretched or compressed
    // to w1 by h1; an omitted destination size takes the source size.
    void PaintPicture(const Picture& picture, double x1, double y1, std::optional<double> w1,
                      std::optional<double> h1, double x2, double y2, double w2, double h2);
    // Opens a document when none is open. Raises 482 naming the printer, or for the PDF
    // printer the file and the reason, when it cannot be opened.
    void StartDoc();
    void NewPage(); // starts a new page of the open document
    // Ends the open document and hands it to the printer; nothing when none. Raises 482 with
    // the spooler's reason when the printer does not take the job.
    void EndDoc();

    // The file of the last document ended on the PDF printer ("" for other printers).
    QString LastDocument() const { return lastDocument_; }

private:
    QPainter& Painter(); // opens a document when none is open
    QFont QtFont() const;
    double PxX(double twips) const;
    double PxY(double twips) const;

    QString name_;
    bool pdf_ = false;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    int orientation_ = 1;
    double currentX_ = 0, currentY_ = 0;
    PrinterFont font_;
    std::int32_t foreColor_ = 0;
    QString openDocument_, lastDocument_;
};

} // namespace printing
