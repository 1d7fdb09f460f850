/*
 * One current printer is kept for the whole process, in a function-local static. It is created on
 * first use from the system default, or from the first listed name when the default is not listed.
 * Setting another printer builds it before replacing the old one, so a failing name keeps the
 * current printer.
 */
#include "platform/printing/Printers.h"
#include "platform/printing/Printer.h"
#include "platform/runtime/DocumentsFolder.h"
#include "platform/runtime/RuntimeError.h"
#include <QPrinterInfo>
#include <memory>

namespace printing {

namespace {

std::unique_ptr<Printer>& Current() {
    static std::unique_ptr<Printer> current;
    return current;
}

} // namespace

QString PdfPrinterName() {
    return QStringLiteral("Kalvendo PDF");
}

bool IsPdfPrinter(const QString& name) {
    return name == PdfPrinterName() && QPrinterInfo::availablePrinterNames().isEmpty();
}

QString PdfFolder() {
    return rt::DocumentsFolder().path;
}

QStringList Printers() {
    QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty()) names << PdfPrinterName();
    return names;
}

Printer& CurrentPrinter() {
    auto& current = Current();
    if (!current) {
        const QStringList names = Printers();
        const QString def = QPrinterInfo::defaultPrinterName();
        // names is never empty, since Printers() adds the PDF printer when none is installed.
        current = std::make_unique<Printer>(names.contains(def) ? def : names.value(0));
    }
    return *current;
}

void SetCurrentPrinter(const QString& name) {
    auto& current = Current();
    // Asking for the current name keeps the existing printer and any open document.
    if (current && current->DeviceName() == name) return;
    auto next = std::make_unique<Printer>(name); // raises before anything changes
    // Replacing destroys the old Printer, whose destructor ends its open document.
    current = std::move(next);
}

void ForgetCurrentPrinter() {
    Current().reset();
}

} // namespace printing
