// The article commands of the article list pane: each builds its set of
// articles from the selected rows (the rows' first articles, or every
// article a row covers) and hands it to one operation of the list.
#include <QApplication>

#include "app/ArticleCommands.h"
#include "app/ArticleListBrowser.h"
#include "app/ArticleListPane.h"
#include "app/ListPaneServices.h"
#include "app/PaneCommands.h"
#include "app/PaneHost.h"
#include "database/articles/ArticleList.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"

namespace {
// Resource number of the text that the enabler of CM_VIEW_ITEM gives its menu item.
constexpr int kViewItemText = 4368;

bool Setting(int index) { return ParamTable::GetInt(index) != 0; }
}  // namespace

// The handlers capture this pane and stay in its command table after the call returns, so they may
// run only while the pane lives.
void ArticleListPane::AddCommands() {
  CommandTable& t = Commands();
  auto rowSelected = [this](CommandEnabler& ce) { CeRowSelected(ce); };
  t.On(CM_VIEW_ITEM, [this](int) { ViewArticle(true); },
       [this](CommandEnabler& ce) {
         ce.SetText(LoadResString(kViewItemText));
         ce.Enable(HasSelection());
       });
  t.On(CM_PREVIOUS_ARTICLE, [this](int) { CmPreviousArticle(); },
       [this](CommandEnabler& ce) { ce.Enable(Caret() > 0); });
  // Both tests are needed: in a list with rows a caret of -1 would pass the second one alone, as
  // -1 + 1 = 0 is below the count.
  t.On(CM_NEXT_ARTICLE, [this](int) { CmNextArticle(); },
       [this](CommandEnabler& ce) { ce.Enable(Caret() >= 0 && Caret() + 1 < listView_->GetCount()); });
  auto inThread = [this](CommandEnabler& ce) {
    // IsLastOfThread looks at the row's first article, so a collapsed thread of three still has
    // more to visit. A row outside the list counts as last, which disables both commands.
    ce.Enable(listView_->HasGroup() && Caret() >= 0 && !listView_->IsLastOfThread(Caret()));
  };
  t.On(CM_VIEW_NEXT_UNREAD_IN_THREAD, [this](int) { NextUnreadInThread(true); }, inThread);
  t.On(CM_SKIP_NEXT_UNREAD_IN_THREAD, [this](int) { NextUnreadInThread(false); }, inThread);
  t.On(CM_FOCUS_UP, [this](int) {
    if (PaneHost* host = Host()) host->FocusPane(0);
  });
  // One handler serves all these ids, so it uses the command number that the table passes in; the
  // other handlers here ignore theirs.
  for (int id : {CM_EXPAND_THREAD, CM_EXPAND_ALL_THREADS, CM_COLLAPSE_THREAD, CM_COLLAPSE_ALL_THREADS})
    t.On(id, [this](int command) { RunThreadCommand(command); }, rowSelected);
}

