// The article pane's commands and the operations every pane answers, for
// the one article it shows.
#include "app/ArticleCommands.h"
#include "app/ArticlePane.h"
#include "app/PaneHost.h"
#include "app/ListPaneServices.h"
#include "database/articles/Article.h"
#include "database/articles/CountedSet.h"
#include "foundation/ParamTable.h"

namespace {

// The rule is kept and run again each time the menu asks, so the enabled state follows the article
// shown at that moment and not the one shown at registration.
CommandTable::Enabler When(std::function<bool()> rule) {
  return [rule = std::move(rule)](CommandEnabler& ce) { ce.Enable(rule()); };
}

}  // namespace

// Each handler captures the pane and looks the article up when it runs, so registering once serves
// whatever article the pane shows later.
void ArticlePane::RegisterCommands() {
  CommandTable& t = Commands();
  // This enabler sets the item's text as well as its state, which When cannot do.
  t.On(CM_VIEW_ITEM, [this](int) { ViewArticle(true); },
       [this](CommandEnabler& ce) {
         ce.SetText(kViewThisArticleText);
         ce.Enable(NeedsBody());
       });
  t.On(CM_GET_SELECTED_BODIES, [this](int) { if (Article* a = GetArticle()) a->RetrieveBody(); },
       When([this] { return NeedsBody(); }));
  // The enabler tests the same step the handler takes, -1 here and 1 below, so the two must be
  // changed together.
  t.On(CM_PREVIOUS_ARTICLE, [this](int) { MoveBy(-1); }, When([this] { return HasNeighbour(-1); }));
  t.On(CM_NEXT_ARTICLE, [this](int) { MoveBy(1); }, When([this] { return HasNeighbour(1); }));
  t.On(CM_VIEW_NEXT_UNREAD_IN_THREAD, [this](int) { NextUnreadInThread(true); },
       When([] { return true; }));
  t.On(CM_SKIP_NEXT_UNREAD_IN_THREAD, [this](int) { NextUnreadInThread(false); },
       When([] { return true; }));
  t.On(CM_FOCUS_UP, [this](int) {
    if (PaneHost* host = Host()) host->FocusPane(1);
  });
  // One handler serves every id from the first to the last named here, and the id it receives
  // tells ThreadCommand what to do. The thread command ids must therefore stay contiguous.
  t.OnRange(CM_EXPAND_THREAD, CM_COLLAPSE_ALL_THREADS, [this](int id) { ThreadCommand(id); });
  t.On(CM_MARK_FOR_RETRIEVAL, [this](int) { ToggleMarked(true); },
       When([this] { return HasNoBody(); }));
  RegisterArticleCommands();
}

// Several handlers here use GetArticle() and *List() without a null test, unlike those in
// RegisterCommands. They may run only while their rule holds and there is an article in a list:
// inGroup for the commands that change or cancel the article, valid for saving and printing.
void ArticlePane::RegisterArticleCommands() {
  CommandTable& t = Commands();
  const auto inGroup = When([this] { return GroupArticleValid(); });
  const auto valid = When([this] { return IsValid(); });
  t.On(CM_WATCH_THREAD, [this](int) {
    Article* a = GetArticle();
    // The state is read before the toggle changes it, so the skip follows only when watching is
    // switched on. With the setting nonzero, an unwatched thread becomes watched and the pane
    // moves on; a watched one is merely unwatched and the pane stays.
    const bool wasWatched = a->GetItem().watch == TriSet::kWatched;
    a->ToggleWatchThread();
    if (!wasWatched && ParamTable::GetInt(kParamBrowserWatchSkipsToNextUnread)) NextUnread(false, true);
  }, inGroup);
  t.On(CM_IGNORE_THREAD, [this](int) {
    // The toggle's result is taken as the state before it, so only a thread that has just become
    // ignored causes the skip.
    const bool wasIgnored = GetArticle()->ToggleIgnoreThread();
    if (!wasIgnored && ParamTable::GetInt(kParamBrowserMarkSkipsToNextUnread)) SkipToNextUnread();
  }, inGroup);
  t.On(CM_KEEP_ARTICLE, [this](int) { GetArticle()->ToggleKeep(); }, inGroup);
  t.On(CM_DELETE_ARTICLE, [this](int) {
    GetArticle()->Delete();
    // The host is told after the deletion, so that it reacts to the state the deletion leaves.
    if (PaneHost* host = Host()) host->ArticleSelectionChanged(true);
  }, inGroup);
  t.On(CM_DELETE_ARTICLE_BODY, [this](int) { GetArticle()->DeleteBody(); }, inGroup);
  t.On(CM_CANCEL_ARTICLE, [this](int) { GetListPaneServices().ComposeCancel(*List(), Index()); },
       inGroup);
  // Launching and saving share one path and differ only in the launch flag.
  t.On(CM_LAUNCH_ATTACHMENTS, [this](int) { SaveAttachments(true, false); }, valid);
  t.On(CM_SAVE_ATTACHMENTS, [this](int) { SaveAttachments(false, false); }, valid);
  t.On(CM_MANUAL_SAVE_ATTACHMENT,
       [this](int) { GetListPaneServices().RunSaveAttachmentDlg(*List(), Selection()); }, valid);
  t.On(CM_DELETE_ATTACHMENTS, [this](int) { GetArticle()->DeleteSavedFiles(); }, valid);
  t.On(CM_SAVE_ARTICLES_AS, [this](int) { GetListPaneServices().SaveArticlesAs(*List(), Selection()); },
       valid);
  t.On(CM_PRINT, [this](int) { GetListPaneServices().PrintArticles(*List(), Selection()); }, valid);
}

