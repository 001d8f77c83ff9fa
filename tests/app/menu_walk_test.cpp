// Every item of the main window's menu bar and every tool-bar button, run as
// the user would with a browser showing a real group and article, a
// composition window with a selection and the outbox window open: each
// enabled item must reach its handler and do something that can be seen.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QLabel>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "app/AppCommands.h"
#include "app/AppServices.h"
#include "app/ArticleListBrowser.h"
#include "app/ArticleListPane.h"
#include "app/BrowseWin.h"
#include "app/BrowseWinClient.h"
#include "app/CabinetPane.h"
#include "app/CabinetView.h"
#include "app/NewsReaderMDIClient.h"
#include "app/LogList.h"
#include "app/PaneCommands.h"
#include "app/e2e/RunApp.h"
#include "app/support/AppFrameFixture.h"
#include "messages/windows/OutBoxCommands.h"
#include "database/articles/ArticleItem.h"
#include "database/articles/ArticleList.h"
#include "database/groups/GroupFile.h"
#include "database/text/TextBuf.h"
#include "foundation/ParamTable.h"
#include "messages/OutBox.h"
#include "messages/OutBoxView.h"
#include "dialogs/NewsFontDlg.h"
#include "messages/windows/MsgEdit.h"
#include "messages/windows/MsgWin.h"
#include "messages/windows/MsgWinClient.h"
#include "msgformat/MsgFieldTable.h"
#include "msgformat/MsgFields.h"
#include "online/DebugLog.h"
#include "online/TaskMgr.h"
#include "platform/ClipboardHost.h"
#include "platform/qt/QtClipboardHost.h"
#include "support/TestServers.h"
#include "toolkit/BigEdit.h"
#include "toolkit/CommandAction.h"
#include "toolkit/CommandChain.h"
#include "toolkit/ListBrowser.h"
#include "toolkit/ListIterator.h"
#include "toolkit/TTipControlBar.h"

namespace {

constexpr int kNetworkWaitMs = 30000;

// Closes the newest modal window as the user would, with Escape; a window
// still up after kPatienceMs of Escapes is closed through its own reject()
// and named in Forced() (the walk fails on any).  The patience is long
// because the program's own progress windows take no Escape and go when
// their work ends, which on a loaded machine takes a while.
class ModalCloser {
 public:
  ModalCloser() {
    timer_.setInterval(15);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
  }
  const std::vector<std::string>& Seen() const { return seen_; }
  const std::set<std::string>& Forced() const { return forced_; }

 private:
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (modal != current_) {
      current_ = modal;
      shown_.start();
      seen_.push_back(Name(modal));
    }
    if (shown_.elapsed() < kPatienceMs) {
      QWidget* to = modal->focusWidget() ? modal->focusWidget() : modal;
      QTest::keyClick(to, Qt::Key_Escape);
      return;
    }
    forced_.insert(Name(modal));
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }
  static std::string Name(QWidget* w) {
    std::string name = w->metaObject()->className() + std::string(":") + w->windowTitle().toStdString();
    for (QLabel* label : w->findChildren<QLabel*>()) name += " | " + label->text().toStdString();
    return name;
  }

  QTimer timer_;
  static constexpr int kPatienceMs = 5000;
  QPointer<QWidget> current_;
  QElapsedTimer shown_;
  std::vector<std::string> seen_;
  std::set<std::string> forced_;
};

// What one item did.
struct Outcome {
  int id;
  std::string window;
  std::string text;
  bool checked;  // before it ran
  bool changed;
};

class MenuWalkTest : public AppFrameTest {
 protected:
  void SetUp() override {
    servers_ = TestServers::Get();
    ASSERT_NE(servers_, nullptr) << TestServers::StartError();
    AppFrameTest::SetUp();
    // The desktop's clipboard, as the program has it.
    InstallClipboardHost(&clipboard_);
    UseTestServers(*servers_);
    ParamTable::SetInt(kParamOnlineAutoView, 0);
    ParamTable::SetInt(kParamDebuggingEnableMenu, 1);
    ParamTable::SetInt(kParamDebuggingShowBuild, 2);  // the build that offers the bug report
    MakeApp();
    app->StartMainWindow();
    Frame().resize(1000, 760);
    Frame().show();
    Frame().activateWindow();
    QApplication::setActiveWindow(&Frame());
    ASSERT_TRUE(RunUntil([&] { return FirstBrowser() != nullptr; }, 10000));
    // The splash keeps the frame disabled until it ends (no timer here).
    Frame().CmSplashDone();
    ASSERT_TRUE(Frame().isEnabled());
  }
  void TearDown() override {
    for (MsgWin* w : MsgWins()) w->CloseNow();
    held_.reset();
    AppFrameTest::TearDown();
    InstallClipboardHost(nullptr);
  }

