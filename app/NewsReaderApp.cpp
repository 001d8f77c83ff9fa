/*
 * Builds the services around the task manager, installs them in the program's global hooks and
 * takes them out again in a fixed order. Construction registers the document types, opens the task
 * manager as a document and then makes the hosts that refer to it; InitMainWindow adds the frame
 * and the services that need a window. While the program runs, task events and idle steps are
 * passed on to the task manager. CloseApp asks its questions first and only then goes offline,
 * waits and purges.
 */
#include "app/NewsReaderApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "app/AppCommands.h"
#include "app/AppServices.h"
#include "app/AppTaskMgrHost.h"
#include "app/AppWiring.h"
#include "app/ComposeServices.h"
#include "app/ExitQuestion.h"
#include "app/HelpWindow.h"
#include "app/NewsReaderMDIClient.h"
#include "app/NewsReaderMainWin.h"
#include "app/PendingTasks.h"
#include "app/PurgeCompact.h"
#include "database/articles/Article.h"
#include "database/articles/ArticleList.h"
#include "database/docview/DocId.h"
#include "database/docview/DocMgr.h"
#include "database/docview/View.h"
#include "database/groups/GroupCabinet.h"
#include "database/groups/GroupFile.h"
#include "database/groups/GroupHosts.h"
#include "dialogs/FileDialogs.h"
#include "dialogs/GroupPropsDlg.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "messages/OutBox.h"
#include "messages/OutBoxHost.h"
#include "messages/windows/MsgWin.h"
#include "online/AttachmentHost.h"
#include "online/DesktopAttachmentHost.h"
#include "online/NewGroupsTask.h"
#include "online/OnlineArticleListHost.h"
#include "online/OutgoingTasks.h"
#include "online/RetrieveDialogue.h"
#include "online/TaskEvents.h"
#include "online/TaskMgr.h"
#include "online/TaskMgrHeaders.h"
#include "online/TaskMgrIndexEntry.h"
#include "online/TaskMgrOutBoxHost.h"
#include "platform/MessageBoxHost.h"
#include "toolkit/AppHooks.h"
#include "toolkit/SafeCall.h"
#include "app/MergeProgress.h"

namespace {
// Set at the start of the constructor and cleared at the end of the destructor, so the free
// functions below can be used by the hosts in between.
NewsReaderApp* g_app = nullptr;

// Connections close within their socket time-outs; the bound keeps a server
// that never answers from holding the program open for ever.
constexpr int kCloseWaitStepMs = 100;
// The 100 ms tick wakes the wait so that this limit is tested about ten times a second even when
// no connection sends an event.
constexpr int kCloseWaitLimitMs = 30000;
}  // namespace

NewsReaderApp::NewsReaderApp(DocMgr& docMgr)
    : docMgr_(docMgr), taskHost_(std::make_unique<AppTaskMgrHost>()) {
  g_app = this;
  SetDocMgr(&docMgr_);
  RegisterDocumentTypes();
  // Needs the registered document types, since the document manager supplies the document. The
  // task manager pointer is borrowed from this view and is cleared together with it in the
  // destructor.
  taskMgrView_ = std::make_unique<View>(docMgr_, DocId::ForTaskMgr());
  taskMgr_ = static_cast<TaskMgr*>(taskMgrView_->GetDocument());
  InstallHosts();
  RegisterCommands();
  SetApplicationCommands(&Commands());
  SetErrorHandlerHook([](const std::exception& error) { Error(error); });
  SetHelpContextHook([](int id) { ShowHelpContext(id); });
  idle_ = IdleProcessor::Instance().Add([this] { return IdleAction(); });
}

NewsReaderApp::~NewsReaderApp() {
  // The idle step uses both the task manager and the frame, so it is stopped before either goes.
  idle_.Reset();
  // The windows hold views on documents; they go before the documents do.
  SetListPaneServices(nullptr);
  MsgWin::SetMdiArea(nullptr);
  InstallGroupPropsHost(nullptr);
  delete mainFrame_;
  mainFrame_ = nullptr;
  SetMainWidget(nullptr);
  wiring_.reset();
  help_.reset();
  // Tasks report to the outbox as they are deleted: the task manager goes
  // while the document manager and the outgoing tasks are still there.
  taskMgrView_.reset();
  taskMgr_ = nullptr;
  // The members are destroyed after this body ends, so the global hooks must let go of the hosts
  // here or they would point at deleted objects.
  SetAttachmentHost(nullptr);
  InstallOutBoxHost(nullptr);
  SetArticleListHost(nullptr);
  InstallHeaderTaskHost(nullptr);
  InstallPurgeHost(nullptr);
  SetGroupMergeProgressMaker({});
  SetApplicationCommands(nullptr);
  SetHelpContextHook({});
  SetErrorHandlerHook({});
  g_app = nullptr;
}