void ArticleListPane::AddArticleCommands() {
  CommandTable& t = Commands();
  // The stored handler holds a copy of run because the table keeps it after this function has
  // returned, and a captured reference would dangle. The helper itself may capture by reference,
  // as it is called only in here.
  auto on = [&](int id, auto run) {
    t.On(id, [this, run](int) { run(); }, [this](CommandEnabler& ce) { CeRowSelected(ce); });
  };
  on(CM_GET_SELECTED_BODIES, [this] { listView_->List()->RetrieveBodies(AllSelectedArticles(), true); });
  on(CM_MARK_FOR_RETRIEVAL, [this] { ToggleMarkForRetrieval(true); });
  on(CM_WATCH_THREAD, [this] { CmWatchThread(); });
  on(CM_IGNORE_THREAD, [this] { CmIgnoreThread(); });
  on(CM_KEEP_ARTICLE, [this] { CmKeepArticle(); });
  on(CM_DELETE_ARTICLE, [this] { CmDeleteArticle(); });
  on(CM_DELETE_ARTICLE_BODY, [this] { CmDeleteArticleBody(); });
  // The caret's article alone is cancelled, however many rows are selected; the selection just
  // enables the command.
  on(CM_CANCEL_ARTICLE,
     [this] { GetListPaneServices().ComposeCancel(*listView_->List(), CaretArticle()); });
  on(CM_LAUNCH_ATTACHMENTS, [this] { CmAttachments(true); });
  on(CM_SAVE_ATTACHMENTS, [this] { CmAttachments(false); });
  on(CM_MANUAL_SAVE_ATTACHMENT, [this] {
    GetListPaneServices().RunSaveAttachmentDlg(*listView_->List(), SelectedRowArticles());
  });
  // This command and the manual save take each row's first article, while CmAttachments takes all
  // the articles that the rows cover.
  on(CM_DELETE_ATTACHMENTS, [this] { listView_->List()->DeleteSavedFiles(SelectedRowArticles()); });
  on(CM_SAVE_ARTICLES_AS,
     [this] { GetListPaneServices().SaveArticlesAs(*listView_->List(), AllSelectedArticles()); });
  on(CM_PRINT,
     [this] { GetListPaneServices().PrintArticles(*listView_->List(), AllSelectedArticles()); });
}

void ArticleListPane::CeRowSelected(CommandEnabler& ce) { ce.Enable(HasSelection()); }

// --- moving ---------------------------------------------------------------------

void ArticleListPane::CmPreviousArticle() {
  // The enabler's test is repeated, since a direct call does not pass through it.
  if (Caret() > 0) listBrowser_->MoveCaret(false);
}

void ArticleListPane::CmNextArticle() {
  if (Caret() >= 0 && Caret() + 1 < listView_->GetCount()) listBrowser_->MoveCaret(true);
}

// --- marks ------------------------------------------------------------------------

void ArticleListPane::ToggleMarkForRetrieval(bool skipAllowed) {
  if (!HasSelection()) return;
  const ArticleItem before = CaretItem();
  // The caret's item picks one value for the whole selection, so a mixed selection ends up
  // uniform: with the caret on an unmarked article and two others marked, all three are marked.
  const bool mark = !before.marked;
  listView_->List()->SetMarked(AllSelectedArticles(), mark);
  // The item is read again because SetMarked need not have marked it. The pane moves on only when
  // this call turned the mark on and the article is not saved; unmarking stays put.
  const ArticleItem after = CaretItem();
  if (!before.marked && after.marked && !after.saved && skipAllowed &&
      Setting(kParamBrowserMarkSkipsToNextUnread))
    SkipToNextUnread();
}

void ArticleListPane::CmWatchThread() {
  // 1 goes to 0, while 0 and 2 both go to 1, so an ignored thread becomes watched in one step.
  const std::uint16_t state = CaretItem().watch == 1 ? 0 : 1;
  listView_->List()->SetThreadWatch(SelectedRowArticles(), state);
  if (Setting(kParamBrowserWatchSkipsToNextUnread) && CaretItem().marked) NextUnread(false, true);
}

void ArticleListPane::CmIgnoreThread() {
  // Read before SetThreadWatch changes it, as the test after the call needs the old value. A
  // watched thread goes from 1 straight to 2; going back from 2 to 0 does not move on.
  const bool ignoredBefore = CaretItem().watch == 2;
  listView_->List()->SetThreadWatch(SelectedRowArticles(), ignoredBefore ? 0 : 2);
  if (!ignoredBefore && Setting(kParamBrowserMarkSkipsToNextUnread)) SkipToNextUnread();
}

void ArticleListPane::CmKeepArticle() {
  listView_->List()->SetKept(AllSelectedArticles(), !CaretItem().kept);
}