  bool RunUntil(const std::function<bool()>& done, int ms = kNetworkWaitMs) {
    return RunAppUntil(*app, done, ms);
  }
  bool Settled() { return !app->Tasks().HasPendingTasks(true) && !QApplication::activeModalWidget(); }

  BrowseWin* FirstBrowser() {
    for (QMdiSubWindow* sub : Frame().Client()->subWindowList())
      if (auto* browser = dynamic_cast<BrowseWin*>(sub)) return browser;
    return nullptr;
  }
  BrowseWinClient& Browser() { return *FirstBrowser()->Client(); }
  CabinetPane& Groups() { return *dynamic_cast<CabinetPane*>(Browser().PaneAt(0)); }
  ArticleListPane& Articles() { return *dynamic_cast<ArticleListPane*>(Browser().PaneAt(1)); }
  static std::vector<MsgWin*> MsgWins() {
    std::vector<MsgWin*> open;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* m = dynamic_cast<MsgWin*>(w)) open.push_back(m);
    return open;
  }

  // test.alpha subscribed, its headers fetched, the first article shown
  // with its body.
  void OpenGroupAndArticle() {
    CommandChain::Execute(CM_GET_NEW_GROUPS, &Frame());
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    CommandChain::Execute(CM_SHOW_ALL_GROUPS, &Groups().Browser());
    GroupFileView groups(app->Docs());
    std::int32_t index = -1;
    ASSERT_TRUE(groups.File().FindByName("test.alpha", index));
    const DocId wanted = groups.GetArticleListDocId(index);
    ListBrowser& rows = Groups().Browser();
    bool found = false;
    for (std::int32_t r = 0; !found && r < Groups().ShownView().GetCount(); ++r) {
      rows.SetCaret(r, true);
      found = Groups().GetCurrentGroupDocId().IsSame(wanted);
    }
    ASSERT_TRUE(found);
    rows.setFocus();
    QTest::keyClick(&rows, Qt::Key_S, Qt::ControlModifier);
    CommandChain::Execute(CM_GET_NEW_HEADERS, &rows);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    QTest::keyClick(&rows, Qt::Key_Return);
    ASSERT_TRUE(RunUntil([&] { return Articles().GetGroupName() == "test.alpha"; }, 10000));
    // Held here too, so that the walk's state can read it whichever group
    // an item leaves the pane on.
    listId_ = wanted;
    held_ = std::make_unique<ArticleListView>(listId_, true);
    list_ = held_->List();
    ASSERT_EQ(Articles().GetArticleList(), list_);
    ASSERT_EQ(list_->GetCount(), 30);
    Articles().Browser().SetCaret(0, true);
    CommandChain::Execute(CM_VIEW_ITEM, &Articles().Browser());
    ASSERT_TRUE(RunUntil([&] { return list_->HasBody(0) && Settled(); }));
  }
  // One held message in the outbox, and its window open.
  // A mail stored in the outbox: held, or queued for the next sending.
  void StoreMail(std::uint16_t action, const std::string& subject) {
    MsgFields fields;
    fields.Set(kFieldFrom, "Joe <joe@example.com>");
    fields.Set(kFieldTo, "ann@example.com");
    fields.Set(kFieldSubject, subject);
    TextBuf body;
    body.Clear();
    const std::string text = "Body text\r\n";
    body.AppendRaw(text.data(), static_cast<std::uint32_t>(text.size()));
    MsgView view(app->Docs(), 0, -1);
    ASSERT_EQ(view.SaveMessage(true, false, action, true, fields, body), 1);
  }
  // Two held messages in the outbox (Select All then selects more than the
  // caret's), and its window open.
  void OpenOutboxWithMessages() {
    ASSERT_NO_FATAL_FAILURE(StoreMail(SAVE_KEEP, "Held mail"));
    ASSERT_NO_FATAL_FAILURE(StoreMail(SAVE_KEEP, "Held too"));
    Frame().Client()->CmOpenOutbox();
    ASSERT_NE(Frame().Client()->OutBoxWindow(), nullptr);
  }
  // A news composition window with typed text, part of it selected.
  void OpenComposer() {
    ComposeNew(0);
    ASSERT_EQ(MsgWins().size(), 1u);
    composer_ = MsgWins().front();
    ASSERT_TRUE(RunUntil([&] { return composer_->Client().Editor() && composer_->Client().Editor()->Text(); }, 5000));
    PrepareComposer();
  }
  void PrepareComposer() {
    MsgEdit* editor = composer_->Client().Editor();
    editor->setFocus();
    if (editor->Text() && !typed_.empty() && editor->Text()->Text() == typed_ && editor->HasSelection()) return;
    editor->CmSelectAll();
    QTest::keyClicks(editor, "Hello menu walk");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "second line");
    typed_ = std::string(editor->Text()->Text());
    ASSERT_NE(typed_.find("Hello menu walk"), std::string::npos)
        << typed_ << " ro " << editor->IsReadOnly() << " vis " << editor->isVisible() << " text "
        << (editor->Text() != nullptr) << " focus " << (QApplication::focusWidget() == editor);
    editor->SelectRange(6, 11);
  }

  // Before each item: the pass's window active, its control focused, the
  // state the items need.
  void Prepare(QMdiSubWindow* sub, int id = 0) {
    if (!sub) return;
    // A window or dialog that came and went may have taken the activation.
    QApplication::setActiveWindow(&Frame());
    Frame().Client()->setActiveSubWindow(sub);
    PrepareFor(id);
    Frame().Client()->setActiveSubWindow(sub);
    if (composer_ && sub == composer_->SubWindow()) {
      PrepareComposer();
    } else if (sub == FirstBrowser()) {
      if (Articles().GetArticleList() != list_) {
        Articles().ShowArticleList(listId_, false);
        RunUntil([&] { return Articles().GetArticleList() == list_; }, 5000);
      }
      // Marking and fetching are for an article whose body is not here yet,
      // deleting for one not kept.
      const int row = id == CM_MARK_FOR_RETRIEVAL    ? 2
                      : id == CM_DELETE_ARTICLE      ? 3
                      : id == CM_GET_SELECTED_BODIES ? nextMarkRow_++
                                                     : 0;
      if (Articles().Browser().GetCaret() != row) Articles().Browser().SetCaret(row, true);
      Browser().SetActivePane(&Articles());
      Articles().Browser().setFocus();
    } else {
      for (QAbstractScrollArea* area : sub->widget()->findChildren<QAbstractScrollArea*>())
        if (auto* rows = dynamic_cast<ListBrowser*>(area)) {
          if (rows->GetCaret() < 0) rows->SetCaret(0, true);
          rows->setFocus();
          break;
        }
    }
    QApplication::processEvents();
  }
  // What an item needs so that it has something to act on.
  void PrepareFor(int id) {
    switch (id) {
      case CM_SHOW_ALL_GROUPS:  // the group pane shows fewer first
        CommandChain::Execute(CM_SHOW_SUBSCRIBED_GROUPS, &Groups().Browser());
        break;
      case CM_GET_MARKED_BODIES: {  // an article marked whose body is not here
        // The list pane may show none of them by now (read ones hidden).
        std::int32_t i = 0;
        while (i < list_->GetCount() && list_->GetItem(i, i + 1).state != kItemHeaderOnly) ++i;
        if (i < list_->GetCount()) list_->SetMarked(SetN(static_cast<std::uint32_t>(i), true), true);
        break;
      }
      case CM_POST_AND_SEND:  // a mail queued
        StoreMail(SAVE_SEND_LATER, "Queued mail");
        break;
      case CM_COPY:  // the selection is what Cut took before
        QApplication::clipboard()->clear();
        break;
      case CM_FIND_NEXT:  // a search made
        if (composer_ && QApplication::focusWidget() == composer_->Client().Editor())
          composer_->Client().Editor()->FindText(true, "l");
        break;
      default:
        break;
    }
  }

  // The program's state as the user could see it.
  std::string State(const ModalCloser& closer) {
    std::ostringstream s;
    s << "modal " << closer.Seen().size() << " boxes " << boxes.Boxes().size() << '\n';
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) s << "top " << w->metaObject()->className() << ' ' << w->windowTitle().toStdString() << '\n';
    for (QMdiSubWindow* sub : Frame().Client()->subWindowList())
      s << "sub " << sub->windowTitle().toStdString() << ' ' << sub->geometry().x() << ',' << sub->geometry().y()
        << ',' << sub->width() << ',' << sub->height() << ' ' << int(sub->windowState())
        << (sub == Frame().Client()->activeSubWindow() ? " active" : "") << '\n';
    if (QWidget* f = QApplication::focusWidget()) s << "focus " << f << '\n';
    for (int i = 0; i < ParamTable::kCount; ++i) s << ParamTable::Entry(i).FileText() << '\n';
    s << "tasks " << app->Tasks().HasPendingTasks(true) << " online " << app->Tasks().IsOnline() << " log "
      << IsDebugLogOn() << " bars " << Frame().ToolBar()->isVisible() << '\n';
    // The controls have no meta-object of their own: found by their C++ type.
    for (QAbstractScrollArea* area : Frame().findChildren<QAbstractScrollArea*>()) {
      if (auto* rows = dynamic_cast<ListBrowser*>(area); rows && rows->Iterator())
        s << "rows " << rows->Iterator()->GetCount() << " selected " << rows->Iterator()->GetSelectedCount()
          << " caret " << rows->GetCaret() << '\n';
      if (auto* edit = dynamic_cast<BigEdit*>(area))
        s << "edit " << (edit->Text() ? edit->Text()->Text() : std::string_view()) << ' '
          << edit->OffsetOf(edit->Caret()) << '/' << edit->OffsetOf(edit->Anchor()) << " wrap " << edit->WordWrap()
          << ' ' << edit->font().family().toStdString() << " lines " << edit->LineCount() << '\n';
    }
    if (BrowseWin* browser = FirstBrowser()) {
      BrowseWinClient& c = *browser->Client();
      s << "pane " << c.ActivePane() << " zoom " << c.IsZoomed() << '\n';
    }
    if (list_)
      for (std::int32_t i = 0; i < list_->GetCount(); ++i) {
        ArticleItem item = list_->GetItem(i, i + 1);
        s << "art " << item.unread << item.marked << item.saved << item.watch << item.kept << item.state << '\n';
      }
    GroupFileView groups(app->Docs());
    for (std::int32_t i = 0; i < groups.File().GetCount(); ++i) {
      GroupRec rec;
      std::string name;
      groups.File().GetName(i, rec, name);
      s << "group " << name << ' ' << rec.flags << ' ' << rec.highWater << ' ' << rec.unread << '\n';
    }
    for (QListWidget* list : Frame().findChildren<QListWidget*>())
      if (auto* log = dynamic_cast<LogList*>(list))
        s << "log " << log->count() << ' ' << (log->count() ? log->item(log->count() - 1)->text().toStdString() : "") << '\n';
    // The files of the home directory (layouts, settings, databases).
    for (const QFileInfo& file : QDir(QString::fromStdString(home.Path())).entryInfoList(QDir::Files, QDir::Name))
      s << "file " << file.fileName().toStdString() << ' ' << file.size() << ' '
        << qHash(ReadFile(file.absoluteFilePath())) << '\n';
    s << "clip " << QApplication::clipboard()->text().toStdString() << '\n';
    return s.str();
  }

  static QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Runs the item, waits for what it started, and closes the windows it
  // opened; whether anything changed.
  bool Run(int id, const std::function<void()>& trigger, ModalCloser& closer) {
    const std::string before = State(closer);
    const auto subsBefore = Frame().Client()->subWindowList();
    std::set<QWidget*> shownBefore;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible()) shownBefore.insert(top);
    const bool online = app->Tasks().IsOnline();
    trigger();
    EXPECT_TRUE(RunUntil([&] { return Settled(); }));
    // Going online or offline completes after the command returns.
    if (id == CM_TOGGLE_ONLINE) {
      EXPECT_TRUE(RunUntil([&] { return app->Tasks().IsOnline() != online; }, 10000));
    }
    QApplication::processEvents();
    const bool changed = State(closer) != before;
    for (MsgWin* w : MsgWins())
      if (w != composer_) w->CloseNow();
    for (QMdiSubWindow* sub : Frame().Client()->subWindowList())
      if (!subsBefore.contains(sub)) sub->close();
    // A window the item showed goes as the user would send it away: a key
    // (the About box ends on any), else its close box.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (shownBefore.count(top) || !top->isVisible() || qobject_cast<QMenu*>(top)) continue;
      QPointer<QWidget> shown(top);
      QTest::keyClick(top, Qt::Key_Escape);
      QApplication::processEvents();
      if (shown && shown->isVisible()) shown->close();
    }
    QApplication::processEvents();
    EXPECT_TRUE(Frame().isEnabled()) << "the main window stays disabled after " << id;
    return changed;
  }

  CommandAction* MenuItem(int id) {
    for (CommandAction* item : OpenMenus())
      if (item->CommandId() == id) return item;
    return nullptr;
  }

  std::string typed_;
  TestServers* servers_ = nullptr;
  QtClipboardHost clipboard_;
  std::int32_t nextMarkRow_ = 4;
  DocId listId_;
  std::unique_ptr<ArticleListView> held_;
  ArticleList* list_ = nullptr;
  MsgWin* composer_ = nullptr;
};

