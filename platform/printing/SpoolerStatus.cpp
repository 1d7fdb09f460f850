/*
 * Turns a CUPS destination's state, state reasons and accepting flag into a mask of
 * PRINTER_STATUS_ bits. QueryStatus looks the destination up by name and fills in an outcome. A
 * missing destination or an unreadable state sets an error code instead. The PDF printer is always
 * Found, with status 0.
 */
#include "platform/printing/SpoolerStatus.h"
#include "platform/printing/Printers.h"
#include <cups/cups.h>
#include <memory>

namespace printing {

namespace {

// Strips one severity suffix; a reason without one counts as an error. For example, "toner-low"
// gives TONER_LOW, "toner-low-warning" gives 0, and "offline-report" still gives OFFLINE.
std::uint32_t BitOfReason(QString reason) {
    bool fault = true;
    for (const char* ending : {"-error", "-warning", "-report"})
        if (reason.endsWith(QLatin1String(ending))) {
            reason.chop(int(qstrlen(ending)));
            fault = qstrcmp(ending, "-error") == 0;
            break;
        }
    // These stop the queue whatever severity the printer gives them.
    if (reason == QLatin1String("offline")) return PRINTER_STATUS_OFFLINE;
    if (reason == QLatin1String("paused") || reason == QLatin1String("stopped")) return PRINTER_STATUS_PAUSED;
    // Warnings and reports of any other reason add no bit.
    if (!fault) return 0;
    struct Entry {
        const char* reason;
        std::uint32_t bit;
    };
    static const Entry kReasons[] = {
        {"media-empty", PRINTER_STATUS_PAPER_OUT}, {"media-needed", PRINTER_STATUS_PAPER_OUT},
        {"media-jam", PRINTER_STATUS_PAPER_JAM},   {"toner-empty", PRINTER_STATUS_NO_TONER},
        {"toner-low", PRINTER_STATUS_TONER_LOW},   {"door-open", PRINTER_STATUS_DOOR_OPEN},
        {"cover-open", PRINTER_STATUS_DOOR_OPEN},  {"output-area-full", PRINTER_STATUS_OUTPUT_BIN_FULL},
    };
    // Reasons not in the table, such as "none", add nothing.
    for (const Entry& e : kReasons)
        if (reason == QLatin1String(e.reason)) return e.bit;
    return 0;
}

} // namespace

std::uint32_t StatusFromCups(int printerState, const QStringList& reasons, bool acceptingJobs) {
    std::uint32_t status = 0;
    if (!acceptingJobs) status |= PRINTER_STATUS_NOT_AVAILABLE;
    if (printerState == IPP_PSTATE_PROCESSING) status |= PRINTER_STATUS_PRINTING;
    if (printerState == IPP_PSTATE_STOPPED) status |= PRINTER_STATUS_PAUSED;
    for (const QString& r : reasons)
        status |= BitOfReason(r.trimmed());
    return status;
}

StatusQuery QueryStatus(const QString& name) {
    StatusQuery q;
    if (IsPdfPrinter(name)) {
        q.outcome = StatusQuery::Found;
        return q;
    }
    // The destination is freed on every return path.
    const auto freeDest = [](cups_dest_t* d) { cupsFreeDests(1, d); };
    std::unique_ptr<cups_dest_t, decltype(freeDest)> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr), freeDest);
    if (!dest) {
        const ipp_status_t e = cupsLastError();
        q.outcome = StatusQuery::NoPrinter;
        // A failing scheduler is reported as server unavailable; any other lookup failure counts
        // as an unknown printer name.
        q.error = (e == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || e == IPP_STATUS_ERROR_INTERNAL)
                      ? RPC_S_SERVER_UNAVAILABLE
                      : ERROR_INVALID_PRINTER_NAME;
        return q;
    }
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    bool ok = false;
    // A missing or non-numeric state gives NoStatus.
    const int printerState = state ? QString::fromUtf8(state).toInt(&ok) : 0;
    if (!ok) {
        q.outcome = StatusQuery::NoStatus;
        q.error = ERROR_INVALID_DATA;
        return q;
    }
    const char* reasons = cupsGetOption("printer-state-reasons", dest->num_options, dest->options);
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    q.outcome = StatusQuery::Found;
    q.status = StatusFromCups(printerState, reasons ? QString::fromUtf8(reasons).split(',') : QStringList(),
                              !accepting || qstrcmp(accepting, "false") != 0);
    return q;
}

} // namespace printing