void ArticleListPane::CmDeleteArticle() {
  {
    // The inner block ends the keeper's life before the host is told, so its work on the browser
    // is finished when the host reacts to the changed selection.
    ListBrowserHighlightKeeper keep(*listBrowser_);
    listView_->List()->DeleteArticles(AllSelectedArticles());
  }
  if (PaneHost* host = Host()) host->ArticleSelectionChanged(true);
}

void ArticleListPane::CmDeleteArticleBody() {
  // Here the keeper lasts to the end of the method, and the host is not told, unlike after
  // deleting whole articles.
  ListBrowserHighlightKeeper keep(*listBrowser_);
  listView_->List()->DeleteBodies(AllSelectedArticles());
}

void ArticleListPane::CmAttachments(bool launch) {
  GetListPaneServices().SaveBinaryAttachments(*listView_->List(), AllSelectedArticles(), false,
                                              launch, false);
}

// --- the Pane operations ------------------------------------------------------------

void ArticleListPane::SkipToNextUnread() { NextUnread(false, false); }

void ArticleListPane::CeSkipToNextUnread(CommandEnabler& ce) { ce.Enable(listView_->HasGroup()); }

void ArticleListPane::GetHeaders(std::uint16_t mode) {
  // HasGroup is false without a list too, so List() can be dereferenced after it.
  if (listView_->HasGroup()) listView_->List()->GetHeaders(mode);
}

void ArticleListPane::CeGetHeaders(CommandEnabler& ce) { ce.Enable(listView_->HasGroup()); }

void ArticleListPane::MarkRead() {
  if (!HasSelection()) return;
  // SetReadSet takes an address, so the set needs a name. It is complete before the first read
  // state changes.
  const SetN articles = AllSelectedArticles();
  listView_->List()->SetReadSet(&articles, true);
}

void ArticleListPane::MarkUnread() {
  if (!HasSelection()) return;
  const SetN articles = AllSelectedArticles();
  listView_->List()->SetReadSet(&articles, false);
}

void ArticleListPane::CeMarkRead(CommandEnabler& ce) {
  ce.Enable(listView_->HasGroup() && listView_->GetCount() > 0);
}

void ArticleListPane::CeMarkAllRead(CommandEnabler& ce) { ce.Enable(HasSelection()); }

void ArticleListPane::MarkAllRead() {
  // The whole list is meant, whatever is selected, so the guard asks for a group and not for a
  // selection.
  if (listView_->HasGroup()) ConfirmSetAllRead(*listView_->List(), true);
}

void ArticleListPane::MarkAllUnread() {
  if (listView_->HasGroup()) ConfirmSetAllRead(*listView_->List(), false);
}

void ArticleListPane::SkipToNextUnreadGroup() {
  // Marking comes first: once the host has opened another group, this pane may show a different
  // list, and that one would be marked.
  if (Setting(kParamBrowserSkipGroupMarksRead)) MarkAllRead();
  if (PaneHost* host = Host()) host->OpenNextUnread(true);
}

void ArticleListPane::ViewNextUnread() { NextUnread(true, false); }

// The list is passed as a pointer and without a test, so null goes to the service when no list is
// attached.
void ArticleListPane::NewArticle() { GetListPaneServices().ComposeNewArticle(listView_->List()); }

void ArticleListPane::FollowUp() {
  if (HasSelection()) GetListPaneServices().ComposeFollowUp(*listView_->List(), CaretArticle());
}

void ArticleListPane::ReplyViaEmail() {
  if (HasSelection())
    GetListPaneServices().ComposeEmailReply(*listView_->List(), CaretArticle(), false);
}

void ArticleListPane::ForwardViaEmail() {
  // Forwarding needs a stored body, which a reply does not; the last argument is what tells the
  // two apart in the shared service call.
  if (HasSelection() && CaretItem().state == kItemBodyStored)
    GetListPaneServices().ComposeEmailReply(*listView_->List(), CaretArticle(), true);
}

void ArticleListPane::CeForwardViaEmail(CommandEnabler& ce) {
  ce.Enable(HasSelection() && CaretItem().state == kItemBodyStored);
}
