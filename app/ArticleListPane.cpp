/*
 * Shows one group's articles as rows, where a row is either a single article or a collapsed thread
 * covering several. The model listView_ maps rows to article ranges, painter_ draws them, and
 * listBrowser_ holds the caret. Commands start from the caret or the selection, translate rows
 * into article indexes for the ArticleList, and translate the result back into a row. Because
 * expanding or collapsing shifts the rows, a row number must be looked up again afterwards.
 * Opening an article or moving on to another group goes through the PaneHost, which may be null.
 */
#include "app/ArticleListPane.h"

#include <QApplication>
#include <algorithm>

#include "app/ArticleListBrowser.h"
#include "app/ListDateFmt.h"
#include "app/ListPaneServices.h"
#include "app/PaneCommands.h"
#include "app/PaneHost.h"
#include "database/articles/ArticleList.h"
#include "foundation/IniAccess.h"
#include "foundation/ParamTable.h"
#include "foundation/ScopeObjects.h"
#include "foundation/TextHelpers.h"
#include "toolkit/HeaderWin.h"
#include "toolkit/SafeCall.h"

namespace {
constexpr char kColumnsSection[] = "Browser";
constexpr char kColumnsKey[] = "ArticleListColumns";
constexpr std::int16_t kDefaultColumns[] = {100, 700};
constexpr int kStatusTitle = 4296, kSubjectTitle = 4289, kDateTitle = 4288;
constexpr int kFindCaption = 4380, kNotFoundFormat = 4381, kFindLimit = 100;
}  // namespace

ArticleListPane::ArticleListPane(QWidget* parent)
    : Pane(parent, "ArticleList"),
      BrowseHeaderMsgHandler(this),
      listView_(std::make_unique<ArticleListWinView>(*this)),
      painter_(std::make_unique<ArticleRowPainter>(*listView_)) {
  // The control takes the model and the painter as raw pointers, so both are built in the
  // initializer list before it. The header in turn needs the control, and the column calls below
  // need the header.
  listBrowser_ = new ArticleListBrowser(this, listView_.get(), painter_.get());
  headerWin_ = new HeaderWin(this, listBrowser_, this, 3, false, true);
  headerWin_->SetColumnTitle(0, LoadResString(kStatusTitle));
  headerWin_->SetColumnTitle(1, LoadResString(kSubjectTitle));
  headerWin_->SetColumnTitle(2, LoadResString(kDateTitle));
  ReadColumns();
  SetHeaderAndBody(listBrowser_, headerWin_);
  MeasureColumns();
  AddCommands();
  AddArticleCommands();
}

// Members are destroyed after this body but before the base classes, so a control left to the base
// class would outlive the painter and the model.
ArticleListPane::~ArticleListPane() {
  // The control goes first: it paints through the painter and the model.
  delete listBrowser_;
  listBrowser_ = nullptr;
}

void ArticleListPane::ReadColumns() {
  std::int16_t edges[2] = {kDefaultColumns[0], kDefaultColumns[1]};
  IniReadIntList(kColumnsSection, kColumnsKey, edges, 2);
  headerWin_->SetColumnPositions(edges);
}

// The Date column keeps the width of its text and the Subject column takes
// what is left, so that a narrow pane (three columns side by side) still
// shows whole dates; the stored column edges stay as the user set them.
void ArticleListPane::MeasureColumns() {
  headerWin_->SetMinColumnWidth(0, static_cast<std::int16_t>(painter_->MinStatusWidth()));
  headerWin_->SetMinColumnWidth(2, static_cast<std::int16_t>(painter_->DateColumnWidth()));
  TakeColumnsFromHeader();
}

void ArticleListPane::resizeEvent(QResizeEvent* event) {
  Pane::resizeEvent(event);
  GuardedCall([&] { TakeColumnsFromHeader(); });
}

