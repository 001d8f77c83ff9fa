#pragma once
// The program's one printer and the running of a printout on it: the print
// dialog, then the pages with an abort window.  Printing into a PDF file
// needs no printer.  A PDF file that cannot be written is reported (Qt's
// printer says nothing), and a print run that is aborted or fails leaves no
// PDF file behind.
#include <functional>

class Printout;
class QPrinter;
class QWidget;

// The shared printer, made on first use and deleted with the application.
QPrinter& GetPrinter();

// Print Setup: the shared printer's paper and orientation, kept for the
// next print run.
void RunPrintSetup(QWidget* parent);

// Shows the print dialog for the printer; true when the user chose to print.
// Tests replace it to print into a PDF file without a dialog; an empty
// runner restores Qt's print dialog.
using PrintDialogRunner = std::function<bool(QWidget* parent, QPrinter& printer)>;
void SetPrintDialogRunner(PrintDialogRunner runner);

// Called after each page is drawn, with its number; returning false aborts
// the run as the abort window's Cancel does.
using PrintPageObserver = std::function<bool(int page)>;
void SetPrintPageObserver(PrintPageObserver observer);

// The print dialog, then every page.  True when pages were printed (or there
// were none to print); false when the user cancelled, aborted or the output
// failed.
bool PrintPrintout(Printout& printout, QWidget* parent);
