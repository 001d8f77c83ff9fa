#pragma once
// The program's main window: the menu bar, the tool bar, the status bar
// with the task indicator, the MDI workspace, the splash window at start and
// as the About box, and the saved placement.  Notices that concern the
// whole program (settings changes, desktop changes, attachment launches,
// the session's end) arrive here.
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <functional>

#include "app/BrowserMenuHost.h"
#include "app/SplashScreen.h"
#include "foundation/ParamTable.h"
#include "toolkit/AcceleratorTable.h"
#include "toolkit/CommandChain.h"

class NewsReaderApp;
class NewsReaderMDIClient;
class QLabel;
class QMenu;
class QMdiSubWindow;
class TTipControlBar;
class TTipStatusBar;

enum : int {
  CM_TOGGLE_DEBUG_MENU = 20719,
  CM_PRINT_SETUP = 24338,
  CM_EXIT = 24310,
  kFrameMenuId = 20486,
  kBrowserMenuId = 20487,
  kFrameAcceleratorsId = 20488,
  kFrameIconId = 20693,
};

// The tool bar's buttons, left to right; 0 stands for a separator.
const std::vector<int>& ToolBarLayout();

class NewsReaderMainWin : public QMainWindow,
                          public CommandTarget,
                          public AcceleratorTarget,
                          public SettingsChangedSink,
                          public BrowserMenuHost {
 public:
  // The first-run step after the splash: 0 closes the program, 2 fetches
  // the complete group list, anything else does nothing more.
  using FirstRunStep = std::function<int(QWidget* frame)>;
  static void SetFirstRunStep(FirstRunStep step);

  explicit NewsReaderMainWin(NewsReaderApp& app);
  ~NewsReaderMainWin() override;

  // The set-up: the splash, the placement, the first browser.
  void Start();

  NewsReaderMDIClient* Client() const { return client_; }
  TTipControlBar* ToolBar() const { return toolBar_; }
  TTipStatusBar* StatusBar() const { return statusBar_; }
  QLabel* Indicator() const { return indicator_; }
  QLabel* MemoryGadget() const { return memory_; }
  SplashScreen* Splash() const { return splash_; }
  const std::vector<QMenu*>& FrameMenus() const { return frameMenus_; }
  const std::vector<QMenu*>& MergedMenus() const { return merged_; }

  // Whether the frame and its children may close; on yes the placement is
  // stored.
  bool CanClose();
  bool IdleAction();

  void CmSplashDone();
  void CmAbout();
  // What a pop-up needs before it shows: the debug and bug-report items,
  // the Window menu's list of children.
  void PrepareMenu(QMenu* menu);
  // The child's menu (the id it marks itself with, toolkit/MergedMenu.h)
  // merged before the Online menu while it is active; 0 or none: the
  // frame's own.
  void MergeChildMenu(int menuId);
  // A browser names its menu: merged now, and whenever it is activated.
  void MergeBrowserMenu(QMdiSubWindow* browser, int menuId) override;

  void SetStatusText(const std::string& text);
  void SetIndicatorText(const std::string& text);

  // Settings written: bars, time zone, task manager, then every window.
  void OnSettingsChanged(const SetN& changed) override;
  void WinIniChanged(const char* section);

  static int FindMenuItem(const QMenu* menu, int id);

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolBar();
  void BuildStatusBar();
  void RegisterCommands();
  void ApplyPlacement();
  void StorePlacement();
  bool ShowBar(QWidget* bar, int setting, const SetN& changed);
  void ChildActivated(QMdiSubWindow* sub);
  // After the arrangement items: one item per child, the current one checked.
  void UpdateWindowList(QMenu* menu);
  void RunFirstRunStep();

  NewsReaderApp& app_;
  TTipControlBar* toolBar_ = nullptr;
  TTipStatusBar* statusBar_ = nullptr;
  QLabel* indicator_ = nullptr;
  QLabel* memory_ = nullptr;
  QPointer<SplashScreen> splash_;
  Qt::WindowState startShow_ = Qt::WindowMaximized;
  NewsReaderMDIClient* client_ = nullptr;
  std::vector<QMenu*> frameMenus_;
  std::vector<QMenu*> merged_;
  int mergedId_ = 0;
  bool started_ = false;  // the splash has ended once
};

// The frame caption: "Marivel 1.0.82" with Debugging/ShowBuild, else "Marivel".
QString FrameCaption();
NewsReaderMainWin* CreateMainWindow(NewsReaderApp& app);
NewsReaderMainWin* GetMainFrame();
void SetStatusBarText(const std::string& text);
void SetTaskIndicatorText(const std::string& text);
// The menu resource's first pop-up, prepared and shown at the screen point.
void ShowContextMenu(int menuId, const QPoint& screenPoint);
// The menu ShowContextMenu shows, built and prepared but not shown (tests).
QMenu* BuildContextMenu(int menuId, QWidget* owner);
