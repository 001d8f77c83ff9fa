/*
 * Builds the frame around the workspace, with its menus, tool bar and status bar, and keeps them
 * in step with the active child and the settings. Start prepares everything behind a splash with
 * the frame disabled, and CM_SPLASH_DONE later shows it and runs the first-run step. Menus are
 * adjusted each time they are about to open, while an activated child decides which extra menus
 * stand in the bar. Closing by any route passes through closeEvent to the application, which calls
 * back into CanClose here.
 */
#include "app/NewsReaderMainWin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>

#include "app/CloseQuery.h"
#include "app/NewsReaderApp.h"
#include "app/NewsReaderMDIClient.h"
#include "app/SplashScreen.h"
#include "app/Unbuilt.h"
#include "database/articles/GroupProps.h"
#include "dialogs/PrintPrintout.h"
#include "dialogs/SetupDlg.h"
#include "foundation/IntlSettings.h"
#include "foundation/Memory.h"
#include "foundation/SetN.h"
#include "foundation/TimeZone.h"
#include "foundation/WindowPlacement.h"
#include "online/DesktopAttachmentHost.h"
#include "online/TaskMgr.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/CommandAction.h"
#include "toolkit/CommandHint.h"
#include "toolkit/MenuDescription.h"
#include "toolkit/MergedMenu.h"
#include "toolkit/ProgramPicture.h"
#include "toolkit/SafeCall.h"
#include "toolkit/StyleFont.h"
#include "toolkit/TTipControlBar.h"
#include "toolkit/TTipStatusBar.h"
#include "toolkit/WindowEvents.h"
#include "toolkit/WindowTitle.h"

namespace {

// PrepareMenu recognises a menu by the command of its first item, so these must match the first
// entries of the menu descriptions. A menu that begins with another command opens without its
// additions.
constexpr int kOnlineMenuFirst = 4156;
constexpr int kPostMenuFirst = 4125;
constexpr int kWindowMenuFirst = CM_CASCADE_CHILDREN;
// Longer captions (a subject of a few hundred characters) are cut so that
// the Window menu stays on the screen.
constexpr int kWindowItemCaptionMax = 64;
constexpr const char* kWindowItemHint = "Activates this window";
constexpr const char* kMoreWindowsHint = "Lists every open window";
constexpr int kDebugLog = 4431;
constexpr int kDebugLogOptions = 4432;
constexpr int kBugReport = 4393;
// The Debugging/ShowBuild value that offers the bug report.
constexpr int kBugReportBuild = 2;
constexpr unsigned kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3;
constexpr unsigned kRestoreToMaximized = 2, kSetMinPosition = 1;

// "&1 caption": the caption as typed, its '&' doubled so that it neither
// underlines nor takes a mnemonic, and a tab (the key column) as a space.
QString WindowItemText(int number, QString caption) {
  caption.replace(QLatin1Char('\t'), QLatin1Char(' '));
  // Cutting comes before the doubling of '&', so a pair is never split. A caption of 100
  // characters keeps 61 and gets three dots.
  if (caption.size() > kWindowItemCaptionMax) caption = caption.left(kWindowItemCaptionMax - 3) + QStringLiteral("...");
  caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
  // The caption is inserted last, so a '%1' typed in it is left alone.
  return QStringLiteral("&%1 %2").arg(number).arg(caption);
}

// What the workspace answers for one of its commands, check mark included.
void AskClient(NewsReaderMDIClient* client, CommandEnabler& ce) {
  // The query starts at the workspace and fills an enabler of its own, whose result is copied
  // over. The check is copied only if a handler set one, because setting it to false would still
  // give the item a box.
  CommandEnabler answer = CommandChain::Query(ce.Id(), client);
  ce.Enable(answer.IsEnabled());
  if (answer.Check()) ce.SetCheck(*answer.Check());
}

NewsReaderMainWin::FirstRunStep& FirstRun() {
  static NewsReaderMainWin::FirstRunStep step;
  return step;
}

// The setup dialog, shown while no news server is named.
int DefaultFirstRun(QWidget* window) { return RunFirstTimeSetup(window); }

// The item is refreshed at once because it is added while its menu is being made ready to open.
CommandAction* AddCommand(QMenu* menu, int id, const char* text) {
  auto* action = new CommandAction(id, text, menu);
  menu->addAction(action);
  action->Refresh();
  return action;
}

}  // namespace

