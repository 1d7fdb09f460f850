#pragma once
// Whether a printer is ready, in the spooler's status texts.
#include <QString>
#include <cstdint>

namespace modPrinterStatus {

// "Ready", the status texts of the printer's status, or the text of the failed query.
QString CheckPrinter(const QString& Name);
// "Ready" for 0, else the texts of the set status bits in a fixed order, each ending with two
// blanks, or "Unknown Status of " and the number when no known bit is set.
QString CheckPrinterStatus(std::int32_t Status);
// True when CheckPrinter's text is "Ready" or names only work in progress (printing,
// processing, busy, I/O active, waiting, warming up, initializing): a new job can be queued.
bool AcceptsJobs(const QString& checkText);

} // namespace modPrinterStatus
