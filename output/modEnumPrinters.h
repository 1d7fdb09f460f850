#pragma once
#include <QStringList>

namespace modEnumPrinters {

// The names of the local and connected printers, in the system's order; none after a failure.
QStringList EnumeratePrinters();

} // namespace modEnumPrinters