// The entries are command ids in display order, and 0 stands for a separator.
const std::vector<int>& ToolBarLayout() {
  static const std::vector<int> layout{4156, 4132, 0,    4356, 4394, 0,    4125, 4126, 4328, 4127,
                                       0,    4314, 4300, 0,    4122, 4422, 4311, 0,    4263, 0,
                                       24351, 24353, 0,   4124, 4341, 4343, 4342, 0,    4426, 0,
                                       4332, 4396};
  return layout;
}

QString FrameCaption() {
  return ParamTable::GetInt(kParamDebuggingShowBuild) ? QStringLiteral("Marivel 1.0.82")
                                                      : QStringLiteral("Marivel");
}

void NewsReaderMainWin::SetFirstRunStep(FirstRunStep step) { FirstRun() = std::move(step); }

NewsReaderMainWin::NewsReaderMainWin(NewsReaderApp& app) : app_(app) {
  setObjectName(QStringLiteral("mainFrame"));
  setWindowTitle(FrameCaption());
  setWindowIcon(ProgramPicture::Icon(kFrameIconId));
  client_ = new NewsReaderMDIClient(this);
  setCentralWidget(client_);
  // The tool bar comes before the status bar, which is given a pointer to it.
  BuildMenus();
  BuildToolBar();
  BuildStatusBar();
  LoadAcceleratorTable(kFrameAcceleratorsId, Accelerators());
  RegisterCommands();
  connect(client_, &QMdiArea::subWindowActivated, this,
          Guarded([this](QMdiSubWindow* sub) { ChildActivated(sub); }));
  // At the end of the session the program closes quietly; if something refuses, the session
  // manager is asked to cancel.
  connect(qApp, &QGuiApplication::commitDataRequest, this, Guarded([](QSessionManager& manager) {
            if (!CanCloseQuietly()) manager.cancel();
          }));
  // Installed only now because a settings change reaches the tool bar and the status bar, which
  // must exist by then.
  ParamTable::SetChangedSink(this);
  SetBrowserMenuHost(this);
}

NewsReaderMainWin::~NewsReaderMainWin() {
  // The workspace's children go with it; their going merges nothing here.
  disconnect(client_, nullptr, this, nullptr);
  ParamTable::SetChangedSink(nullptr);
  // Another object may have become the host since, and it must then stay installed.
  if (GetBrowserMenuHost() == this) SetBrowserMenuHost(nullptr);
  // The start-up splash has no parent to delete it. The pointer is null if it has already gone.
  delete splash_.data();
}

void NewsReaderMainWin::BuildMenus() {
  // The order of this list counts: MergeChildMenu places a child's menus before the third entry.
  frameMenus_ = MenuDescription::Load(kFrameMenuId).AddTo(menuBar());
  for (QMenu* menu : frameMenus_)
    connect(menu, &QMenu::aboutToShow, this, Guarded([this, menu] { PrepareMenu(menu); }));
}

void NewsReaderMainWin::BuildToolBar() {
  toolBar_ = new TTipControlBar(this);
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setMovable(false);
  QFont font = toolBar_->font();
  font.setPointSize(10);
  toolBar_->setFont(font);
  for (int id : ToolBarLayout()) {
    if (id == 0) {
      toolBar_->addSeparator();
      continue;
    }
    auto* action = new CommandAction(id, CommandHint::Of(id).tip, toolBar_);
    // The buttons stay grey until the first enabling pass, so none can be clicked before its
    // command's state is known.
    action->setEnabled(false);  // until command enabling runs
    toolBar_->addAction(action);
  }
  BindToolBarCommands(toolBar_);
  addToolBar(Qt::TopToolBarArea, toolBar_);
  toolBar_->setVisible(ParamTable::GetInt(kParamViewShowToolBar) != 0);
}

