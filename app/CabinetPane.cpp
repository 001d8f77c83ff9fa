/*
 * Lists newsgroups as rows of icons, unread count and name, from one of three lists: all,
 * subscribed or new. Each list has its own view, made on first use and kept in views_, and the
 * list browser iterates the shown one. Commands act on the selected rows through that view's
 * cabinet, while the caret row is the current group. The pane does not open groups itself: it
 * reports to its PaneHost, whose flags decide between opening now, later or not at all.
 */
#include "app/CabinetPane.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "app/BrowserMetrics.h"
#include "app/ListPaneServices.h"
#include "app/PaneCommands.h"
#include "app/PaneHost.h"
#include "app/ViewGroupDlg.h"
#include "database/articles/ArticleList.h"
#include "database/docview/DocMgr.h"
#include "database/groups/GroupFile.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/HeaderWin.h"
#include "toolkit/ListBrowser.h"
#include "toolkit/StyleFont.h"

namespace {
constexpr int kStateCounts[] = {1, 1, 1};
constexpr int kPictures[] = {20539, 20540, 20557, 20558, 20543, 20544};
// The position in this table is the list index that ShowCabinet and DocId::ForCabinet take, so the
// order must stay the same as theirs.
constexpr int kListCommands[] = {CM_SHOW_ALL_GROUPS, CM_SHOW_SUBSCRIBED_GROUPS, CM_SHOW_NEW_GROUPS};
constexpr int kViewItemText = 4370;
constexpr int kFindCaption = 4378, kNotFoundFormat = 4274, kFindLimit = 255;

int InitialList() {
  GroupFileView groups(GetDocMgr());
  // Without groups the setting is passed over and list 0 is shown. Otherwise it is forced into
  // range: 7 becomes 2, -1 becomes 0.
  if (groups.IsEmpty()) return 0;
  return std::clamp<int>(ParamTable::GetInt(kParamViewInitialView), 0, 2);
}
}  // namespace

CabinetPane::CabinetPane(QWidget* parent)
    : Pane(parent, "Cabinet"),
      BrowseHeaderMsgHandler(this),
      frameWidth_(kFrameThickness),
      showUid_(ParamTable::GetInt(kParamDebuggingShowUID) != 0),
      iconRow_(kStateCounts, kPictures),
      textColor_(QColorFromTColor(ParamTable::GetColor(kParamColorsBrowserNormalColor))) {
  // Has to be set first: the lines below fetch the shown view through it.
  shownList_ = InitialList();
  listBrowser_ = new ListBrowser(this, &ViewOf(shownList_), this);
  headerWin_ = new HeaderWin(this, listBrowser_, this, 1, true, true);
  headerWin_->SetColumnTitle(0, ShownView().GetCabinet().GetDisplayName());
  SetHeaderAndBody(listBrowser_, headerWin_);
  avgCharWidth_ = std::max(1, QFontMetrics(NormalFont()).averageCharWidth());
  AddCommands();
}

CabinetPane::~CabinetPane() {
  // The list browser points to a view in views_. Members are destroyed before the QWidget base
  // deletes its children, so left to Qt the list browser would outlive its view.
  delete listBrowser_;
  listBrowser_ = nullptr;
}

// Does not check the index, which must be 0 to 2.
CabinetView& CabinetPane::ViewOf(int index) {
  if (!views_[index])
    views_[index] = std::make_unique<GroupCabinetView>(*this, DocId::ForCabinet(index));
  return *views_[index];
}

void CabinetPane::ShowCabinet(int index) {
  if (index < 0 || index > 2 || index == shownList_) return;
  // The view is fetched before shownList_ changes, so if making it throws, the pane still shows
  // the old list consistently.
  CabinetView& view = ViewOf(index);
  shownList_ = index;
  headerWin_->SetColumnTitle(0, view.GetCabinet().GetDisplayName());
  listBrowser_->SetIterator(&view);
}

void CabinetPane::CmShowGroups(int command) {
  // A command that is not in the table changes nothing.
  for (int i = 0; i < 3; ++i)
    if (kListCommands[i] == command) ShowCabinet(i);
}

void CabinetPane::CeShowGroups(CommandEnabler& ce) {
  ce.Enable(true);
  ce.SetCheck(ce.Id() == kListCommands[shownList_]);
}

DocId CabinetPane::GetCurrentGroupDocId() {
  return ShownView().GetCabinet().GetArticleListDocId(listBrowser_->GetCaret());
}

std::int32_t CabinetPane::GetCurrentGroup() { return listBrowser_->GetCaret(); }

bool CabinetPane::HasSelection() { return ShownView().GetSelectedCount() > 0; }

bool CabinetPane::HasSelectedGroups() { return HasSelection(); }