void ArticleListPane::TakeColumnsFromHeader() {
  const std::vector<std::int16_t> x = headerWin_->GetColumnPixelPositions();
  std::array<int, 3> columns{0, 0, 0};
  // Entry 0 stays 0 and a short vector leaves the rest at 0: positions {0, 90, 400} are taken as
  // they are, while {0, 90} gives {0, 90, 0}.
  for (int i = 1; i < 3 && i < static_cast<int>(x.size()); ++i) columns[i] = x[i];
  painter_->SetColumns(columns);
}

void ArticleListPane::ColumnsChanged() {
  const std::vector<std::int16_t> edges = headerWin_->GetColumnPositions();
  // The edges are stored as a pair, so nothing is written when the header returns fewer than two.
  if (edges.size() >= 2) IniWriteIntList(kColumnsSection, kColumnsKey, edges.data(), 2);
  TakeColumnsFromHeader();
  listBrowser_->viewport()->update();
}

void ArticleListPane::OnSettingsChanged(const SetN& changed) {
  static constexpr int kWatched[] = {
      kParamBrowserFollowUpIndent, kParamBrowserMaxNestLevel, kParamColorsBrowserNormalColor,
      kParamColorsBrowserUnreadColor, kParamColorsBrowserSelectedUnreadColor,
      kParamBrowserNormalFont, kParamBrowserBoldFont, kParamTimeZoneMinutesFromGMT,
      kParamTimeZoneObserveDST};
  // One watched setting in the set is enough to go on; a change that touches none of them costs no
  // new measuring or repainting.
  if (std::none_of(std::begin(kWatched), std::end(kWatched),
                   [&](int i) { return changed.Contains(static_cast<std::uint32_t>(i)); }))
    return;
  // The date format and the painter's settings are renewed before MeasureColumns, which asks the
  // painter for the widths of the status and date columns.
  InvalidateListDateFmt();
  painter_->ReadSettings();
  MeasureColumns();
  listBrowser_->RecalcRowHeight();
  update();
  listBrowser_->viewport()->update();
}

bool ArticleListPane::CanClose() {
  // Closing is not held up here: the result is true with or without a list, and the question about
  // sampled articles only comes before the flush.
  if (ArticleList* list = listView_->List()) {
    list->AskKeepSampled();
    listView_->Flush();
  }
  return true;
}

// --- showing a list ----------------------------------------------------------

void ArticleListPane::ShowArticleList(const DocId& list, bool caretFlag, bool force) {
  const bool collapsed = ParamTable::GetInt(kParamBrowserCollapseThreads) != 0;
  // The control gets its iterator again only when ShowList returns true.
  if (listView_->ShowList(list, force, collapsed)) listBrowser_->SetIterator(listView_.get());
  if (!caretFlag) return;
  // The search starts with the caret's own row, or with article 0 when there is no caret. If
  // nothing is unread, the caret stays where it is.
  const Unread unread = FindUnread(true, false);
  if (unread.found) SetCaretRow(unread.row, true);
}

ArticleList* ArticleListPane::GetArticleList() { return listView_->List(); }

std::string ArticleListPane::GetGroupName() const {
  return listView_->HasGroup() ? listView_->List()->GetGroupName() : std::string();
}

DocId ArticleListPane::GetCurrentArticleDocId() {
  ArticleList* list = listView_->List();
  const std::int32_t caret = Caret();
  if (!list || caret < 0) return DocId::ForNoArticle();
  std::int32_t first = 0, end = 0;
  listView_->RowRange(caret, first, end);
  DocId id = list->MakeArticleDocId(first);
  // The end of a row's range is exclusive. A collapsed thread covering articles 10 to 13 has first
  // 10 and end 14, so arg0 is 4; a single article gives 1.
  id.arg0 = end - first;
  return id;
}

