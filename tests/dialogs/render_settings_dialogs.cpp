// Draws every page of the group properties sheet in both modes, the
// refresh-groups dialog, the window layout dialog and the font dialog into
// <dir>/<id>-<name>.png, the directory from the command line, else the
// build's.
#include <QApplication>
#include <QDir>
#include <QFontDialog>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "dialogs/BrowserLayoutDlg.h"
#include "dialogs/GroupPropsDlg.h"
#include "dialogs/NewsFontDlg.h"
#include "dialogs/RefreshGroupsDlg.h"
#include "foundation/ParamTable.h"
#include "online/TaskMgr.h"
#include "online/TaskMgrHost.h"
#include "toolkit/GuardedApplication.h"
#include "toolkit/PropertyPage.h"
#include "toolkit/PropertyTab.h"

namespace {

QString g_dir;
int g_failures = 0;

// Pending events are handled first, so that the window is painted in its latest state. A failed
// write is counted rather than fatal, and the remaining windows are still drawn; main turns the
// count into the exit status.
bool Save(QWidget* window, const QString& name) {
  QApplication::processEvents();
  const QString file = g_dir + "/" + name + ".png";
  const bool ok = window->grab().save(file);
  if (!ok) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    ++g_failures;
  }
  return ok;
}

// Runs the modal `call`, and `script` once its window is up.
void WhileModal(const std::function<void()>& call, const std::function<void(QWidget*)>& script) {
  // The timer has to be set before call blocks; the shot then comes from the modal loop that call
  // runs. The script must close the window, or call does not return.
  QTimer::singleShot(50, [script] {
    QApplication::processEvents();
    if (QWidget* w = QApplication::activeModalWidget()) script(w);
  });
  call();
}

void RenderSheet(bool defaults) {
  // The sheet is given a local copy, which for the groups mode is first changed by InitForGroups.
  GroupProps record = DefGroupProps::Get();
  if (!defaults) record.InitForGroups();
  GroupPropsDlg sheet(nullptr, record, defaults);
  // In page order: the name at index i goes with page i, so a page added to or moved in the sheet
  // needs the same change here and in the loop's limit of 6.
  const char* names[] = {"markread", "purge", "purgewhen", "retrieve", "posting", "attach"};
  WhileModal([&] { sheet.RunModal(); }, [&](QWidget* window) {
    for (int i = 0; i < 6; ++i) {
      sheet.SelectPage(i);
      QApplication::processEvents();
      Save(window, QString("%1-%2").arg(sheet.CurrentPage()->ResourceId()).arg(names[i]));
    }
    sheet.Command(IDCANCEL);
  });
}

// Lets a TaskMgr exist with no user interface behind it: questions are answered with false and
// texts are dropped.
class NoHost : public TaskMgrHost {
 public:
  bool AskPassword(std::string&, bool&) override { return false; }
  bool ShowTaskError(const std::string&, const std::string&, bool) override { return false; }
  void SetStatusBarText(const std::string&) override {}
  void SetTaskIndicatorText(const std::string&) override {}
  void LogLine(const std::string&) override {}
  void ShowConnectWindow(bool) override {}
};

}  // namespace

int main(int argc, char** argv) {
  GuardedApplication app(argc, argv);
  g_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(RENDER_DIR);
  QDir().mkpath(g_dir);
  const QString home = QDir::tempPath() + "/vorel-render-settings-home";
  QDir().mkpath(home);
  ParamTable::Open(home.toLocal8Bit().constData());

  RenderSheet(true);
  RenderSheet(false);

  // The host is declared first, so it is destroyed after the manager that was given it.
  NoHost host;
  TaskMgr mgr(host);
  RefreshGroupsDlg refresh(nullptr, mgr);
  WhileModal([&] { refresh.RunModal(); }, [&](QWidget* w) {
    Save(w, "20643-refresh-groups");
    refresh.Destroy(IDCANCEL);
  });

  BrowserLayoutDlg layout(nullptr, 1, 3);
  WhileModal([&] { layout.RunModal(); }, [&](QWidget* w) {
    Save(w, "20569-window-layout");
    layout.Destroy(IDCANCEL);
  });

  NewsFontDlg font(nullptr, FontStyle(ParamTable::GetString(kParamArticleFixedFont)), 20677, true);
  WhileModal([&] { font.Execute(); }, [&](QWidget* w) {
    Save(w, "20677-fixed-font");
    // The modal window is reached as a QDialog and rejected, which ends Execute.
    qobject_cast<QDialog*>(w)->reject();
  });
  return g_failures == 0 ? 0 : 1;
}
