/*
 * Shows one article and carries out commands on it, with the article view holding the article and
 * the viewer displaying the text composed here. ShowArticle and the article's own notifications
 * both end in Redraw, which runs RedrawOnce until no further change has come in. The moves look up
 * an index in the article's list and go through ShowAt, which shows that article and then tells
 * the host. Without an article the list is null and the index is -1, and the methods test for this
 * before they act.
 */
#include "app/ArticlePane.h"

#include <QApplication>

#include "app/ArticleCommands.h"
#include "app/ArticleListPane.h"
#include "app/ArticlePaneLink.h"
#include "app/ArticleStatusText.h"
#include "app/PaneHost.h"
#include "app/ListPaneServices.h"
#include "database/articles/Article.h"
#include "database/docview/DocMgr.h"
#include "database/text/TextBuf.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "toolkit/HeaderWin.h"

ArticlePane::ArticlePane(QWidget* parent)
    : Pane(parent, "Article"),
      BrowseHeaderMsgHandler(this),
      articleView_(std::make_unique<ArticleView>(GetDocMgr(), *this)) {
  // The viewer is created first because the header window takes it as an argument.
  articleViewer_ = new ArticleViewer(this, *this);
  headerWin_ = new HeaderWin(this, articleViewer_, this, 1, false, true);
  SetHeaderAndBody(articleViewer_, headerWin_);
  RegisterCommands();
}

bool ArticlePane::IsZoomed() const {
  const PaneHost* host = Host();
  return host && host->IsZoomed();
}

bool ArticlePane::IsOnline() const { return GetListPaneServices().IsOnline(); }

// Left to Qt, the viewer would be deleted as a child in the base class destructor, after
// shownText_ and the other members are gone.
ArticlePane::~ArticlePane() {
  // The viewer goes before the text it shows.
  delete articleViewer_;
  articleViewer_ = nullptr;
}

void ArticlePane::ShowArticle(const DocId& article) {
  // Show returning false means there is nothing new to compose. A newly shown article starts at
  // its top.
  if (articleView_->Show(article)) Redraw(false);
}

// A redraw can come back here: marking the article read notifies its views.
// The inner call only asks for another pass, so that the text is composed
// once at a time and from the newest state.
void ArticlePane::Redraw(bool keepPosition) {
  if (redrawing_) {
    redrawAgain_ = true;
    return;
  }
  // Clears the flag on every way out, an exception included. If it stayed set, later calls would
  // just ask for a pass that nobody runs.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{redrawing_};
  redrawing_ = true;
  do {
    // Cleared before the pass, so that a request made during it survives to the loop test.
    redrawAgain_ = false;
    RedrawOnce(keepPosition);
    // Further passes keep the reading position, even when the first one was asked to start at the
    // top.
    keepPosition = true;
  } while (redrawAgain_);
}

std::string ArticlePane::StatusText(const ArticleItem& item) {
  ArticleStatusContext context = ArticleStatusContext::FromSettings(IsOnline());
  // Number and stream id are looked up only when details are shown; without a list the context
  // keeps its initial values.
  if (context.showDetail) {
    if (ArticleList* list = List()) {
      context.articleNumber = list->GetArticleNumber(Index());
      context.streamId = list->GetStreamId(Index());
    }
  }
  return ArticleStatusText(item, context);
}

void ArticlePane::RedrawOnce(bool keepPosition) {
  Article* article = GetArticle();
  const ArticleItem item = article ? article->GetItem() : ArticleItem();
  headerTitle_ = ArticleHeaderTitle(item);
  headerWin_->SetColumnTitle(0, headerTitle_);
  const std::string status = StatusText(item);
  // The title and status above were made from the item as it was before this call. If marking
  // notifies the pane, Redraw makes another pass with the new state.
  MarkReadAsShown();
  auto text = std::make_unique<TextBuf>();
  text->Clear();
  if (article) {
    const TextBuf& own = article->ReadBody(articleView_->ShowAllHeaders());
    text->AppendRaw(own.Text().data(), own.Length());
  }
  text->Append(status.data(), static_cast<std::uint32_t>(status.size()));
  // The old text stays alive until the viewer has let go of it.
  articleViewer_->ShowText(text.get(), keepPosition);
  // Moving the pointer leaves the buffer where it is, so the address just given to the viewer
  // stays valid.
  shownText_ = std::move(text);
}