void ArticleListPane::MoveCaret(const DocId& article, std::int32_t articleIndex) {
  // A DocId of another list is ignored, because its article index would mean a different article
  // here.
  if (!listView_->List() || !DocId::ArticleListOf(article).IsSame(listView_->GetDocId())) return;
  const std::int32_t row = listView_->RowOfArticle(articleIndex);
  if (row >= 0) SetCaretRow(row, false);
}

std::int32_t ArticleListPane::Caret() const { return listBrowser_->GetCaret(); }

void ArticleListPane::SetCaretRow(std::int32_t row, bool notify) {
  if (row >= 0) listBrowser_->SetCaret(row, notify);
}

SetN ArticleListPane::SelectedRows() const { return listView_->GetSelection(); }

bool ArticleListPane::HasSelection() const {
  return listView_->HasGroup() && listView_->GetSelectedCount() > 0;
}

SetN ArticleListPane::AllSelectedArticles() const {
  return listView_->AllArticles(SelectedRows());
}

SetN ArticleListPane::SelectedRowArticles() const {
  return listView_->RowArticles(SelectedRows());
}

std::int32_t ArticleListPane::CaretArticle() const {
  std::int32_t first = 0, end = 0;
  listView_->RowRange(Caret(), first, end);
  return first;
}

ArticleItem ArticleListPane::CaretItem() { return listView_->RowItem(Caret()); }

// --- the model's notices -------------------------------------------------------

void ArticleListPane::RowsNotice(std::int16_t hint, HintArg arg) {
  listBrowser_->Update(listView_.get(), hint, arg);
}

void ArticleListPane::RowsSelectionChanged() {
  if (PaneHost* host = Host()) host->ArticleSelectionChanged(false);
}

bool ArticleListPane::RowsAction(std::uint16_t code, std::uint16_t, std::int32_t row,
                                 const QPoint& point) {
  switch (code) {
    case kRowLeftPress:
      return HitTest(row, point.x(), false);
    case kRowLeftDoubleClick:
      // A double click that hits no active icon opens the article. True is returned in both cases.
      if (!HitTest(row, point.x(), true)) ViewArticle(true);
      return true;
    case kRowRightPress:
      if (HasSelection()) {
        // The pane is made the active one before its menu opens. With nothing selected there is no
        // menu.
        if (PaneHost* host = Host()) host->SetActivePane(this);
        GetListPaneServices().ShowContextMenu(this, kContextMenu,
                                              listBrowser_->viewport()->mapToGlobal(point));
      }
      return false;
    default:
      return false;
  }
}

bool ArticleListPane::HitTest(std::int32_t row, int x, bool doubleClick) {
  // The icons start after the frame at the first column's left edge, so that offset is passed
  // along with x. A negative result means that no icon was hit.
  const int column = painter_->Icons().HitTest(painter_->Columns()[0] + painter_->FrameWidth(), x);
  if (column < 0 || row < 0 || row >= listView_->GetCount()) return false;
  const ArticleItem item = listView_->RowItem(row);
  // The body icon reacts only to a double click, and only for an item whose saved flag is set.
  if (column == ArticleRowPainter::kIconBody && doubleClick && item.saved) {
    CmAttachments(true);
    return true;
  }
  if (column != ArticleRowPainter::kIconThread || item.threadPosition != kItemThreadStart)
    return false;
  // The row length tells the two states apart. A row of 4 articles is a collapsed thread and is
  // expanded; a row of 1 is the start of an open thread, which is collapsed, with the caret put on
  // the row that remains.
  if (listView_->RowLength(row) >= 2) {
    listView_->ExpandRow(row);
  } else {
    SetCaretRow(listView_->CollapseThreadOf(row), false);
  }
  return true;
}

// --- threads ----------------------------------------------------------------------

