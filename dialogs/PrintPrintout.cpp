/*
 * Keeps one shared printer and runs a Printout on it. PrintPrintout names the job, lets the user
 * confirm it through the dialog or its replacement, and hands over to PrintRun, which asks for
 * pages one by one until HasPage says no. Cancelling, a refusing observer or a failed page change
 * all come back as false from PrintPages, and Run then cleans up in one place.
 */
#include "dialogs/PrintPrintout.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <cerrno>
#include <memory>

#include "dialogs/Printout.h"
#include "foundation/MessageBox.h"
#include "foundation/TextHelpers.h"
#include "platform/qt/AnsiText.h"

namespace {

constexpr char kPrintCaption[] = "Print";

// Returns a reference to the pointer, so that GetPrinter and DeletePrinter can set it. It is null
// until the first GetPrinter and again after DeletePrinter.
QPrinter*& PrinterSlot() {
  static QPrinter* printer = nullptr;
  return printer;
}

// Clearing the slot keeps a later GetPrinter from returning the deleted printer; it would make a
// new one and register this routine again.
void DeletePrinter() {
  delete PrinterSlot();
  PrinterSlot() = nullptr;
}

PrintDialogRunner& DialogRunner() {
  static PrintDialogRunner runner;
  return runner;
}

PrintPageObserver& PageObserver() {
  static PrintPageObserver observer;
  return observer;
}

bool RunQtPrintDialog(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  // The number of pages is not known before the last one is drawn.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  return dialog.exec() == QDialog::Accepted;
}

// An empty result means the output is not a PDF file, and the callers use it as that test.
std::string PdfPath(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat ? ToAnsi(printer.outputFileName()) : std::string();
}

void ReportStartFailure(const QPrinter& printer, int error) {
  std::string path = PdfPath(printer);
  if (path.empty()) {
    MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, kPrintCaption, "Unable to print on %s.",
                     ToAnsi(printer.printerName()).c_str());
    return;
  }
  // Making the path may have changed errno, so the value taken right after the failure is put back
  // before the error text is fetched. An error of 0 has no text to fetch and gets a general
  // reason.
  errno = error;
  std::string reason = error ? LastDosErrorText() : std::string("cannot be written");
  MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, kPrintCaption, "Unable to create file %s (%s).", path.c_str(),
                   reason.c_str());
}

// One print run: the pages of a printout on a printer, under an abort window.
class PrintRun {
 public:
  PrintRun(Printout& printout, QPrinter& printer) : printout_(printout), printer_(printer) {}

  bool Run() {
    printout_.SetPrintParams(printer_);
    printout_.BeginDocument();
    // Asked before the painter begins, so an empty printout counts as success without starting a
    // job or creating a file.
    if (!printout_.HasPage(1)) return true;
    // Cleared so that a value found after a failed begin does not stem from an earlier call.
    errno = 0;
    QPainter painter;
    if (!painter.begin(&printer_)) {
      ReportStartFailure(printer_, errno);
      return false;
    }
    bool completed = PrintPages(painter);
    // The order matters: the job is aborted while the painter is still active, end() then finishes
    // with the output, and only after that is the file removed.
    if (!completed) printer_.abort();
    painter.end();
    if (!completed) RemoveOutput();
    return completed;
  }

 private:
  bool PrintPages(QPainter& painter) {
    // The range 0 to 0 makes a busy bar without a percentage, as the number of pages is unknown.
    // Automatic closing and resetting are off, so the window stays up until this function returns.
    QProgressDialog abortWindow(QStringLiteral("Printing..."), QStringLiteral("Cancel"), 0, 0);
    abortWindow.setWindowTitle(QStringLiteral("Printing"));
    abortWindow.setWindowModality(Qt::ApplicationModal);
    abortWindow.setMinimumDuration(0);
    abortWindow.setAutoClose(false);
    abortWindow.setAutoReset(false);
    abortWindow.show();
    for (int page = 1;; ++page) {
      // begin() has already opened the first page, so a new one is asked for only from page 2 on.
      // With two pages the loop draws 1, finds HasPage(2) true, calls newPage, draws 2 and ends
      // when HasPage(3) is false.
      if (page > 1 && !printer_.newPage()) return false;
      abortWindow.setLabelText(QStringLiteral("Printing page %1...").arg(page));
      printout_.PrintPage(page, painter);
      // Lets the label repaint and a click on Cancel arrive, since the loop otherwise never
      // returns to the event loop. The second call below takes in what came while the observer
      // ran.
      QCoreApplication::processEvents();
      const PrintPageObserver& observer = PageObserver();
      if (observer && !observer(page)) return false;
      QCoreApplication::processEvents();
      // Checked before HasPage, so cancelling during the last page still makes the run fail and
      // removes the PDF file.
      if (abortWindow.wasCanceled()) return false;
      if (!printout_.HasPage(page + 1)) return true;
    }
  }

  void RemoveOutput() {
    std::string path = PdfPath(printer_);
    if (!path.empty()) QFile::remove(FromAnsi(path));
  }

  Printout& printout_;
  QPrinter& printer_;
};

}  // namespace

QPrinter& GetPrinter() {
  if (!PrinterSlot()) {
    PrinterSlot() = new QPrinter(QPrinter::HighResolution);
    // The margins are the program's own, measured from the paper's edge.
    PrinterSlot()->setFullPage(true);
    qAddPostRoutine(DeletePrinter);
  }
  return *PrinterSlot();
}

void RunPrintSetup(QWidget* parent) {
  // Qt's page setup dialog refuses a PDF printer, which is all a machine
  // without printers has; the print dialog sets up either kind.
  QPrintDialog dialog(&GetPrinter(), parent);
  dialog.setWindowTitle(QStringLiteral("Print Setup"));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.exec();
}

void SetPrintDialogRunner(PrintDialogRunner runner) { DialogRunner() = std::move(runner); }

void SetPrintPageObserver(PrintPageObserver observer) { PageObserver() = std::move(observer); }

bool PrintPrintout(Printout& printout, QWidget* parent) {
  QPrinter& printer = GetPrinter();
  printer.setDocName(FromAnsi(printout.Title()));
  const PrintDialogRunner& runner = DialogRunner();
  // An empty runner means Qt's own dialog. A refusal ends here, before the printout has been told
  // about the device.
  if (!(runner ? runner(parent, printer) : RunQtPrintDialog(parent, printer))) return false;
  return PrintRun(printout, printer).Run();
}