void ArticlePane::MarkReadAsShown() {
  // Zoomed on another pane, the article is read only once it is looked at.
  if (!IsZoomed() || articleViewer_->hasFocus()) articleView_->MarkReadOnce();
}

void ArticlePane::ArticleNotified() { Redraw(true); }

void ArticlePane::OnSettingsChanged(const SetN& changed) { articleViewer_->OnSettingsChanged(changed); }

// A saved article has its attachments launched, if the setting allows it, and is never fetched.
// Otherwise the body is retrieved when online or when the setting is 0; offline, 1 toggles the
// retrieval mark and other values do nothing.
void ArticlePane::ViewArticle(bool explicitRequest) {
  Article* article = GetArticle();
  if (!article) return;
  if (article->GetItem().saved) {
    if (!ParamTable::GetInt(kParamBrowserViewLaunchesBinary)) return;
    SaveAttachments(true, true);
    return;
  }
  const std::int16_t autoView = ParamTable::GetInt(kParamOnlineAutoView);
  if (autoView == 0 || IsOnline()) {
    article->RetrieveBody();
  } else if (autoView == 1) {
    // ShowAt calls with false, so marking an article just moved to does not start another move.
    ToggleMarked(explicitRequest);
  }
}

void ArticlePane::ToggleMarked(bool skipWhenMarked) {
  Article* article = GetArticle();
  if (!article) return;
  // The result is taken as the state before the toggle: false means the article is marked now.
  const bool becameMarked = !article->ToggleMarked();
  if (skipWhenMarked && becameMarked && ParamTable::GetInt(kParamBrowserMarkSkipsToNextUnread)) {
    SkipToNextUnread();
  }
}

void ArticlePane::SetWordWrap(bool on) {
  articleViewer_->SetWordWrap(on);
  ParamTable::SetInt(kParamArticleWordWrap, on ? 1 : 0);
}

bool ArticlePane::GetWordWrap() const { return articleViewer_->WordWrap(); }

void ArticlePane::SetFixedFont(bool on) {
  if (on == GetFixedFont()) return;
  ParamTable::SetInt(kParamArticleUseFixedFont, on ? 1 : 0);
  articleViewer_->SetFixedFont(on);
}

bool ArticlePane::GetFixedFont() const { return articleViewer_->FixedFont(); }

void ArticlePane::SetShowAllHeaders(bool on) {
  // Setting the same value again returns early, which spares a redraw that would lose the reading
  // position. Headers are part of the composed text, so a real change needs a redraw, while
  // wrapping and font go straight to the viewer.
  if (on == GetShowAllHeaders()) return;
  ParamTable::SetInt(kParamArticleShowHeader, on ? 1 : 0);
  articleView_->SetShowAllHeaders(on);
  Redraw(false);
}

bool ArticlePane::GetShowAllHeaders() const { return articleView_->ShowAllHeaders(); }

void ArticlePane::SetLayoutState(Pane* activePane, bool zoomed) {
  Pane::SetLayoutState(activePane, zoomed);
  if (!zoomed && activePane != this) articleView_->MarkReadOnce();
}

void ArticlePane::ViewerContextMenu(const QPoint& global) {
  // The pane is made active before the menu opens, so the host already treats it as the active one
  // while the menu is up.
  if (PaneHost* host = Host()) host->SetActivePane(this);
  GetListPaneServices().ShowContextMenu(this, kArticleContextMenu, global);
}

void ArticlePane::ViewerFocused() {
  // In a zoomed browser, RedrawOnce leaves an article unread while the viewer lacks the focus; the
  // arriving focus makes up for that.
  if (IsZoomed()) articleView_->MarkReadOnce();
}

void ArticlePane::ViewerThreadCommand(int command) { ThreadCommand(command); }