void NewsReaderMainWin::BuildStatusBar() {
  statusBar_ = new TTipStatusBar(toolBar_, this);
  statusBar_->setObjectName(QStringLiteral("statusBar"));
  statusBar_->setFont(FontFromStyle(FontStyle(ParamTable::GetString(kParamViewStatusBarFont))));
  indicator_ = new QLabel(QStringLiteral("Offline"), statusBar_);
  indicator_->setObjectName(QStringLiteral("taskIndicator"));
  indicator_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  indicator_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Wide enough for the longest text the task manager gives it.
  QFontMetrics metrics(indicator_->font());
  const int margin = 2 * indicator_->frameWidth() + metrics.averageCharWidth() + 4;
  // A fixed minimum keeps the indicator from changing width as the text moves between offline and
  // a task count.
  indicator_->setMinimumWidth(
      std::max({metrics.horizontalAdvance(QStringLiteral("Tasks: 10")), metrics.horizontalAdvance(QStringLiteral("Tasks: 999")),
                metrics.horizontalAdvance(QStringLiteral("Offline"))}) + margin);
  statusBar_->addPermanentWidget(indicator_);
  // Made only if the setting is on when the frame is built; IdleAction fills it if it is there.
  if (ParamTable::GetInt(kParamDebuggingShowMemUsage)) {
    memory_ = new QLabel(statusBar_);
    memory_->setObjectName(QStringLiteral("memoryGadget"));
    memory_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    memory_->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("0000000")) + margin);
    statusBar_->addPermanentWidget(memory_);
  }
  setStatusBar(statusBar_);
  statusBar_->setVisible(ParamTable::GetInt(kParamViewShowStatusBar) != 0);
}

void NewsReaderMainWin::RegisterCommands() {
  Commands().On(CM_SPLASH_DONE, [this](int) { CmSplashDone(); });
  Commands().On(CM_ABOUT, [this](int) { CmAbout(); });
  Commands().On(CM_PRINT_SETUP, [this](int) { RunPrintSetup(this); });
  // Closing the window rather than quitting directly sends the command through the same questions
  // as the close box.
  Commands().On(CM_EXIT, [this](int) { close(); });
  // The workspace's commands answer from the frame too, when the focus is
  // on no child (the client is inside the frame, not on its chain).
  auto toClient = [this](int command) { CommandChain::Execute(command, client_); };
  auto askClient = [this](CommandEnabler& ce) { AskClient(client_, ce); };
  for (int id : {CM_OPEN_BROWSER, CM_OPEN_OUTBOX, CM_OPEN_LOG, CM_CLOSE_ACTIVE_CHILD, CM_CASCADE_CHILDREN,
                 CM_TILE_CHILDREN_VERT, CM_TILE_CHILDREN_HORIZ, CM_ARRANGE_ICONS, CM_CLOSE_CHILDREN})
    Commands().On(id, toClient, askClient);
  // One range covers the nine numbered windows and the dialog command, whose id follows directly
  // after them.
  Commands().OnRange(CM_FIRST_CHILD, CM_MORE_WINDOWS, toClient, askClient);
  // Only the setting changes here; the Online menu gains or loses its debug items the next time it
  // opens.
  Commands().On(CM_TOGGLE_DEBUG_MENU, [](int) {
    ParamTable::SetInt(kParamDebuggingEnableMenu, ParamTable::GetInt(kParamDebuggingEnableMenu) ? 0 : 1);
  });
}

// The frame is not shown here. It gets its geometry before the first browser opens inside it, and
// it stays disabled until CmSplashDone enables it again.
void NewsReaderMainWin::Start() {
  splash_ = new SplashScreen();
  splash_->setFocus();
  splash_->repaint();
  setEnabled(false);
  ApplyPlacement();
  client_->CmOpenBrowser();
}

void NewsReaderMainWin::ApplyPlacement() {
  WindowPlacement p;
  // With nothing stored, the frame starts maximised over a centred normal size: a screen of 1400
  // by 800 gives 100 to 1300 across and 100 to 700 down.
  if (!ParamTable::GetPlacement(kParamViewMainWindowPosition, p)) {
    QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    p.showCmd = kShowMaximized;
    p.flags = kRestoreToMaximized;
    p.minX = p.minY = -1;
    p.maxX = p.maxY = -4;
    p.left = screen.width() / 14;
    p.right = screen.width() - screen.width() / 14;
    p.top = screen.height() / 8;
    p.bottom = screen.height() - screen.height() / 8;
  }
  p.flags &= ~kSetMinPosition;
  // Only remembered at this point; CmSplashDone applies it just before the frame is shown.
  startShow_ = p.showCmd == kShowMaximized ? Qt::WindowMaximized
               : p.showCmd == kShowMinimized ? Qt::WindowMinimized
                                             : Qt::WindowNoState;
  // The stored right and bottom lie one past the last pixel, while QRect's corners are inclusive.
  // StorePlacement adds the 1 back, so the size does not shrink from run to run.
  setGeometry(QRect(QPoint(p.left, p.top), QPoint(p.right - 1, p.bottom - 1)));
}

