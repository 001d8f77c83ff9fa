// Draws the first-run dialogs into <dir>: the setup (20660), the choice of
// another program (20656) and its directory (20695), the directory from the
// command line, else the build's.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "dialogs/ImportDialogs.h"
#include "dialogs/ImportSources.h"
#include "dialogs/SetupDlg.h"
#include "foundation/ParamTable.h"
#include "toolkit/GuardedApplication.h"

namespace {

bool Render(FDialog& dialog, const QString& file) {
  bool saved = false;
  QTimer::singleShot(0, [&] {
    QApplication::processEvents();
    saved = dialog.Window() && dialog.Window()->grab().save(file);
    dialog.Destroy(2);
  });
  dialog.RunModal();
  if (!saved) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  GuardedApplication app(argc, argv);
  QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(RENDER_DIR);
  QDir().mkpath(dir);
  // A home of its own: the setup shows what a first start would.
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  ParamTable::Open((home.path() + "/").toLocal8Bit().constData());
  bool ok = true;
  {
    SetupDlg setup(nullptr);
    ok &= Render(setup, dir + "/20660-setup.png");
  }
  {
    AutoInitDlg choice(nullptr, kImportTrumpet, true);
    ok &= Render(choice, dir + "/20656-use-other-program.png");
  }
  for (int program = 0; program < kImportProgramCount; ++program) {
    GetDirDlg where(nullptr, program);
    ok &= Render(where, dir + QString("/20695-get-program-dir-%1.png").arg(program));
  }
  return ok ? 0 : 1;
}
