/*
 * Binds each program-wide command to its handler in a CommandTable, and for commands that need it
 * also to an enabler that sets the enabled state and the check mark. RegisterAppCommands is the
 * single entry point; the small helpers above it hold the handlers that need a test first and the
 * pair that flips and shows an on/off setting. Handlers reach the documents, the task manager and
 * the main window only when they run, so a command acts on the state of that moment.
 */
#include "app/AppCommands.h"

#include "app/AppServices.h"
#include "app/NewsReaderApp.h"
#include "app/NewsReaderMainWin.h"
#include "app/BugReport.h"
#include "database/groups/GroupFile.h"
#include "dialogs/GroupPropsDlg.h"
#include "dialogs/NewsFontDlg.h"
#include "dialogs/PageSetupDlg.h"
#include "dialogs/Preferences.h"
#include "dialogs/RefreshGroupsDlg.h"
#include "messages/windows/SigDlg.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "messages/OutBoxView.h"
#include "online/DebugLog.h"
#include "database/docview/HeaderMode.h"
#include "online/StartLogDlg.h"
#include "online/TaskMgr.h"
#include "platform/MessageBoxHost.h"
#include "toolkit/CommandChain.h"

namespace {

void GetNewHeadersSubscribed(NewsReaderApp& app) {
  GroupFileView groups(app.Docs());
  // The empty set is caught here, so the user gets a message and the task manager is not asked to
  // fetch headers for no groups.
  SetN subscribed = groups.GetSubscribed();
  if (subscribed.IsEmpty()) {
    MessageBoxText(MB_OK | MB_ICONINFORMATION, 0, kAppCaption, "There are no subscribed groups.");
    return;
  }
  app.Tasks().GetNewHeaders(HDR_NEW, subscribed);
}

void GetMarkedBodies(NewsReaderApp& app) {
  // The server check comes before any marked body is requested; when it fails, the command ends
  // without touching the group file.
  if (!CheckNewsServerSet()) return;
  GroupFileView(app.Docs()).RetrieveMarked();
}

// Zero becomes 1 and every other value becomes 0, so a stored 5 goes to 0 and then to 1.
// CheckSetting reads the setting by the same zero or nonzero rule.
void ToggleSetting(int index) { ParamTable::SetInt(index, ParamTable::GetInt(index) == 0 ? 1 : 0); }

void CheckSetting(CommandEnabler& ce, int index) {
  ce.Enable();
  ce.SetCheck(ParamTable::GetInt(index) != 0);
}

}  // namespace

void RegisterAppCommands(CommandTable& t, NewsReaderApp& app) {
  // The handlers keep references to app and tasks, not copies, so both must live for as long as
  // the table can run a command.
  TaskMgr& tasks = app.Tasks();
  t.On(CM_GET_NEW_HEADERS_SUBSCRIBED, [&app](int) { GetNewHeadersSubscribed(app); });
  t.On(CM_GET_MARKED_BODIES, [&app](int) { GetMarkedBodies(app); });
  t.On(CM_POST_AND_SEND, [&app](int) { OutBoxView(app.Docs()).SendQueued(); });
  t.On(CM_GET_NEW_GROUPS, [&tasks](int) { tasks.GetNewGroups(false, 0); });
  t.On(CM_REFRESH_GROUPS_LIST, [&tasks](int) { ShowRefreshGroupsDlg(GetMainWindow(), tasks); });
  t.On(CM_STOP_ALL_TASKS, [&tasks](int) { tasks.StopAllTasks(); },
       [&tasks](CommandEnabler& ce) { ce.Enable(tasks.HasPendingTasks(true)); });
  t.On(CM_TOGGLE_ONLINE, [&tasks](int) { tasks.SetOnline(!tasks.IsOnline(), false); },
       [&tasks](CommandEnabler& ce) {
         ce.Enable();
         ce.SetCheck(tasks.IsOnline());
       });
  t.On(CM_DEBUG_LOG, [](int) { ToggleDebugLog(); }, [](CommandEnabler& ce) {
    ce.Enable();
    ce.SetCheck(IsDebugLogOn());
  });
  t.On(CM_DEBUG_LOG_OPTIONS, [](int) { RunStartLogDlg(GetMainWindow()); });
  t.On(CM_NEW_ARTICLE, [](int) { ComposeNew(0); });
  t.On(CM_NEW_EMAIL, [](int) { ComposeNew(1); });
  t.On(CM_BUG_REPORT, [](int) { ComposeBugReport(); });
  t.On(CM_PREFERENCES, [](int) { ShowPreferences(GetMainWindow()); });
  t.On(CM_SIGNATURES, [](int) { RunSignaturesDialog(GetMainWindow()); });
  // The four font commands share one handler, which passes on the id it was called with; that id
  // is what tells ChooseFontSetting which font is meant.
  for (int id : {CM_BROWSER_FONT, CM_SUBJECT_FONT, CM_VARIABLE_FONT, CM_FIXED_FONT})
    t.On(id, [](int command) { ChooseFontSetting(GetMainWindow(), command); });
  t.On(CM_DEFAULT_GROUP_PROPERTIES, [](int) { EditDefaultGroupProps(GetMainWindow()); });
  t.On(CM_PURGE_SUBSCRIBED_GROUPS, [&app](int) { GroupFileView(app.Docs()).PurgeSubscribed(); });
  t.On(CM_PURGE_ALL_GROUPS, [&app](int) { GroupFileView(app.Docs()).PurgeAll(true); });
  t.On(CM_COMPACT_DATABASES, [&app](int) { GroupFileView(app.Docs()).Compact(true); });
  t.On(CM_PAGE_SETUP, [](int) { ShowPageSetup(); });
  t.On(CM_TOGGLE_TOOLBAR, [](int) { ToggleSetting(kParamViewShowToolBar); },
       [](CommandEnabler& ce) { CheckSetting(ce, kParamViewShowToolBar); });
  t.On(CM_TOGGLE_STATUSBAR, [](int) { ToggleSetting(kParamViewShowStatusBar); },
       [](CommandEnabler& ce) { CheckSetting(ce, kParamViewShowStatusBar); });
  // These two ids get an enabler and no handler here.
  for (int id : {CM_FONTS_POPUP, CM_PURGE_POPUP}) t.Enable(id, [](CommandEnabler& ce) { ce.Enable(); });
}