void NewsReaderApp::RegisterDocumentTypes() {
  docMgr_.Register(std::make_unique<CabinetIndexEntry>());
  docMgr_.Register(std::make_unique<GroupFileIndexEntry>());
  docMgr_.Register(std::make_unique<ArticleListIndexEntry>());
  docMgr_.Register(std::make_unique<ArticleIndexEntry>());
  docMgr_.Register(std::make_unique<TaskMgrIndexEntry>(*taskHost_));
  docMgr_.Register(std::make_unique<OutBoxIndexEntry>());
}

// Every host made from the task manager needs its pointer already set. Within the method, the
// pending tasks come before the purge host and the message windows before the outbox host, because
// each is handed on as a plain pointer.
void NewsReaderApp::InstallHosts() {
  pending_ = std::make_unique<TaskMgrPendingTasks>(*taskMgr_);
  purgeHost_ = std::make_unique<PurgeCompact>(pending_.get());
  InstallPurgeHost(purgeHost_.get());
  InstallFileDialogs();
  outgoing_ = std::make_unique<OutgoingTasks>(docMgr_);
  taskMgr_->SetOutgoingTaskMaker(outgoing_.get());
  RegisterRetrieveDialogue();
  headerHost_ = std::make_unique<TaskMgrHeaderHost>(*taskMgr_);
  InstallHeaderTaskHost(headerHost_.get());
  articleListHost_ = std::make_unique<OnlineArticleListHost>(*taskMgr_);
  SetArticleListHost(articleListHost_.get());
  msgWins_ = std::make_unique<MsgWinOutBoxHost>();
  outBoxHost_ = std::make_unique<TaskMgrOutBoxHost>(*taskMgr_, msgWins_.get());
  InstallOutBoxHost(outBoxHost_.get());
  SetGroupMergeProgressMaker(&MergeProgress::Make);
}

void NewsReaderApp::RegisterCommands() {
  // Makes a handler that ignores the id it is called with and asks for a fixed help request. For
  // the how-to and the release notes the command's own number is the help context.
  auto help = [this](int command, int data) { return [this, command, data](int) { ShowHelp(command, data); }; };
  Commands().On(CM_HELP_CONTENTS, help(HELP_CONTENTS, 0));
  Commands().On(CM_HELP_SEARCH, help(HELP_PARTIALKEY, 0));
  Commands().On(CM_HELP_HOWTO, help(HELP_CONTEXT, CM_HELP_HOWTO));
  Commands().On(CM_RELEASE_NOTES, help(HELP_CONTEXT, CM_RELEASE_NOTES));
  Commands().On(CM_HELP_USING_HELP, help(HELP_HELPONHELP, 0));
  RegisterAppCommands(Commands(), *this);
}

void NewsReaderApp::InitMainWindow() {
  // The first browser opens with the frame: its panes must be the real ones.
  wiring_ = std::make_unique<AppWiring>();
  // The attachment launches go through the frame's event loop.
  mainFrame_ = CreateMainWindow(*this);
  SetMainWidget(mainFrame_);
  taskHost_->SetMainWindow(mainFrame_);
  attachments_ = std::make_unique<DesktopAttachmentHost>(mainFrame_, taskMgr_);
  SetAttachmentHost(attachments_.get());
  MsgWin::SetMdiArea(mainFrame_->Client());
  groupProps_ = std::make_unique<GroupPropsDialogHost>(mainFrame_);
  InstallGroupPropsHost(groupProps_.get());
  paneServices_ = std::make_unique<AppListPaneServices>();
  // This wraps the pane services by reference and is the one installed; being declared after them
  // in the class, it is also destroyed before them.
  composeServices_ = std::make_unique<ComposeServices>(*paneServices_);
  SetListPaneServices(composeServices_.get());
}

void NewsReaderApp::StartMainWindow() {
  if (mainFrame_) mainFrame_->Start();
}

NewsReaderMainWin* NewsReaderApp::MainFrame() const { return mainFrame_; }

