// Draws the Page Setup dialog into <dir>/20648-page-setup.png, the
// directory from the command line, else the build's.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

#include "dialogs/PageSetupDlg.h"
#include "foundation/ParamTable.h"
#include "toolkit/GuardedApplication.h"

int main(int argc, char** argv) {
  GuardedApplication app(argc, argv);
  QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(RENDER_DIR);
  QDir().mkpath(dir);
  QString home = QDir::tempPath() + "/vorel-render-home";
  QDir().mkpath(home);
  ParamTable::Open(home.toLocal8Bit().constData());
  PageSetupDlg dialog(nullptr);
  QString file = dir + "/20648-page-setup.png";
  bool saved = false;
  // The shot is queued before RunModal blocks and fires from the dialog's own event loop. Destroy
  // then ends that loop, so RunModal returns and the exit status can be taken from saved.
  QTimer::singleShot(0, [&] {
    QApplication::processEvents();
    // A null window also leaves saved false, so the program exits with 1.
    saved = dialog.Window() && dialog.Window()->grab().save(file);
    dialog.Destroy(2);
  });
  dialog.RunModal();
  if (!saved) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
  return saved ? 0 : 1;
}