void NewsReaderMainWin::StorePlacement() {
  WindowPlacement p;
  // For a maximised frame this is the size it would return to, so the next start can restore both
  // the state and the normal size.
  QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  p.showCmd = isMaximized() ? kShowMaximized : isMinimized() ? kShowMinimized : kShowNormal;
  p.flags = isMaximized() ? kRestoreToMaximized : 0;
  p.minX = p.minY = -1;
  p.maxX = p.maxY = -4;
  p.left = normal.left();
  p.top = normal.top();
  p.right = normal.right() + 1;
  p.bottom = normal.bottom() + 1;
  ParamTable::SetPlacement(kParamViewMainWindowPosition, p);
}

// Serves both uses of the splash. After the about box, enabling the frame is all there is to do;
// after start-up, the frame is also shown for the first time.
void NewsReaderMainWin::CmSplashDone() {
  setEnabled(true);
  if (splash_) {
    bool about = splash_->AboutMode();
    // The delete empties the guarded pointer, so a repeated command takes the branch below and
    // finds the start already made.
    delete splash_.data();
    if (about) return;
  } else if (started_) {
    // Several keys or a key and a tick: the first one has done the work.
    return;
  }
  started_ = true;
  setWindowState(startShow_);
  show();
  activateWindow();
  RunFirstRunStep();
}

void NewsReaderMainWin::RunFirstRunStep() {
  // A step installed from outside replaces the setup dialog. The answer 0 closes the program, 2
  // asks the task manager for new groups, and any other value simply goes on.
  int result = FirstRun() ? FirstRun()(this) : DefaultFirstRun(this);
  if (result == 0)
    close();
  else if (result == 2)
    app_.Tasks().GetNewGroups(true, 0);
}

void NewsReaderMainWin::CmAbout() {
  // One splash at a time. The frame stays disabled under it until CmSplashDone.
  if (splash_) return;
  setEnabled(false);
  splash_ = new SplashScreen(this);
  splash_->setFocus();
}

int NewsReaderMainWin::FindMenuItem(const QMenu* menu, int id) {
  const QList<QAction*> actions = menu->actions();
  for (int i = 0; i < actions.size(); ++i)
    if (CommandIdOf(actions[i]) == id) return i;
  return -1;
}

void NewsReaderMainWin::PrepareMenu(QMenu* menu) {
  const QList<QAction*> actions = menu->actions();
  if (actions.isEmpty()) return;
  const int first = CommandIdOf(actions.first());
  if (first == kOnlineMenuFirst) {
    const int at = FindMenuItem(menu, kDebugLog);
    // The test for the item makes this repeatable: opening the menu again does not add the pair
    // twice.
    if (ParamTable::GetInt(kParamDebuggingEnableMenu) && at < 0) {
      menu->addSeparator();
      AddCommand(menu, kDebugLog, "&Debug Log to VOREL.LOG");
      AddCommand(menu, kDebugLogOptions, "D&ebug Log Options...");
    } else if (!ParamTable::GetInt(kParamDebuggingEnableMenu) && at > 0) {
      // Removes the second item, the first and the separator before them, from the highest index
      // down so that the remaining indices stay valid. With the log item at 6, the order is 7, 6,
      // 5.
      for (int i = at + 1; i >= at - 1; --i) delete menu->actions().at(i);
    }
  } else if (first == kWindowMenuFirst) {
    UpdateWindowList(menu);
  } else if (first == kPostMenuFirst && ParamTable::GetInt(kParamDebuggingShowBuild) == kBugReportBuild &&
             FindMenuItem(menu, kBugReport) < 0) {
    menu->addSeparator();
    AddCommand(menu, kBugReport, "&Bug Report");
  }
}

