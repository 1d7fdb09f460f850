#pragma once
// The installed printers and the program's current printer. Where no printer is installed the
// list holds one printer of our own that writes each print as a PDF file.
#include <QString>
#include <QStringList>

namespace printing {

class Printer;

// The name of our PDF printer.
QString PdfPrinterName();
// True when name is our PDF printer and it is listed (no printer is installed).
bool IsPdfPrinter(const QString& name);
// Where the PDF printer writes: the user's documents folder, the home folder when there is none.
QString PdfFolder();

// The installed printers in the system's order; our PDF printer alone where there is none.
QStringList Printers();

// The printer used for output: the system's default printer until another is set.
// Raises error 482 when there is no printer at all.
Printer& CurrentPrinter();
// Makes the printer of that name (one of Printers()) current; raises 482 for any other name
// and keeps the current one.
void SetCurrentPrinter(const QString& name);
// Drops the current printer (an open document is ended first); the next CurrentPrinter() call
// takes the system's default again.
void ForgetCurrentPrinter();

} // namespace printing
