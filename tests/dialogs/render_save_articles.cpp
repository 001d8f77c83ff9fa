// Draws the Save Articles As dialog (Qt's file dialog with the dialog's own
// controls and the Help button) into <dir>/20647-save-articles.png, the
// directory from the command line, else the build's.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <cstdio>

#include "dialogs/SaveArticleDlg.h"
#include "foundation/ParamTable.h"
#include "toolkit/GuardedApplication.h"

int main(int argc, char** argv) {
  GuardedApplication app(argc, argv);
  QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(RENDER_DIR);
  QDir().mkpath(dir);
  QString home = QDir::tempPath() + "/vorel-render-home";
  QDir().mkpath(home);
  ParamTable::Open(home.toLocal8Bit().constData());
  ParamTable::SetInt(kParamArticleSaveArticleFields, 1);
  FileDlgData data(0x081C, kTextFileFilter, kParamDirectoriesFiles, std::string());
  SaveArticleDlg dialog(nullptr, data);
  QString file = dir + "/20647-save-articles.png";
  bool saved = false;
  QTimer timer;
  timer.setInterval(50);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* qt = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!qt || !qt->isVisible()) return;
    timer.stop();
    QApplication::processEvents();
    saved = qt->grab().save(file);
    qt->reject();
  });
  timer.start();
  dialog.Execute();
  if (!saved) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
  return saved ? 0 : 1;
}
