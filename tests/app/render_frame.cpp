// Renders the main window to PNG files in <dir> (the command line's, else
// the build's): empty, with the splash, with two workspace children tiled,
// with the Online menu open, and with the outbox and a composition window
// open, each menu that follows them drawn open over the frame.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QTextEdit>
#include <cstdio>

#include "app/NewsReaderApp.h"
#include "app/NewsReaderMDIClient.h"
#include "app/NewsReaderMainWin.h"
#include "app/SelectWindowDlg.h"
#include "app/SplashScreen.h"
#include "app/Unbuilt.h"
#include "database/docview/DocMgr.h"
#include "database/text/TextBuf.h"
#include "foundation/ParamTable.h"
#include "messages/windows/MsgWin.h"
#include "msgformat/MsgFieldTable.h"
#include "msgformat/MsgFields.h"
#include "platform/TickSource.h"
#include "platform/qt/QtTickSource.h"
#include "toolkit/GuardedApplication.h"
#include "toolkit/IdleProcessor.h"

namespace {

QString g_dir;

void Save(QWidget* widget, const char* name) {
  QCoreApplication::processEvents();
  QString path = g_dir + '/' + name + ".png";
  widget->grab().save(path);
  std::printf("%s\n", path.toLocal8Bit().constData());
}

// The frame with one menu of its menu bar drawn open under its title.
void SaveWithMenu(NewsReaderMainWin& frame, const QString& title, const char* name) {
  QCoreApplication::processEvents();
  for (QAction* top : frame.menuBar()->actions()) {
    if (top->text() != title || !top->menu()) continue;
    QMenu* menu = top->menu();
    emit menu->aboutToShow();
    menu->adjustSize();
    QPixmap shot = frame.grab();
    QPainter painter(&shot);
    const QRect item = frame.menuBar()->actionGeometry(top);
    painter.drawPixmap(frame.menuBar()->mapTo(&frame, item.bottomLeft()), menu->grab());
    painter.end();
    QString path = g_dir + '/' + name + ".png";
    shot.save(path);
    std::printf("%s\n", path.toLocal8Bit().constData());
    return;
  }
  std::printf("no menu %s for %s\n", title.toLocal8Bit().constData(), name);
}

}  // namespace

int main(int argc, char** argv) {
  GuardedApplication app(argc, argv);
  g_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(RENDER_DIR);
  QDir().mkpath(g_dir);
  QDir home(g_dir + "/home");
  home.removeRecursively();
  QDir().mkpath(home.path());
  QtTickSource ticks;
  SetTickSource(&ticks);
  ParamTable::Open((home.path() + '/').toLocal8Bit().constData());
  ParamTable::SetInt(kParamTimingSplashTime, 0);
  ParamTable::SetString(kParamServersNewsServer, "news.example");
  SetUnbuiltHook([](const std::string&) {});
  NewsReaderMainWin::SetFirstRunStep([](QWidget*) { return 1; });
  int status = 0;
  {
    DocMgr docs;
    NewsReaderApp reader(docs);
    reader.InitMainWindow();
    NewsReaderMainWin& frame = *reader.MainFrame();
    frame.resize(1000, 700);
    frame.show();
    IdleProcessor::Instance().RunIdleStep();
    Save(&frame, "frame-empty");

    SplashScreen splash;
    Save(&splash, "splash");

    NewsReaderMDIClient& client = *frame.Client();
    for (const char* title : {"Browser - test.alpha", "Out Box"}) {
      auto* text = new QTextEdit;
      text->setPlainText(QStringLiteral("%1\n\nA child window of the workspace.").arg(title));
      QMdiSubWindow* sub = client.AddChild(text);
      sub->setWindowTitle(title);
    }
    client.TileChildren(true);
    SetTaskIndicatorText("Tasks: 10");
    SetStatusBarText("Retrieving headers for test.alpha.  Please wait...");
    Save(&frame, "frame-two-children");
    client.TileChildren(false);
    Save(&frame, "frame-two-children-horizontal");

    // The Online menu with its debug items, drawn beside the frame.
    ParamTable::SetInt(kParamDebuggingEnableMenu, 1);
    QMenu* online = frame.FrameMenus()[2];
    emit online->aboutToShow();
    online->adjustSize();
    Save(online, "menu-online");
    QMenu* window = frame.FrameMenus()[5];
    emit window->aboutToShow();
    online->adjustSize();
    Save(window, "menu-window");
    QMenu* context = BuildContextMenu(20641, &frame);
    context->adjustSize();
    Save(context, "menu-article-list");
    delete context;

    // The outbox and a composition window: their menus come with them, and
    // the Window menu lists every child, captions as typed.
    client.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* browser = new QTextEdit;
    browser->setPlainText(QStringLiteral("A browser stands here."));
    client.AddChild(browser)->setWindowTitle(QStringLiteral("Browser - R&D"));
    client.CmOpenOutbox();
    SaveWithMenu(frame, QStringLiteral("Out&box"), "frame-outbox-menu");
    auto fields = std::make_unique<MsgFields>();
    fields->Set(kFieldSubject, "Q&A for the new group");
    MsgWin::OpenNew(1, std::move(fields), std::make_unique<TextBuf>(64));
    SaveWithMenu(frame, QStringLiteral("&Message"), "frame-message-menu");
    SaveWithMenu(frame, QStringLiteral("&Window"), "frame-window-list");

    // Past nine windows: More Windows and its dialog.
    for (int i = 4; i <= 10; ++i) client.AddChild(new QWidget)->setWindowTitle(QStringLiteral("Browser - alt.test.%1").arg(i));
    SaveWithMenu(frame, QStringLiteral("&Window"), "frame-window-list-more");
    SelectWindowDlg select(&frame, {"Browser - R&D", "Out Box", "Q&A for the new group", "Browser - alt.test.4"}, 2);
    if (select.Create()) {
      Save(select.Window(), "select-window");
      select.Destroy(IDCANCEL);
    }
  }
  SetTickSource(nullptr);
  return status;
}