void NewsReaderMainWin::UpdateWindowList(QMenu* menu) {
  // The arrangement items stay; the list after them is made anew each time.
  const int last = FindMenuItem(menu, CM_CLOSE_CHILDREN);
  // A menu without the close command has no known end to its fixed part, so it is left as it is.
  if (last < 0) return;
  const QList<QAction*> actions = menu->actions();
  for (int i = static_cast<int>(actions.size()) - 1; i > last; --i) delete actions[i];
  const QList<QMdiSubWindow*> children = client_->ListedChildren();
  if (children.isEmpty()) return;
  menu->addSeparator();
  const int listed = std::min<int>(static_cast<int>(children.size()), CM_LAST_CHILD - CM_FIRST_CHILD + 1);
  for (int i = 0; i < listed; ++i) {
    // The id must match the position in ListedChildren, which the workspace reads again when the
    // command arrives: the item numbered 3 sends 0xFF02.
    auto* item = new CommandAction(CM_FIRST_CHILD + i, std::string(), kWindowItemHint, menu);
    item->setText(WindowItemText(i + 1, ShownWindowTitle(children[i]->windowTitle())));
    menu->addAction(item);
    item->Refresh();
  }
  if (children.size() > listed) {
    auto* more = new CommandAction(CM_MORE_WINDOWS, "&More Windows...", kMoreWindowsHint, menu);
    menu->addAction(more);
    more->Refresh();
  }
}

void NewsReaderMainWin::MergeChildMenu(int menuId) {
  // Switching between two children with the same menu leaves the bar untouched.
  if (menuId == mergedId_) return;
  // The menus are the frame's children: this runs also while the frame
  // hides them one by one on closing (the workspace gives up its active
  // window then), so they go only once that walk is over.
  for (QMenu* menu : merged_) {
    menuBar()->removeAction(menu->menuAction());
    menu->deleteLater();
  }
  merged_.clear();
  mergedId_ = 0;
  if (menuId == 0) return;
  // The menus are first built on a temporary bar and then moved to the frame. Each is given its
  // new parent before the temporary bar is destroyed at the end of the method, as it would
  // otherwise be deleted with it.
  QMenuBar scratch;
  std::vector<QMenu*> menus = MenuDescription::Load(menuId).AddTo(&scratch);
  // Before the frame's Online menu (the third).
  QAction* before = frameMenus_.size() > 2 ? frameMenus_[2]->menuAction() : nullptr;
  for (QMenu* menu : menus) {
    // The flags are passed along because a plain change of parent would reset them and the menu
    // would no longer be a popup.
    menu->setParent(this, menu->windowFlags());
    scratch.removeAction(menu->menuAction());
    // Inserting each one before the same action keeps their order; a null action appends them.
    menuBar()->insertMenu(before, menu);
    connect(menu, &QMenu::aboutToShow, this, Guarded([this, menu] { PrepareMenu(menu); }));
    merged_.push_back(menu);
  }
  mergedId_ = menuId;
}

void NewsReaderMainWin::MergeBrowserMenu(QMdiSubWindow* browser, int menuId) {
  // The mark is set as well as the menu merged, so that ChildActivated finds it whenever this
  // browser becomes active again.
  SetMergedMenuId(browser, menuId);
  MergeChildMenu(menuId);
}

void NewsReaderMainWin::ChildActivated(QMdiSubWindow* sub) {
  // A browser marks its sub-window; the other children mark their widget.
  int id = MergedMenuIdOf(sub);
  if (sub && !id) id = MergedMenuIdOf(sub->widget());
  // A window losing the activation to none keeps nothing merged.
  MergeChildMenu(id);
}

// The first child that refuses ends the search. The placement is stored only when all agree, and
// no child has been closed by then.
bool NewsReaderMainWin::CanClose() {
  for (QMdiSubWindow* sub : client_->subWindowList()) {
    // Each child answers as it would to its own close box, without closing.
    // A browser is the sub-window itself; other children are its widget.
    auto* child = dynamic_cast<CloseQuery*>(sub);
    if (!child) child = dynamic_cast<CloseQuery*>(sub->widget());
    if (child && !child->CanClose()) return false;
  }
  StorePlacement();
  return true;
}

bool NewsReaderMainWin::IdleAction() {
  if (memory_) memory_->setText(QString::number(LiveAllocationCount()));
  // The counter alone never asks for another idle step.
  return false;
}

