#pragma once
// The export and the printing are a module of the program folder, loaded on their first use, so
// that starting the program does not load the print, spooler and workbook libraries. The main
// window reaches the module's dialogs through this table alone; the module's references to the
// schedule, settings, grid and runtime are the program's own, which the program exports to it.
#include <QtGlobal>

class QDialog;
struct MainWindowSeam;

struct OutputEntries {
    // Each makes its dialog, owned by no window; the caller shows and deletes it.
    QDialog* (*NewExport)(MainWindowSeam& Main);
    QDialog* (*NewPageSetup)();
    QDialog* (*NewPrint)(MainWindowSeam& Main);
};

// The module's file in the program folder, and the one symbol it exports.
inline constexpr char kOutputModuleFile[] = "kalvendo_output.so";
inline constexpr char kOutputEntriesSymbol[] = "kvOutputEntries";
extern "C" Q_DECL_EXPORT const OutputEntries* kvOutputEntries();