// Wraps the one article as a set, so the services that take a selection of many articles serve
// this pane too. With no article the set is empty.
SetN ArticlePane::Selection() const {
  Article* a = GetArticle();
  return a ? a->GetSelection() : SetN();
}

void ArticlePane::SaveAttachments(bool launch, bool savedOnly) {
  if (ArticleList* list = List()) {
    GetListPaneServices().SaveBinaryAttachments(*list, Selection(), false, launch, savedOnly);
  }
}

// ---- the operations of every pane ----

namespace {

void EnableIf(CommandEnabler& ce, bool on) { ce.Enable(on); }

}  // namespace

void ArticlePane::SkipToNextUnread() { NextUnread(false, false); }
void ArticlePane::CeSkipToNextUnread(CommandEnabler& ce) { EnableIf(ce, NamesGroup()); }

void ArticlePane::GetHeaders(std::uint16_t mode) {
  if (ArticleList* list = List()) list->GetHeaders(mode);
}
void ArticlePane::CeGetHeaders(CommandEnabler& ce) { EnableIf(ce, NamesGroup()); }

void ArticlePane::MarkRead() {
  if (Article* a = GetArticle()) a->SetRead(true);
}
void ArticlePane::MarkUnread() {
  if (Article* a = GetArticle()) a->SetRead(false);
}
// The group test comes first because the count is read through List() without a null test of its
// own. The rule looks at the list and not at the shown article, so the null tests in MarkRead and
// MarkUnread are still needed.
void ArticlePane::CeMarkRead(CommandEnabler& ce) { EnableIf(ce, NamesGroup() && List()->GetCount() > 0); }
void ArticlePane::CeMarkUnread(CommandEnabler& ce) { CeMarkRead(ce); }
void ArticlePane::CeMarkAllRead(CommandEnabler& ce) { CeMarkRead(ce); }
void ArticlePane::CeMarkAllUnread(CommandEnabler& ce) { CeMarkRead(ce); }
// Marking all groups read is never offered from this pane.
void ArticlePane::CeMarkAllGroupsRead(CommandEnabler& ce) { ce.Enable(false); }

void ArticlePane::SetAllRead(bool read) {
  if (ArticleList* list = List()) ConfirmSetAllRead(*list, read);
}
void ArticlePane::MarkAllRead() { SetAllRead(true); }
void ArticlePane::MarkAllUnread() { SetAllRead(false); }

void ArticlePane::SkipToNextUnreadGroup() {
  // Marking comes first because MarkAllRead works on the list shown now, and the host's call may
  // put another group in its place.
  if (ParamTable::GetInt(kParamBrowserSkipGroupMarksRead)) MarkAllRead();
  if (PaneHost* host = Host()) host->OpenNextUnread(true);
}
void ArticlePane::CeSkipToNextUnreadGroup(CommandEnabler& ce) { EnableIf(ce, NamesGroup()); }

// Differs from SkipToNextUnread only in the first flag passed to NextUnread.
void ArticlePane::ViewNextUnread() { NextUnread(true, false); }
void ArticlePane::CeViewNextUnread(CommandEnabler& ce) { EnableIf(ce, NamesGroup()); }

void ArticlePane::NewArticle() {
  // The list goes as a pointer, so the call is made even without one, in step with CeNewArticle,
  // which always enables.
  GetListPaneServices().ComposeNewArticle(List());
}
void ArticlePane::CeNewArticle(CommandEnabler& ce) { ce.Enable(true); }

void ArticlePane::FollowUp() {
  // The validity test guards *List() and Index(), so a call that did not pass through the enabler
  // does nothing.
  if (IsValid()) GetListPaneServices().ComposeFollowUp(*List(), Index());
}
void ArticlePane::CeFollowUp(CommandEnabler& ce) { EnableIf(ce, IsValid()); }

void ArticlePane::ReplyViaEmail() {
  if (IsValid()) GetListPaneServices().ComposeEmailReply(*List(), Index(), false);
}
void ArticlePane::CeReplyViaEmail(CommandEnabler& ce) { EnableIf(ce, IsValid()); }

void ArticlePane::ForwardViaEmail() {
  // Same composer as the reply; the last argument, true here, makes it a forward.
  if (IsValid()) GetListPaneServices().ComposeEmailReply(*List(), Index(), true);
}
// Forwarding asks more than a reply does: the body must be stored, where a reply needs just a
// valid article.
void ArticlePane::CeForwardViaEmail(CommandEnabler& ce) {
  Article* a = GetArticle();
  EnableIf(ce, a && a->GetState() == kItemBodyStored);
}