void CabinetPane::OnSettingsChanged(const SetN& changed) {
  // Only the text colour and the font matter here. Either one renews colour, row height and
  // character width together, since the columns in PaintRow are multiples of that width.
  if (!changed.Contains(kParamColorsBrowserNormalColor) &&
      !changed.Contains(kParamBrowserNormalFont))
    return;
  textColor_ = QColorFromTColor(ParamTable::GetColor(kParamColorsBrowserNormalColor));
  listBrowser_->RecalcRowHeight();
  avgCharWidth_ = std::max(1, QFontMetrics(NormalFont()).averageCharWidth());
  listBrowser_->viewport()->update();
}

// --- the list's notices -----------------------------------------------------------

void CabinetPane::CabinetNotice(ListIterator* rows, std::int16_t hint, HintArg arg) {
  listBrowser_->Update(rows, hint, arg);
}

void CabinetPane::CabinetSelectionChanged() {
  // Neither forced nor to be opened: the host at most notes the change and opens the group at idle
  // time, so running through the rows does not load each group.
  if (PaneHost* host = Host()) host->GroupSelectionChanged(false, false, false);
}

bool CabinetPane::CabinetAction(std::uint16_t code, std::int32_t, const QPoint& point) {
  if (code == kRowLeftDoubleClick) {
    CmViewItem();
  } else if (code == kRowRightPress && HasSelection()) {
    // The pane becomes the active one before its menu appears. Without a selection there is no
    // menu.
    if (PaneHost* host = Host()) host->SetActivePane(this);
    GetListPaneServices().ShowContextMenu(this, kContextMenu,
                                          listBrowser_->viewport()->mapToGlobal(point));
  }
  return false;
}

// --- painting ----------------------------------------------------------------------

std::string CabinetPane::CountText(const CabinetItem& item) const {
  // Both 0 and 0xFFFF leave the count column blank.
  if (item.unread == 0 || item.unread == 0xFFFF) return {};
  return std::to_string(item.unread);
}

std::string CabinetPane::NameText(std::int32_t row, const CabinetItem& item) {
  if (!showUid_) return item.name;
  // The name is cut at 400 characters, so with the blank, eight hex digits and the terminator the
  // text takes at most 410 of the 440. The cast through 32 bits keeps the id at eight digits even
  // where long has 64.
  char text[440];
  const DocId list = ShownView().GetCabinet().GetArticleListDocId(row);
  std::snprintf(text, sizeof text, "%.400s %08lx", item.name.c_str(),
                static_cast<unsigned long>(static_cast<std::uint32_t>(list.name1)));
  return text;
}

void CabinetPane::AdjustRowHeight(QPaintDevice*, int& rowHeight, int, int) {
  // Rows grow to the icon height when the font alone would make them lower.
  rowHeight = std::max(rowHeight, iconRow_.RowHeight());
}

void CabinetPane::PaintRow(QPainter& dc, const QPalette& palette, const ListRow& row) {
  const CabinetItem item = ShownView().GetCabinet().GetItem(row.row);
  dc.save();
  dc.setFont(NormalFont());
  dc.setPen(TextColour(palette, row, textColor_));
  const int left = row.rect.left() + frameWidth_;
  // Each icon column has one state, numbered 0; -1 means that the row does not have it.
  const int states[] = {item.isNew ? 0 : -1, item.subscribed ? 0 : -1, item.hasMarked ? 0 : -1};
  iconRow_.Draw(dc, left, row.rect.top(), row.rect.height(), states);
  const int x0 = left + iconRow_.TotalWidth();
  // drawText at a point expects the baseline, so the ascent is added to the top of the text.
  const int baseline = row.rect.top() + NormalTextOffset() + dc.fontMetrics().ascent();
  // The count is right-aligned to end five average characters after the icons, and the name starts
  // at six. With a width of 8, that is x0 + 40 and x0 + 48. A longer count grows to the left and
  // leaves the names in line.
  const QString count = QString::fromStdString(CountText(item));
  if (!count.isEmpty())
    dc.drawText(QPoint(x0 + 5 * avgCharWidth_ - dc.fontMetrics().horizontalAdvance(count), baseline),
                count);
  dc.drawText(QPoint(x0 + 6 * avgCharWidth_, baseline), FromAnsi(NameText(row.row, item)));
  dc.restore();
}

// --- commands ------------------------------------------------------------------------

bool CabinetPane::NextUnreadGroup(bool includeCaret, bool explicitly) {
  CabinetView& view = ShownView();
  const std::int32_t caret = listBrowser_->GetCaret();
  // The search normally starts below the caret: caret 5 gives row 6. With includeCaret and a row
  // just selected it starts at 5 itself. Without a caret, -1, both ways give row 0.
  const std::int32_t start = includeCaret && view.JustSelected() ? std::max(caret, 0) : caret + 1;
  std::int32_t row = -1;
  if (!view.GetCabinet().NextRowWithUnread(start, row)) {
    QApplication::beep();
    return false;
  }
  listBrowser_->SetCaret(row, true);
  // Cleared after the caret has moved, so that a later search with includeCaret goes on past this
  // row instead of finding it again.
  view.ClearJustSelected();
  // An explicit caller, such as BrowseWinClient::OpenNextUnread, does the opening itself, so open
  // stays false for it.
  const bool open = !explicitly && ParamTable::GetInt(kParamBrowserNextStaysInPane) != 0;
  if (PaneHost* host = Host()) host->GroupSelectionChanged(false, open, true);
  return true;
}

