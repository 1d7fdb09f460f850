/*
 * Each maker allocates its dialog with new; one static table, built on first call, is what the
 * exported symbol hands the main window.
 */
#include "output/OutputModule.h"
#include "output/frmExport.h"
#include "output/frmPageSetup.h"
#include "output/frmPrint.h"

namespace {
QDialog* NewExport(MainWindowSeam& Main) {
    return new frmExport(Main);
}
QDialog* NewPageSetup() {
    return new frmPageSetup;
}
QDialog* NewPrint(MainWindowSeam& Main) {
    return new frmPrint(Main);
}
} // namespace

const OutputEntries* kvOutputEntries() {
    static const OutputEntries entries{&NewExport, &NewPageSetup, &NewPrint};
    return &entries;
}