void ArticleListPane::RunThreadCommand(int command) {
  // A caret is required even for the two commands that act on all threads.
  if (!listView_->HasGroup() || Caret() < 0) return;
  switch (command) {
    case CM_EXPAND_THREAD:
      listView_->ExpandRow(Caret());
      break;
    case CM_COLLAPSE_THREAD:
      // Collapsing can remove the caret's row, so the caret goes to the row that CollapseThreadOf
      // returns.
      SetCaretRow(listView_->CollapseThreadOf(Caret()), false);
      break;
    case CM_EXPAND_ALL_THREADS: {
      HourGlass wait;
      listView_->ExpandAll();
      break;
    }
    case CM_COLLAPSE_ALL_THREADS: {
      HourGlass wait;
      listView_->CollapseAll();
      break;
    }
    default:
      break;
  }
}

void ArticleListPane::ThreadCommand(int command, std::int32_t articleIndex) {
  const std::int32_t row = listView_->RowOfArticle(articleIndex);
  // An article without a row leaves the caret alone, and the command then acts on the caret's
  // present thread.
  if (row >= 0) SetCaretRow(row, false);
  RunThreadCommand(command);
}

// --- unread articles ----------------------------------------------------------------

ArticleListPane::Unread ArticleListPane::FindUnread(bool fromCaret, bool skipThread) {
  Unread result;
  ArticleList* list = listView_->List();
  if (!listView_->HasGroup()) return result;
  std::int32_t start = 0, end = 0;
  if (Caret() >= 0) listView_->RowRange(Caret(), start, end);
  // With the caret on a row covering articles 10 to 13, an ordinary search starts at 14, past the
  // whole row. With fromCaret it starts at 10. With skipThread it also starts at 10, and
  // FindNextUnread gets the flag to do the skipping.
  if (Caret() >= 0 && !fromCaret && !skipThread) start = end;
  if (!list->FindNextUnread(start, skipThread, result.article)) return result;
  result.row = listView_->RowOfArticle(result.article);
  if (result.row < 0) return result;
  if (listView_->RowLength(result.row) >= 2 &&
      ParamTable::GetInt(kParamBrowserExpandNewThread) != 0) {
    std::int32_t first = 0, rowEnd = 0;
    listView_->RowRange(result.row, first, rowEnd);
    const ArticleItem head = list->GetItem(first, first + 1);
    // A collapsed thread is opened only when its first article is read and has its body stored.
    // Otherwise the result stays on the collapsed row, whose first article may not be the unread
    // one.
    if (!head.unread && head.state == kItemBodyStored) {
      listView_->ExpandRow(result.row);
      // Expanding gave the article a row of its own, so the earlier row number no longer fits.
      result.row = listView_->RowOfArticle(result.article);
    }
  }
  result.found = result.row >= 0;
  return result;
}

void ArticleListPane::NextUnread(bool view, bool skipThread) {
  const Unread unread = FindUnread(false, skipThread);
  if (!unread.found) {
    // Nothing unread is left in this list, so the host is asked to go on elsewhere.
    if (PaneHost* host = Host()) host->OpenNextUnread(false);
    return;
  }
  // When the article is to be viewed, the caret moves without a notice and ViewArticle does the
  // opening; otherwise the notice is sent.
  SetCaretRow(unread.row, !view);
  if (view) ViewArticle(false);
}

void ArticleListPane::NextUnreadInThread(bool view) {
  ArticleList* list = listView_->List();
  const std::int32_t caret = Caret();
  if (!listView_->HasGroup() || caret < 0 || listView_->IsLastOfThread(caret)) return;
  std::int32_t first = 0, end = 0;
  listView_->RowRange(caret, first, end);
  std::int32_t threadFirst = first;
  const std::int32_t n = list->GetThreadExtent(first, threadFirst);
  std::int32_t found = -1;
  // The thread ends at threadFirst + n, exclusive. In a thread of articles 10 to 14, a caret on
  // the single article 12 checks 13 and 14. A collapsed row begins with its own first article,
  // since the articles it covers have not been shown one by one.
  for (std::int32_t a = first + (listView_->RowLength(caret) < 2 ? 1 : 0); a < threadFirst + n;
       ++a) {
    if (list->GetItem(a, a + 1).unread) {
      found = a;
      break;
    }
  }
  if (found < 0) {
    // Unlike NextUnread, this search does not leave the thread: it beeps and the caret stays.
    QApplication::beep();
    return;
  }
  std::int32_t row = listView_->RowOfArticle(found);
  if (listView_->RowLength(row) >= 2) {
    // The article found may be hidden in a collapsed row. The row is expanded and looked up again,
    // so that the caret lands on the article itself.
    listView_->ExpandRow(row);
    row = listView_->RowOfArticle(found);
  }
  SetCaretRow(row, !view);
  if (view) ViewArticle(false);
}

