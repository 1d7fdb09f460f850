/*
 * Returns the platform's printer names; a failure is reported and gives an empty list in place of
 * an exception.
 */
#include "output/modEnumPrinters.h"
#include "platform/printing/Printers.h"
#include "platform/runtime/ErrorBox.h"

namespace modEnumPrinters {

QStringList EnumeratePrinters() {
    try {
        return printing::Printers();
    } catch (...) {
        rt::ReportError({"modEnumPrinters", "Function", "EnumeratePrinters"}, 10);
    }
    return {};
}

} // namespace modEnumPrinters