// Items that end or empty the walk's state run once, at its end, in this
// order.
const std::vector<int>& LastItems() {
  static const std::vector<int> last{CM_DELETE_ARTICLE, CM_DELETE_ARTICLE_BODY, CM_PURGE_SELECTED_GROUPS,
                                     CM_PURGE_SUBSCRIBED_GROUPS, CM_PURGE_ALL_GROUPS, CM_COMPACT_DATABASES,
                                     CM_DELETE_GROUP, CM_CLOSE_CHILDREN, CM_EXIT};
  return last;
}

TEST_F(MenuWalkTest, EveryEnabledItemAndButtonRunsItsHandlerAndShowsItsEffect) {
  // The log window stays open: the online items show there.
  Frame().Client()->CmOpenLog();
  ASSERT_NO_FATAL_FAILURE(OpenOutboxWithMessages());
  ASSERT_NO_FATAL_FAILURE(OpenComposer());
  ASSERT_NO_FATAL_FAILURE(OpenGroupAndArticle());
  QMdiSubWindow* browserSub = FirstBrowser();
  QMdiSubWindow* composerSub = composer_->SubWindow();
  QMdiSubWindow* outboxSub = nullptr;
  for (QMdiSubWindow* sub : Frame().Client()->subWindowList())
    if (sub->widget() == Frame().Client()->OutBoxWindow()) outboxSub = sub;
  ASSERT_NE(outboxSub, nullptr);
  ASSERT_NE(composerSub, nullptr);

  ModalCloser closer;
  std::vector<Outcome> outcomes;
  std::set<int> ran;
  const std::set<int> last(LastItems().begin(), LastItems().end());
  auto runItem = [&](CommandAction* item, const std::string& window, const std::function<void()>& trigger) {
    const int id = item->CommandId();
    const CommandEnabler answer = CommandChain::Query(id, item->Origin());
    EXPECT_EQ(item->isEnabled(), answer.IsEnabled()) << window << ' ' << id;
    if (answer.Check()) {
      EXPECT_EQ(item->isChecked(), *answer.Check()) << window << ' ' << id;
    }
    if (!item->isEnabled()) return;
    const bool checked = item->isChecked();
    outcomes.push_back({id, window, item->text().toStdString(), checked, Run(id, trigger, closer)});
    ran.insert(id);
  };

  const std::pair<QMdiSubWindow*, const char*> passes[] = {
      {browserSub, "browser"}, {composerSub, "composer"}, {outboxSub, "outbox"}};
  for (auto [sub, name] : passes) {
    SCOPED_TRACE(name);
    Prepare(sub);
    std::vector<int> ids;
    for (CommandAction* item : OpenMenus()) ids.push_back(item->CommandId());
    for (int id : ids) {
      // A pop-up's own id only greys the pop-up; its items carry the commands.
      if (id == CM_FONTS_POPUP || id == CM_PURGE_POPUP || last.count(id)) continue;
      Prepare(sub, id);
      // The menus are merged anew as windows come and go: the item is looked
      // up again each time, in pop-ups opened afresh as the user's would be.
      if (CommandAction* item = MenuItem(id)) runItem(item, name, [item] { item->trigger(); });
    }
    if (sub == browserSub) {
      // The tool bar's buttons, clicked.
      for (QAction* a : Frame().ToolBar()->actions()) {
        auto* button = qobject_cast<CommandAction*>(a);
        if (!button) continue;
        Prepare(sub, button->CommandId());
        button->Refresh();
        QWidget* widget = Frame().ToolBar()->widgetForAction(button);
        ASSERT_NE(widget, nullptr) << button->CommandId();
        runItem(button, "tool bar", [widget] { QTest::mouseClick(widget, Qt::LeftButton); });
      }
    }
  }
  // The items that end the walk, from the browser.
  for (int id : LastItems()) {
    Prepare(FirstBrowser(), id);
    if (CommandAction* item = MenuItem(id)) runItem(item, "last", [item] { item->trigger(); });
  }
  EXPECT_FALSE(Frame().isVisible()) << "Exit left the main window open";

  // Nothing is a stub; every item that ran changed what the user sees.
  EXPECT_TRUE(unbuilt.empty()) << unbuilt.front();
  for (const auto& box : boxes.Boxes()) EXPECT_EQ(box.text.find("not built"), std::string::npos) << box.text;
  for (const Outcome& o : outcomes)
    // With no window minimized there are no icons to arrange; the outbox
    // opened from itself is already the active window; the group has no
    // binaries, so no attachment was ever saved to delete; the Window
    // menu's checked entry names the window already active.
    if (o.id != CM_ARRANGE_ICONS && o.id != CM_DELETE_ATTACHMENTS &&
        !(o.id == CM_OPEN_OUTBOX && o.window == "outbox") && !(o.id >= CM_FIRST_CHILD && o.checked)) {
      EXPECT_TRUE(o.changed) << o.window << ": " << o.id << " " << o.text << " did nothing visible";
    }
  // Among them the items that need the walk's state to be enabled: the
  // editing items of the composition window, the article's, the dialogs'.
  // (Undo is never enabled: the editor keeps no undo.)
  for (int id : {int{CM_BUG_REPORT}, int{CM_DEBUG_LOG}, int{CM_DEBUG_LOG_OPTIONS}, int{CM_PAGE_SETUP},
                 int{CM_EXIT}, int{CM_REFRESH_GROUPS_LIST}, int{CM_PREFERENCES}, int{CM_SIGNATURES}, CM_BROWSER_FONT, CM_SUBJECT_FONT,
                 CM_VARIABLE_FONT, CM_FIXED_FONT, int{CM_VIEW_ITEM}, int{CM_DELETE_ARTICLE}, int{CM_GROUP_PROPERTIES}, CM_CUT, CM_COPY,
                 CM_PASTE, CM_CLEAR, CM_SELECT_ALL, CM_FIND, CM_FIND_NEXT, CM_MSG_WORD_WRAP, CM_MSG_FIXED_FONT, int{CM_MARK_FOR_RETRIEVAL}, int{CM_GET_MARKED_BODIES},
                 int{CM_POST_AND_SEND}, int{CM_CLOSE_CHILDREN}, kCmOutBoxOpenMessage, kCmOutBoxDeleteMessages})
    EXPECT_TRUE(ran.count(id)) << "never enabled: " << id;
  for (const std::string& forced : closer.Forced()) ADD_FAILURE() << "took no Escape: " << forced;
}

}  // namespace