// --- opening an article ----------------------------------------------------------------

void ArticleListPane::ViewArticle(bool explicitly) {
  ArticleList* list = listView_->List();
  if (!listView_->HasGroup() || Caret() < 0) return;
  const int autoView = ParamTable::GetInt(kParamOnlineAutoView);
  // With the setting at 0 a missing body may be requested even offline; with any other value the
  // program must be online.
  const bool retrievalAllowed = autoView == 0 || GetListPaneServices().IsOnline();
  // This is the state before any retrieval. After RetrieveBodies below, the switch still sees a
  // header-only or marked item and shows the article through that case.
  const ArticleItem item = CaretItem();
  const bool headerOnly = item.state == kItemHeaderOnly || item.state == kItemMarked;
  if (!item.saved && headerOnly) {
    if (!retrievalAllowed) {
      // Offline with the setting at 1, the article is marked for later instead of being opened;
      // with other nonzero values nothing happens.
      if (autoView == 1) ToggleMarkForRetrieval(explicitly);
      return;
    }
    list->RetrieveBodies(SelectedRowArticles(), true);
  }
  // With this setting on, a saved item goes to its attachments and the article pane is not used.
  if (ParamTable::GetInt(kParamBrowserViewLaunchesBinary) != 0 && item.saved) {
    GetListPaneServices().SaveBinaryAttachments(*list, AllSelectedArticles(), false, true, true);
    return;
  }
  PaneHost* host = Host();
  switch (item.state) {
    case kItemUnavailable:
      // There is no text to show for this state, so the article is only marked read.
      list->SetRead(CaretArticle(), true);
      break;
    case kItemBodyStored:
    case kItemPending:
      if (host) host->ShowArticle(GetCurrentArticleDocId());
      break;
    case kItemHeaderOnly:
    case kItemMarked:
      if (host && retrievalAllowed) host->ShowArticle(GetCurrentArticleDocId());
      break;
    default:
      break;
  }
}

// --- Find ----------------------------------------------------------------------------------

bool ArticleListPane::CanFind() { return listView_->GetCount() > 0; }

bool ArticleListPane::FindNext(bool fromTop, const std::string& text) {
  ArticleList* list = listView_->List();
  if (!list) return false;
  // The search goes on from the row after the caret's.
  std::int32_t start = 0;
  if (!fromTop && Caret() >= 0) {
    const std::int32_t next = Caret() + 1;
    // On the last row there is nothing after the caret, and the search fails without wrapping to
    // the top.
    if (next >= listView_->GetCount()) return false;
    std::int32_t end = 0;
    // Starting at the next row skips the whole caret row: if that row covers articles 10 to 13,
    // the search begins at 14, so text in the rest of a collapsed thread under the caret is not
    // found.
    listView_->RowRange(next, start, end);
  }
  if (start >= list->GetCount()) return false;
  std::int32_t hit = -1;
  if (!list->FindText(text, start, hit)) return false;
  // A hit inside a collapsed thread puts the caret on the thread's row, which is not expanded.
  std::int32_t row = listView_->RowOfArticle(hit);
  if (row < 0) return false;
  SetCaretRow(row, true);
  return true;
}

PaneFindInfo ArticleListPane::GetFindInfo() { return {kFindCaption, kNotFoundFormat, kFindLimit}; }
