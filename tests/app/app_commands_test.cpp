// The application's commands: every menu item of the main window, walked
// with a browser, a composition window and the outbox window open, and the
// commands that act on the program as a whole.
#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "app/AppCommands.h"
#include "app/BugReport.h"
#include "app/NewsReaderMDIClient.h"
#include "database/groups/GroupFile.h"
#include "database/groups/NewGroupsBuf.h"
#include "foundation/AbsDate.h"
#include "foundation/SetN.h"
#include "app/support/AppFrameFixture.h"
#include "dialogs/PageSetupDlg.h"
#include "foundation/IniAccess.h"
#include "foundation/ParamTable.h"
#include "messages/windows/MsgWin.h"
#include "messages/windows/MsgWinClient.h"
#include "msgformat/MsgFieldTable.h"
#include "msgformat/MsgFields.h"
#include "app/AppServices.h"
#include "online/TaskMgr.h"
#include "toolkit/CommandAction.h"
#include "toolkit/CommandChain.h"
#include "toolkit/TTipStatusBar.h"

namespace {

// Closes whatever modal window a command opens, as Cancel or Escape would,
// and remembers which ones it saw.
class ModalCloser {
 public:
  // A command that opens a modal window does not return until it closes, so the closer works from
  // a timer that ticks inside the modal event loop. Create it before running the command.
  ModalCloser() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      // Each entry is the class name, a colon and the title. A window that outlived its tick would
      // be recorded again at the next one, so the number of entries also shows that each closed at
      // once.
      seen_.push_back(modal->metaObject()->className() + std::string(":") + modal->windowTitle().toStdString());
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    timer_.start();
  }
  const std::vector<std::string>& Seen() const { return seen_; }

 private:
  QTimer timer_;
  std::vector<std::string> seen_;
};

// Looks through the command tables reachable from the origin. An entry without a handler does not
// end the search, as a later table may still have one.
bool ReachesHandler(int id, QWidget* origin) {
  for (const CommandTable* table : CommandChain::TablesFrom(origin))
    if (const CommandTable::Entry* entry = table->Find(id); entry && entry->handler) return true;
  return false;
}

// The resource ids that tell the two kinds of composer apart: the first is expected from New
// Article, the second from a bug report.
constexpr int kNewsComposer = 20520, kMailComposer = 20521;

// The value starts empty, so a field for which Get stores nothing reads as "".
std::string FieldOf(MsgWin* w, int field) {
  std::string value;
  w->Client().Fields().Get(static_cast<std::uint16_t>(field), value);
  return value;
}

// Shows the frame but does not start the browser; a test that needs more windows opens them
// itself.
class AppCommandsTest : public AppFrameTest {
 protected:
  void SetUp() override {
    AppFrameTest::SetUp();
    MakeApp();
    Frame().resize(1000, 760);
    Frame().show();
  }
  void TearDown() override {
    // The windows are collected first and deleted afterwards, before the application they belong
    // to goes away.
    for (MsgWin* w : MsgWinsOpen()) delete w;
    AppFrameTest::TearDown();
  }
  static std::vector<MsgWin*> MsgWinsOpen() {
    std::vector<MsgWin*> open;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* m = dynamic_cast<MsgWin*>(w)) open.push_back(m);
    return open;
  }
  void Activate(QMdiSubWindow* sub) {
    Frame().Client()->setActiveSubWindow(sub);
    // Lets the effects of the activation take place before the menus are read.
    QApplication::processEvents();
  }
};

// ---- the menu walk ----------------------------------------------------------