void ArticlePane::ThreadCommand(int command) {
  if (ArticlePaneLink* link = FindArticlePaneLink(parentWidget())) {
    link->ThreadCommand(command, Index());
    return;
  }
  // Without a link of its own the browser's article list pane, a sibling,
  // takes it.
  if (!parentWidget()) return;
  // The children include objects that are not panes, so the cast picks out the list pane; the
  // first one found takes the command.
  for (QObject* child : parentWidget()->children()) {
    if (auto* listPane = dynamic_cast<ArticleListPane*>(child)) {
      listPane->ThreadCommand(command, Index());
      return;
    }
  }
}

// ---- the article's place in its list ----

ArticleList* ArticlePane::List() const {
  Article* article = GetArticle();
  return article ? article->List() : nullptr;
}

ArticleList* ArticlePane::GetArticleList() { return List(); }

std::int32_t ArticlePane::Index() const {
  Article* article = GetArticle();
  return article ? article->GetIndex() : -1;
}

bool ArticlePane::IsValid() const {
  Article* article = GetArticle();
  return article && article->IsValid();
}

bool ArticlePane::NamesGroup() const {
  ArticleList* list = List();
  return list && ArticleListView::HasGroup(list->GetDocId());
}

bool ArticlePane::GroupArticleValid() const { return NamesGroup() && IsValid(); }

bool ArticlePane::HasNoBody() const {
  Article* article = GetArticle();
  if (!article) return false;
  const std::uint16_t state = article->GetState();
  return state == kItemHeaderOnly || state == kItemMarked || state == kItemPending;
}

// Besides the states without a body, this covers an article whose state says stored while the body
// itself is not there.
bool ArticlePane::NeedsBody() const {
  Article* article = GetArticle();
  if (!article) return false;
  return HasNoBody() || (article->GetState() == kItemBodyStored && !article->HasBody());
}

void ArticlePane::ShowAt(std::int32_t index, bool view) {
  ArticleList* list = List();
  if (!list) return;
  // Copied before ShowArticle, which binds the view to another article; the list pointer is not
  // used once that has happened.
  const DocId listId = list->GetDocId();
  ShowArticle(list->MakeArticleDocId(index));
  if (view) ViewArticle(false);
  if (PaneHost* host = Host()) host->MoveInArticleList(listId, index);
}

// Only the sign of step is tested, so MoveBy stays inside the list for steps of -1 and 1. In a
// list of five, index 4 has no next neighbour and index 0 no previous one.
bool ArticlePane::HasNeighbour(int step) const {
  ArticleList* list = List();
  if (!list || !IsValid()) return false;
  return step < 0 ? Index() > 0 : Index() < list->GetCount() - 1;
}

void ArticlePane::MoveBy(int step) {
  if (!HasNeighbour(step)) {
    QApplication::beep();
    return;
  }
  ShowAt(Index() + step, false);
}

void ArticlePane::NextUnread(bool view, bool skipThread) {
  ArticleList* list = List();
  std::int32_t found = -1;
  // From article 7 a plain search starts at 8, but one that skips the thread starts at 7, so that
  // the list can tell which thread to leave. If nothing is found, the host takes over the search.
  if (!list || !list->FindNextUnread(skipThread ? Index() : Index() + 1, skipThread, found)) {
    if (PaneHost* host = Host()) host->OpenNextUnread(false);
    return;
  }
  ShowAt(found, view);
}

void ArticlePane::NextUnreadInThread(bool view) {
  ArticleList* list = List();
  Article* article = GetArticle();
  std::int32_t found = -1;
  if (list && article && IsValid() && !article->IsLastInThread()) {
    std::int32_t first = 0;
    const std::int32_t count = list->GetThreadExtent(Index(), first);
    // The search itself does not stop at the thread's end, so its result is checked. In a thread
    // of three starting at 10, a hit at 12 counts, while 13 is dropped and the focus goes to the
    // article list instead.
    if (!list->FindNextUnread(Index() + 1, false, found) || found >= first + count) found = -1;
  }
  if (found < 0) {
    if (PaneHost* host = Host()) host->FocusArticleList();
    return;
  }
  ShowAt(found, view);
}
