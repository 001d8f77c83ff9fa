#pragma once
// The application object: the last level of the command chain, owner of
// the order of start-up and closing, the idle step that drives online work,
// the error handler of last resort and the help calls.
#include <QObject>
#include <memory>
#include <string>

#include "app/HelpCommands.h"
#include "toolkit/CommandChain.h"
#include "toolkit/IdleProcessor.h"

class AppListPaneServices;
class AppWiring;
class AppTaskMgrHost;
class ComposeServices;
class MsgWinOutBoxHost;
class DesktopAttachmentHost;
class DocMgr;
class GroupPropsDialogHost;
class HelpWindow;
class NewsReaderMainWin;
class NewsReaderMDIClient;
class OnlineArticleListHost;
class OutgoingTasks;
class PurgeCompact;
class TaskMgr;
class TaskMgrHeaderHost;
class TaskMgrOutBoxHost;
class TaskMgrPendingTasks;
class View;
class QWidget;

// The WinHelp-style requests the help commands make.
enum : int {
  HELP_CONTEXT = 1,
  HELP_QUIT = 2,
  HELP_CONTENTS = 3,
  HELP_HELPONHELP = 4,
  HELP_PARTIALKEY = 0x105,
};

class NewsReaderApp : public QObject, public CommandTarget {
 public:
  // The document manager is the entry's and outlives the application.
  explicit NewsReaderApp(DocMgr& docMgr);
  ~NewsReaderApp() override;
  NewsReaderApp(const NewsReaderApp&) = delete;
  NewsReaderApp& operator=(const NewsReaderApp&) = delete;

  // Creates the main frame and makes it the main window.
  void InitMainWindow();
  // The frame's set-up: hidden behind the splash, the first browser open.
  void StartMainWindow();

  // Whether the program may close; quiet is the session's end: no purge
  // question and help stays.  On true the settings are flushed, the
  // connections are gone and the chosen purge and compaction have run.
  bool CloseApp(bool quiet);
  bool IsClosing() const { return closing_; }

  void ShowHelp(int command, int data);
  bool HelpUsed() const { return helpUsed_; }

  // The idle step: the task indicator and the connections' own steps.
  bool IdleAction();

  // The error handler of last resort: the text as it stands, and go on.
  static void Error(const std::exception& error);

  DocMgr& Docs() const { return docMgr_; }
  TaskMgr& Tasks() const { return *taskMgr_; }
  NewsReaderMainWin* MainFrame() const;
  AppTaskMgrHost& TaskHost() const { return *taskHost_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void RegisterDocumentTypes();
  void InstallHosts();
  void RegisterCommands();
  void WaitForConnectionsToClose();
  void RunExitPurge(bool purge, bool compact);

  bool helpUsed_ = false;
  DocMgr& docMgr_;
  std::unique_ptr<AppTaskMgrHost> taskHost_;
  std::unique_ptr<View> taskMgrView_;
  TaskMgr* taskMgr_ = nullptr;
  bool closing_ = false;

  std::unique_ptr<TaskMgrPendingTasks> pending_;
  std::unique_ptr<PurgeCompact> purgeHost_;
  std::unique_ptr<OutgoingTasks> outgoing_;
  std::unique_ptr<DesktopAttachmentHost> attachments_;
  std::unique_ptr<TaskMgrHeaderHost> headerHost_;
  std::unique_ptr<OnlineArticleListHost> articleListHost_;
  std::unique_ptr<MsgWinOutBoxHost> msgWins_;
  std::unique_ptr<TaskMgrOutBoxHost> outBoxHost_;
  std::unique_ptr<AppListPaneServices> paneServices_;
  // Over the frame's services: the panes' compose commands reach the starters.
  std::unique_ptr<ComposeServices> composeServices_;
  std::unique_ptr<HelpWindow> help_;
  std::unique_ptr<AppWiring> wiring_;
  // The panes' Group Properties: the sheet over the frame.
  std::unique_ptr<GroupPropsDialogHost> groupProps_;
  NewsReaderMainWin* mainFrame_ = nullptr;  // owned by Qt once created
  IdleProcessor::Registration idle_;
};

// The program's globals; each reads the application object, which must
// exist (GetMainWindow and GetMDIClient answer null before the frame).
NewsReaderApp& GetApp();
bool HasApp();
TaskMgr& GetTaskMgr();
QWidget* GetMainWindow();
NewsReaderMDIClient* GetMDIClient();
void ShowHelpContext(int id);
bool CanCloseQuietly();