TEST_F(AppCommandsTest, EveryMenuItemAnswersWithABrowserAComposerAndTheOutboxOpen) {
  // These settings bring in the debug and bug-report items that the checks at the end look for.
  ParamTable::SetInt(kParamDebuggingEnableMenu, 1);
  ParamTable::SetInt(kParamDebuggingShowBuild, 2);  // the build that offers the bug report
  Frame().Start();
  Frame().CmSplashDone();
  NewsReaderMDIClient& client = *Frame().Client();
  client.CmOpenOutbox();
  ASSERT_NE(client.OutBoxWindow(), nullptr);
  ComposeNew(0);
  ASSERT_EQ(MsgWinsOpen().size(), 1u);
  const auto windows = client.subWindowList();
  ASSERT_GE(windows.size(), 3);

  // seen takes each id found in a menu; handled takes those that were enabled, from whichever
  // window was active at the time.
  std::set<int> seen, handled;
  for (QMdiSubWindow* sub : windows) {
    Activate(sub);
    SCOPED_TRACE(sub->windowTitle().toStdString());
    // The menus are opened again for each child, because both the items and their origin can
    // change with the active window.
    for (CommandAction* item : OpenMenus()) {
      const int id = item->CommandId();
      seen.insert(id);
      // The chain is asked directly and its answer compared with what the item shows, so an item
      // that was not refreshed is caught.
      CommandEnabler answer = CommandChain::Query(id, item->Origin());
      EXPECT_EQ(item->isEnabled(), answer.IsEnabled()) << id;
      // A command without a check state returns no value, and then the item's check is not
      // compared.
      if (answer.Check()) {
        EXPECT_EQ(item->isChecked(), *answer.Check()) << id;
      }
      // A pop-up's own id only greys the pop-up; its items carry the commands.
      if (id == CM_FONTS_POPUP || id == CM_PURGE_POPUP) continue;
      if (answer.IsEnabled()) {
        // An enabled item that leads nowhere would do nothing when chosen, so being enabled
        // requires a handler somewhere on the chain.
        EXPECT_TRUE(ReachesHandler(id, item->Origin())) << "enabled without a handler: " << id;
        handled.insert(id);
      }
    }
  }
  // The bug-report and debug items are there, and the program's own
  // commands answer from every window.
  for (int id : {int{CM_BUG_REPORT}, int{CM_DEBUG_LOG}, int{CM_DEBUG_LOG_OPTIONS}}) EXPECT_TRUE(seen.count(id)) << id;
  const int appCommands[] = {CM_GET_NEW_HEADERS_SUBSCRIBED, CM_GET_MARKED_BODIES, CM_POST_AND_SEND, CM_GET_NEW_GROUPS,
                             CM_REFRESH_GROUPS_LIST, CM_TOGGLE_ONLINE, CM_DEBUG_LOG, CM_DEBUG_LOG_OPTIONS,
                             CM_NEW_ARTICLE, CM_NEW_EMAIL, CM_BUG_REPORT, CM_PREFERENCES, CM_SIGNATURES,
                             CM_DEFAULT_GROUP_PROPERTIES, CM_PURGE_SUBSCRIBED_GROUPS, CM_PURGE_ALL_GROUPS,
                             CM_COMPACT_DATABASES, CM_PAGE_SETUP, 24338, 4414, 4415, 4416, 4417};
  for (int id : appCommands) EXPECT_TRUE(handled.count(id)) << "not answered: " << id;
}

// ---- commands with their own rules --------------------------------------------

TEST_F(AppCommandsTest, PageSetupAndPrintSetupOpenTheirDialogs) {
  // Must exist before the commands run: each Execute waits for its dialog, and only the closer's
  // timer ends it.
  ModalCloser closer;
  CommandChain::Execute(CM_PAGE_SETUP, &Frame());
  CommandChain::Execute(CM_PRINT_SETUP, &Frame());
  EXPECT_TRUE(unbuilt.empty());
  ASSERT_EQ(closer.Seen().size(), 2u);
  EXPECT_NE(closer.Seen()[0].find("Page Setup"), std::string::npos) << closer.Seen()[0];
  EXPECT_NE(closer.Seen()[1].find("Print Setup"), std::string::npos) << closer.Seen()[1];
}

// The panes' Group Properties ask the group database, which asks the
// program for the sheet.
TEST_F(AppCommandsTest, TheGroupDatabaseOpensTheGroupPropertiesSheetOverTheFrame) {
  GroupFileView groups(app->Docs());
  std::unique_ptr<NewGroupsBuf> names = groups.CreateNewGroupsBuf();
  names->AddListLine("alt.test");
  groups.MergeGroupList(*names, AbsDate::NowGmt(), EXTINCT_KEEP_ALL, nullptr);
  // One group is enough to open the sheet; the count shows that the merge took it in before its
  // properties are asked for.
  ASSERT_EQ(groups.File().GetCount(), 1);
  ModalCloser closer;
  groups.File().EditProperties(SetN(0u, true));
  ASSERT_EQ(closer.Seen().size(), 1u);
  EXPECT_NE(closer.Seen()[0].find("Properties"), std::string::npos) << closer.Seen()[0];
}

