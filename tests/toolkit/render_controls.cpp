// Renders each control shot (render/*.cpp) to <dir>/<name>.png (the
// directory from the command line, else the build's).  The window is shown
// and the events delivered before it is grabbed, so that what is drawn is
// what a user would see.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "render/ControlShots.h"
#include "toolkit/GuardedApplication.h"

int main(int argc, char** argv) {
  GuardedApplication app(argc, argv);
  QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(RENDER_DIR);
  QDir().mkpath(dir);
  int failures = 0;
  for (const ControlShot& shot : ControlShots::All()) {
    std::unique_ptr<QWidget> widget = shot.make();
    if (!widget) {
      std::fprintf(stderr, "%s: not made\n", shot.name);
      ++failures;
      continue;
    }
    widget->resize(shot.size);
    widget->show();
    QApplication::processEvents();
    if (shot.act) shot.act(*widget);
    QApplication::processEvents();
    QString file = dir + "/" + shot.name + ".png";
    if (!widget->grab().save(file)) {
      std::fprintf(stderr, "%s: cannot write %s\n", shot.name, qPrintable(file));
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