bool NewsReaderApp::event(QEvent* event) {
  if (event->type() == static_cast<QEvent::Type>(WM_TASK_EVENT)) {
    // The cast rests on the type number alone, so whatever is posted as WM_TASK_EVENT must be a
    // TaskEvent.
    auto* task = static_cast<TaskEvent*>(event);
    GuardedCall([&] { taskMgr_->OnTaskEvent(task->Slot(), task->Bits()); });
    return true;
  }
  return QObject::event(event);
}

bool NewsReaderApp::IdleAction() {
  bool more = taskMgr_->UpdateStatus();
  // The frame's step runs even when the task manager has already asked for more; a combined
  // condition could skip it.
  if (mainFrame_ && mainFrame_->IdleAction()) more = true;
  return more;
}

void NewsReaderApp::Error(const std::exception& error) {
  // The text as it stands: it may hold '%' or markup from outside.
  GetMessageBoxHost().Show(GetMessageBoxHost().ActiveOwner(), MB_OK | MB_ICONEXCLAMATION, kAppCaption,
                           error.what());
}

bool NewsReaderApp::CloseApp(bool quiet) {
  // The wait below processes events, and one of them may ask to close again; that second request
  // is refused here.
  if (closing_) return false;
  bool answer = true;
  if (taskMgr_->HasPendingTasks(true) &&
      !ConfirmAction(kParamConfirmCloseWithTasks, "There are active online tasks.  Close Marivel?"))
    answer = false;
  else if (mainFrame_ && !mainFrame_->CanClose())
    answer = false;
  // Stays at no when the question is skipped, so a quiet close never purges. Cancelling the
  // question withdraws the whole close, and up to that point nothing has been disconnected.
  int reply = IDNO;
  bool purge = false, compact = false;
  if (answer && !quiet) reply = AskPurgeCompactOnExit(purge, compact);
  if (reply == IDCANCEL) answer = false;
  if (!answer) return false;

  // Follows the frame's CanClose, which stores the window placement, so the flush includes it.
  ParamTable::Flush();
  if (helpUsed_ && !quiet) ShowHelp(HELP_QUIT, 0);
  taskMgr_->SetOnline(false, true);
  closing_ = true;
  WaitForConnectionsToClose();
  // Runs after the wait, when the connections have closed or the limit has passed.
  if (reply == IDYES) RunExitPurge(purge, compact);
  closing_ = false;
  return true;
}

void NewsReaderApp::WaitForConnectionsToClose() {
  // Only the connections' own events: the user cannot start anything now.
  // Each wait blocks until an event comes, and the timer bounds it.
  QTimer tick;
  tick.start(kCloseWaitStepMs);
  QElapsedTimer waited;
  waited.start();
  while (taskMgr_->IsOnline() && waited.elapsed() < kCloseWaitLimitMs)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

void NewsReaderApp::RunExitPurge(bool purge, bool compact) {
  try {
    GroupFileView groups(docMgr_);
    if (purge) groups.PurgeAll(false);
    if (compact) groups.Compact(false);
  } catch (const std::exception& error) {
    // A failed purge also skips the compaction. The error is shown and closing goes on, as
    // CloseApp still answers true.
    Error(error);
  }
}

void NewsReaderApp::ShowHelp(int command, int data) {
  if (ParamTable::GetInt(kParamDebuggingTraceHelp))
    std::fprintf(stderr, "Help command=%d data=%d\n", command, data);
  // Quitting destroys the help window; any other request makes it on first use and keeps it for
  // later ones.
  if (command == HELP_QUIT) {
    help_.reset();
  } else {
    if (!help_) help_ = std::make_unique<HelpWindow>(SharedFilePath("help"));
    help_->Show(command, data);
  }
  helpUsed_ = true;
}

NewsReaderApp& GetApp() { return *g_app; }
bool HasApp() { return g_app != nullptr; }
TaskMgr& GetTaskMgr() { return g_app->Tasks(); }
QWidget* GetMainWindow() { return g_app ? g_app->MainFrame() : nullptr; }
NewsReaderMDIClient* GetMDIClient() {
  NewsReaderMainWin* frame = g_app ? g_app->MainFrame() : nullptr;
  return frame ? frame->Client() : nullptr;
}
void ShowHelpContext(int id) { GetApp().ShowHelp(HELP_CONTEXT, id); }
// Quiet leaves out only the purge question and the help shutdown: active tasks or an open child
// can still raise a question and refuse.
bool CanCloseQuietly() { return GetApp().CloseApp(true); }
