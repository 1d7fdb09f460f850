/*
 * Turns a printer's spooler status into text, and that text back into a yes or no for queuing.
 * CheckPrinter queries the named printer and passes the status bits to CheckPrinterStatus, which
 * joins the text of each set bit in kTexts order. AcceptsJobs then strips the activity texts from
 * the front of such a text. Both directions use the one table, so its order and exact texts,
 * trailing blanks included, keep them in step.
 */
#include "output/modPrinterStatus.h"
#include "platform/printing/SpoolerStatus.h"
#include "platform/runtime/ErrorBox.h"
#include <QStringList>

namespace modPrinterStatus {

namespace {

using namespace printing;

// One status bit, the text added for it, and whether AcceptsJobs lets it pass.
struct StatusText {
    std::uint32_t bit;
    const char* text;
    bool activity; // work in progress rather than a fault
};

constexpr StatusText kTexts[] = {
    {PRINTER_STATUS_BUSY, "Busy  ", true},
    {PRINTER_STATUS_DOOR_OPEN, "Printer Door Open  ", false},
    {PRINTER_STATUS_ERROR, "Printer Error  ", false},
    {PRINTER_STATUS_INITIALIZING, "Initializing  ", true},
    {PRINTER_STATUS_IO_ACTIVE, "I/O Active  ", true},
    {PRINTER_STATUS_MANUAL_FEED, "Manual Feed  ", false},
    {PRINTER_STATUS_NO_TONER, "No Toner  ", false},
    {PRINTER_STATUS_NOT_AVAILABLE, "Not Available  ", false},
    {PRINTER_STATUS_OFFLINE, "Off Line  ", false},
    {PRINTER_STATUS_OUT_OF_MEMORY, "Out of Memory  ", false},
    {PRINTER_STATUS_OUTPUT_BIN_FULL, "Output Bin Full  ", false},
    {PRINTER_STATUS_PAGE_PUNT, "Page Punt  ", false},
    {PRINTER_STATUS_PAPER_JAM, "Paper Jam  ", false},
    {PRINTER_STATUS_PAPER_OUT, "Paper Out  ", false},
    {PRINTER_STATUS_PAPER_PROBLEM, "Page Problem  ", false},
    {PRINTER_STATUS_PAUSED, "Paused  ", false},
    {PRINTER_STATUS_PENDING_DELETION, "Pending Deletion  ", false},
    {PRINTER_STATUS_PRINTING, "Printing  ", true},
    {PRINTER_STATUS_PROCESSING, "Processing  ", true},
    {PRINTER_STATUS_TONER_LOW, "Toner Low  ", false},
    {PRINTER_STATUS_USER_INTERVENTION, "User Intervention  ", false},
    {PRINTER_STATUS_WAITING, "Waiting  ", true},
    {PRINTER_STATUS_WARMING_UP, "Warming Up  ", true},
};

} // namespace

QString CheckPrinterStatus(std::int32_t Status) {
    // No bit set at all; this is the one text without trailing blanks.
    if (Status == 0) return QStringLiteral("Ready");
    QString result;
    for (const StatusText& t : kTexts)
        if (std::uint32_t(Status) & t.bit) result += QLatin1String(t.text);
    // Reached when every set bit is outside the table. AcceptsJobs refuses this text, since no
    // activity text stands at its front.
    if (result.isEmpty()) result = QStringLiteral("Unknown Status of ") + QString::number(Status);
    return result;
}

QString CheckPrinter(const QString& Name) {
    // Returned only after a reported exception, or for an outcome the switch does not name;
    // AcceptsJobs refuses it too.
    QString result = QStringLiteral("Printer info retrieved");
    try {
        const StatusQuery q = QueryStatus(Name);
        switch (q.outcome) {
        case StatusQuery::NoPrinter:
            return QStringLiteral("Cannot open printer %1, Error: %2").arg(Name).arg(q.error);
        case StatusQuery::NoStatus:
            return QStringLiteral("Couldn't get Printer Status!  Error = %1").arg(q.error);
        case StatusQuery::Found:
            return CheckPrinterStatus(std::int32_t(q.status));
        }
    } catch (...) {
        rt::ReportError({"modPrinterStatus", "Function", "CheckPrinter"}, 10);
    }
    return result;
}

bool AcceptsJobs(const QString& checkText) {
    if (checkText == QLatin1String("Ready")) return true;
    if (checkText.isEmpty()) return false;
    QString rest = checkText;
    // The texts come in the table's order, so each activity text can only stand at the front
    // of what is left.
    for (const StatusText& t : kTexts)
        if (t.activity && rest.startsWith(QLatin1String(t.text))) rest.remove(0, int(qstrlen(t.text)));
    // Example: the I/O active and printing bits give "I/O Active  Printing  ". The loop removes
    // "I/O Active  ", then "Printing  ", leaving "" and so true. Add the paper-out bit and the
    // text begins "Paper Out  ". Nothing is removed, and the answer is false.
    return rest.isEmpty();
}

} // namespace modPrinterStatus
