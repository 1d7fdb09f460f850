#pragma once
// A printer's status as the spooler reports it: the status word of the published spooler flags,
// taken from CUPS's printer-state and printer-state-reasons.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace printing {

enum SpoolerStatusBit : std::uint32_t {
    PRINTER_STATUS_PAUSED = 0x1,
    PRINTER_STATUS_ERROR = 0x2,
    PRINTER_STATUS_PENDING_DELETION = 0x4,
    PRINTER_STATUS_PAPER_JAM = 0x8,
    PRINTER_STATUS_PAPER_OUT = 0x10,
    PRINTER_STATUS_MANUAL_FEED = 0x20,
    PRINTER_STATUS_PAPER_PROBLEM = 0x40,
    PRINTER_STATUS_OFFLINE = 0x80,
    PRINTER_STATUS_IO_ACTIVE = 0x100,
    PRINTER_STATUS_BUSY = 0x200,
    PRINTER_STATUS_PRINTING = 0x400,
    PRINTER_STATUS_OUTPUT_BIN_FULL = 0x800,
    PRINTER_STATUS_NOT_AVAILABLE = 0x1000,
    PRINTER_STATUS_WAITING = 0x2000,
    PRINTER_STATUS_PROCESSING = 0x4000,
    PRINTER_STATUS_INITIALIZING = 0x8000,
    PRINTER_STATUS_WARMING_UP = 0x10000,
    PRINTER_STATUS_TONER_LOW = 0x20000,
    PRINTER_STATUS_NO_TONER = 0x40000,
    PRINTER_STATUS_PAGE_PUNT = 0x80000,
    PRINTER_STATUS_USER_INTERVENTION = 0x100000,
    PRINTER_STATUS_OUT_OF_MEMORY = 0x200000,
    PRINTER_STATUS_DOOR_OPEN = 0x400000,
};

// System error codes of a failed query, as the spooler gives them.
constexpr int ERROR_INVALID_DATA = 13;
constexpr int RPC_S_SERVER_UNAVAILABLE = 1722;
constexpr int ERROR_INVALID_PRINTER_NAME = 1801;

// CUPS printer-state (3 idle, 4 processing, 5 stopped), its reasons and whether it accepts jobs
// as a spooler status word. A reason counts when it is of error severity (no ending, or
// "-error"); "offline", "paused" and "stopped" count whatever their ending. A "-warning" or
// "-report" reason (toner low, media low) is news, not a fault. A queue that rejects jobs is
// not available.
std::uint32_t StatusFromCups(int printerState, const QStringList& reasons, bool acceptingJobs = true);

struct StatusQuery {
    enum Outcome { Found, NoPrinter, NoStatus } outcome = NoPrinter;
    int error = 0;            // system error code when not Found
    std::uint32_t status = 0; // when Found
};

// The status of a printer of Printers() by name; our own PDF printer is always ready.
StatusQuery QueryStatus(const QString& name);

} // namespace printing
