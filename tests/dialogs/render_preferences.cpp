// Draws the Preferences sheet once with each page in front, into
// <dir>/20524-preferences-<n>-<page id>.png, the directory from the command
// line, else the build's.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

#include "dialogs/Preferences.h"
#include "foundation/ParamTable.h"
#include "toolkit/GuardedApplication.h"
#include "toolkit/PropertyDialog.h"
#include "toolkit/PropertyPage.h"
#include "toolkit/PropertyTab.h"

int main(int argc, char** argv) {
  GuardedApplication app(argc, argv);
  QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(RENDER_DIR);
  QDir().mkpath(dir);
  QString home = QDir::tempPath() + "/vorel-render-prefs";
  QDir().mkpath(home);
  ParamTable::Open(home.toLocal8Bit().constData());
  ParamTable::SetString(kParamProfileEMailAddress, "reader@example.org");
  ParamTable::SetString(kParamProfileFullName, "A. Reader");
  ParamTable::SetInt(kParamProfileDoAuthorization, 1);

  PreferencesSheet prefs(nullptr);
  TPropertyDialog& sheet = prefs.Sheet();
  int failures = 0;
  // Queued before RunModal blocks, this runs inside the sheet's modal loop and walks the pages in
  // one go; Destroy comes last, because it ends the loop.
  QTimer::singleShot(0, [&] {
    for (int i = 0; i < sheet.PageCount(); ++i) {
      sheet.SelectPage(i);
      // Lets the page just selected be laid out and painted before the window is grabbed.
      QApplication::processEvents();
      TPropertyPage* page = sheet.CurrentPage(i);
      QString file = QString("%1/20524-preferences-%2-%3.png").arg(dir).arg(i + 1).arg(page->ResourceId());
      if (!sheet.Window()->grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        ++failures;
      }
    }
    sheet.Destroy(IDCANCEL);
  });
  int result = sheet.RunModal();
  // The result should be the code given to Destroy above; another one means the sheet ended some
  // other way and fails the run even if all images were written.
  if (result != IDCANCEL) ++failures;
  return failures == 0 ? 0 : 1;
}