void CabinetPane::CeSkipToNextUnread(CommandEnabler& ce) {
  const std::int32_t caret = listBrowser_->GetCaret();
  // Needs a caret with at least one row below it; whether such a row has unread articles is not
  // looked at.
  ce.Enable(caret >= 0 && caret + 1 < ShownView().GetCount());
}

void CabinetPane::GetHeaders(std::uint16_t mode) {
  const SetN rows = GetSelectedGroups();
  if (!rows.IsEmpty()) ShownView().GetCabinet().GetNewHeaders(mode, rows);
}

void CabinetPane::MarkAllRead() {
  // The same setting governs the question in all three marking commands.
  if (!ConfirmAction(kParamConfirmMarkAllRead, "Mark all articles in the selected groups read?"))
    return;
  const SetN rows = GetSelectedGroups();
  ShownView().GetCabinet().MarkAllRead(&rows, true);
}

void CabinetPane::MarkAllUnread() {
  if (!ConfirmAction(kParamConfirmMarkAllRead, "Mark all articles in the selected groups unread?"))
    return;
  const SetN rows = GetSelectedGroups();
  ShownView().GetCabinet().MarkAllRead(&rows, false);
}

void CabinetPane::MarkAllGroupsRead() {
  // A null set stands for all groups, where the other two commands pass the selected rows.
  if (ConfirmAction(kParamConfirmMarkAllRead, "Mark all articles in all groups read?"))
    ShownView().GetCabinet().MarkAllRead(nullptr, true);
}

void CabinetPane::SkipToNextUnreadGroup() {
  // Declining the question skips only the marking; the caret still moves on.
  if (ParamTable::GetInt(kParamBrowserSkipGroupMarksRead) != 0) MarkAllRead();
  NextUnreadGroup(false, false);
}

void CabinetPane::NewArticle() {
  ArticleListView view(GetCurrentGroupDocId(), false);
  GetListPaneServices().ComposeNewArticle(view.List());
}

// Opens the current group, first getting headers if the view asks for it. Action 1 gets them with
// mode 3, action 2 with mode 2, and action 3 lets the user choose between the two in a dialog. Any
// other action goes straight to opening.
void CabinetPane::CmViewItem() {
  if (!HasSelection()) return;
  Cabinet& cabinet = ShownView().GetCabinet();
  const std::int32_t caret = listBrowser_->GetCaret();
  ArticleListView view(GetCurrentGroupDocId(), true);
  std::uint16_t sampleSize = 0;
  const std::uint16_t action = view.GetEmptyGroupAction(sampleSize);
  if (action == 1) cabinet.GetNewHeaders(3, GetSelectedGroups());
  if (action == 2) cabinet.GetNewHeaders(2, GetSelectedGroups());
  if (action == 3) {
    const bool subscribed = cabinet.GetItem(caret).subscribed != 0;
    ViewGroupDlg dlg(this, sampleSize, subscribed);
    dlg.RunModal();
    switch (dlg.Choice()) {
      case ViewGroupDlg::kSample: cabinet.GetNewHeaders(2, GetSelectedGroups()); break;
      case ViewGroupDlg::kGetAll: cabinet.GetNewHeaders(3, GetSelectedGroups()); break;
      case ViewGroupDlg::kToggleSubscription:
        // The subscription changes for the caret row alone, though headers are fetched for the
        // whole selection. The group is not opened afterwards, nor when the dialog is left without
        // a choice.
        cabinet.Subscribe(SetN(static_cast<std::uint32_t>(caret), true), !subscribed);
        return;
      default: return;
    }
  }
  // Forced, so the group opens even with auto-open off, and the article list becomes the active
  // pane.
  if (PaneHost* host = Host()) host->GroupSelectionChanged(true, true, false);
}

bool CabinetPane::FindNext(bool fromTop, const std::string& text) {
  // From caret 4 the search starts at row 5. It does not wrap: past the last row it fails, and the
  // caret stays.
  const std::int32_t start = fromTop ? 0 : listBrowser_->GetCaret() + 1;
  if (start >= ShownView().GetCount()) return false;
  std::int32_t row = -1;
  if (!ShownView().GetCabinet().FindNext(text, start, row)) return false;
  listBrowser_->SetCaret(row, true);
  return true;
}

PaneFindInfo CabinetPane::GetFindInfo() { return {kFindCaption, kNotFoundFormat, kFindLimit}; }

void CabinetPane::AddCommands() {
  CommandTable& t = Commands();
  t.On(CM_VIEW_ITEM, [this](int) { CmViewItem(); }, [this](CommandEnabler& ce) {
    ce.SetText(LoadResString(kViewItemText));
    ce.Enable(HasSelection());
  });
}