void NewsReaderMainWin::SetStatusText(const std::string& text) {
  statusBar_->showMessage(FromAnsi(text));
  // Painted at once, so the text appears even while the caller keeps working without returning to
  // the event loop.
  statusBar_->repaint();
}

void NewsReaderMainWin::SetIndicatorText(const std::string& text) {
  indicator_->setText(FromAnsi(text));
  statusBar_->repaint();
}

bool NewsReaderMainWin::ShowBar(QWidget* bar, int setting, const SetN& changed) {
  if (!changed.Contains(setting)) return false;
  bar->setVisible(ParamTable::GetInt(setting) != 0);
  return true;
}

// The time zone, the task manager and the group defaults take over the new settings before the
// child windows are told, so a window that redraws on the notice works with current values.
void NewsReaderMainWin::OnSettingsChanged(const SetN& changed) {
  if (changed.Contains(kParamTimeZoneMinutesFromGMT) || changed.Contains(kParamTimeZoneObserveDST))
    AbsDateStatics::Reload();
  app_.Tasks().OnSettingsChanged(changed);
  DefGroupProps::ReloadProfileFields();
  ShowBar(toolBar_, kParamViewShowToolBar, changed);
  ShowBar(statusBar_, kParamViewShowStatusBar, changed);
  SettingsChangedEvent notice(changed);
  BroadcastToChildren(this, &notice);
}

void NewsReaderMainWin::WinIniChanged(const char* section) {
  WinChange::BroadcastWinIniChange(section);
  WinIniChangeEvent notice(section);
  BroadcastToChildren(this, &notice);
}

bool NewsReaderMainWin::event(QEvent* event) {
  bool handled = false;
  GuardedCall([&] { handled = HandleLaunchFilesEvent(event); });
  if (handled) return true;
  // The tool bar is tested because events can arrive while the frame is still being built.
  if (event->type() == QEvent::WindowDeactivate && toolBar_) toolBar_->HideTip();
  return QMainWindow::event(event);
}

void NewsReaderMainWin::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ThemeChange)
    GuardedCall([&] { WinIniChanged(nullptr); });
  QMainWindow::changeEvent(event);
}

void NewsReaderMainWin::closeEvent(QCloseEvent* event) {
  // Refusal is the starting value, so the window stays open if the call ends without an answer.
  bool may = false;
  GuardedCall([&] { may = app_.CloseApp(false); });
  if (!may) {
    event->ignore();
    return;
  }
  event->accept();
  // Ends the event loop explicitly instead of relying on this being the last open window.
  QCoreApplication::exit(0);
}

NewsReaderMainWin* CreateMainWindow(NewsReaderApp& app) { return new NewsReaderMainWin(app); }

// Null before the application exists and until it has stored its frame, so the text functions
// below quietly do nothing during start-up.
NewsReaderMainWin* GetMainFrame() { return HasApp() ? GetApp().MainFrame() : nullptr; }

void SetStatusBarText(const std::string& text) {
  if (NewsReaderMainWin* frame = GetMainFrame()) frame->SetStatusText(text);
}

void SetTaskIndicatorText(const std::string& text) {
  if (NewsReaderMainWin* frame = GetMainFrame()) frame->SetIndicatorText(text);
}

QMenu* BuildContextMenu(int menuId, QWidget* owner) {
  MenuDescription description = MenuDescription::Load(menuId);
  auto* menu = new QMenu(owner);
  // Only the first popup of the description supplies the items; later ones are not used.
  for (const auto& top : description.TopLevel())
    if (top.kind == MenuItemDescription::kPopup) {
      MenuDescription::AddItems(menu, top.children);
      break;
    }
  // No opening signal is connected for a context menu, so it is prepared here by hand and its
  // commands are refreshed afterwards, additions included.
  if (NewsReaderMainWin* frame = GetMainFrame()) frame->PrepareMenu(menu);
  RefreshCommandActions(menu);
  return menu;
}

void ShowContextMenu(int menuId, const QPoint& screenPoint) {
  QWidget* owner = GetMainFrame();
  // The menu is deleted when exec returns, so it does not pile up as a child of the frame.
  std::unique_ptr<QMenu> menu(BuildContextMenu(menuId, owner));
  menu->exec(screenPoint);
}