TEST_F(AppCommandsTest, TheBugReportGoesToTheSetAddressAndSaysSoWhenThereIsNone) {
  // A new settings file holds no address: nothing opens, the box says where
  // to set one.
  EXPECT_EQ(BugReportRecipient(), "");
  CommandChain::Execute(CM_BUG_REPORT, &Frame());
  EXPECT_TRUE(MsgWinsOpen().empty());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  // The text has to name both the key and the section, so that the user can find the setting in
  // the file.
  EXPECT_NE(boxes.Boxes()[0].text.find("BugReportAddress"), std::string::npos) << boxes.Boxes()[0].text;
  EXPECT_NE(boxes.Boxes()[0].text.find("[Support]"), std::string::npos);

  SetBugReportRecipient("  reports@example.org ");
  // The spaces around the address are trimmed, both in the value returned and in the one written
  // to the settings file.
  EXPECT_EQ(BugReportRecipient(), "reports@example.org");
  EXPECT_EQ(IniReadString(kBugReportSection, kBugReportKey, ""), "reports@example.org");
  CommandChain::Execute(CM_BUG_REPORT, &Frame());
  auto open = MsgWinsOpen();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->Client().ResourceId(), kMailComposer);
  EXPECT_EQ(FieldOf(open[0], kFieldTo), "reports@example.org");
  EXPECT_EQ(FieldOf(open[0], kFieldSubject), "Bug Report (Marivel 1.0.82)");
  // Still the one box from the first attempt: with an address set, the composer opens without a
  // message.
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(AppCommandsTest, GetNewHeadersWithNoSubscribedGroupSaysSoEvenWithoutAServer) {
  // With the server empty as well, both complaints would be possible. Expecting the one about
  // groups fixes the order: subscriptions are checked before the server.
  ParamTable::SetString(kParamServersNewsServer, "");
  CommandChain::Execute(CM_GET_NEW_HEADERS_SUBSCRIBED, &Frame());
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{"There are no subscribed groups."});
  EXPECT_FALSE(app->Tasks().HasPendingTasks(true));
}

TEST_F(AppCommandsTest, GetMarkedBodiesWithoutAServerShowsTheServerMessage) {
  ParamTable::SetString(kParamServersNewsServer, "");
  CommandChain::Execute(CM_GET_MARKED_BODIES, &Frame());
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{
                            "You must use the Preferences dialog to specify a News Server before you can perform "
                            "this operation."});
  // The refusal must come before anything is queued, so no task is left waiting for a server that
  // is not set.
  EXPECT_FALSE(app->Tasks().HasPendingTasks(true));
}

TEST_F(AppCommandsTest, StopAllTasksIsGreyWithNothingQueuedAndOnlineIsUnchecked) {
  CommandEnabler stop = CommandChain::Query(CM_STOP_ALL_TASKS, &Frame());
  EXPECT_FALSE(stop.IsEnabled());
  CommandEnabler online = CommandChain::Query(CM_TOGGLE_ONLINE, &Frame());
  EXPECT_TRUE(online.IsEnabled());
  // Going online has a check state even while offline: the value must be present and false. The
  // assertion also guards the dereference below it.
  ASSERT_TRUE(online.Check().has_value());
  EXPECT_FALSE(*online.Check());
}

TEST_F(AppCommandsTest, NewArticleFromTheOutboxOpensAnEmptyNewsComposer) {
  Frame().Client()->CmOpenOutbox();
  QWidget* outbox = Frame().Client()->OutBoxWindow();
  ASSERT_NE(outbox, nullptr);
  // The command starts from the outbox and not from the frame, so it has to be found along the
  // chain that begins there.
  CommandChain::Execute(CM_NEW_ARTICLE, outbox);
  auto open = MsgWinsOpen();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->Client().ResourceId(), kNewsComposer);
  // The outbox has no current group or article to offer, so recipient, subject and newsgroups all
  // start blank.
  for (int field : {kFieldTo, kFieldSubject, kFieldNewsgroups}) EXPECT_EQ(FieldOf(open[0], field), "") << field;
}

TEST_F(AppCommandsTest, TheBarTogglesChangeOnlyTheSettingUntilItIsWritten) {
  // The starting state is read and not assumed. If the bar is visible, the command sets the
  // parameter to 0 and the check to false, yet the bar stays visible until Flush.
  const bool bar = Frame().StatusBar()->isVisible();
  CommandChain::Execute(CM_TOGGLE_STATUSBAR, &Frame());
  EXPECT_EQ(ParamTable::GetInt(kParamViewShowStatusBar), bar ? 0 : 1);
  // The check follows the setting and not the widget, so for a moment the two differ.
  EXPECT_EQ(CommandChain::Query(CM_TOGGLE_STATUSBAR, &Frame()).Check(), std::optional<bool>(!bar));
  EXPECT_EQ(Frame().StatusBar()->isVisible(), bar);
  ParamTable::Flush();
  EXPECT_EQ(Frame().StatusBar()->isVisible(), !bar);
}

}  // namespace
