/*
 * Arranges three panes, two splitter bars and a tab row in one browser, and turns selection
 * changes into opened groups and articles. Geometry flows one way: layout_ holds the stored
 * arrangement, pane order and splitter positions, ShownPositions fits them to the present size,
 * and PlaceChildren applies the rectangles. Unforced selection changes mostly just set pending
 * flags, which the idle procedure registered by the constructor carries out. Pane indexes stay 0
 * groups, 1 article list, 2 article, whatever slot the pane order gives them.
 */
#include "app/BrowseWinClient.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdint>

#include "app/BrowserCaption.h"
#include "app/BrowserMetrics.h"
#include "app/LayoutGeometry.h"
#include "app/Margin.h"
#include "app/Pane.h"
#include "app/PaneAccelerators.h"
#include "app/PaneCommands.h"
#include "app/TabsWin.h"
#include "app/Unbuilt.h"
#include "foundation/ParamTable.h"
#include "foundation/ScopeObjects.h"
#include "foundation/TextHelpers.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/QtRedrawWindow.h"
#include "toolkit/SafeCall.h"

namespace {
int PrimaryScreenWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? std::max(1, screen->geometry().width()) : 1024;
}

bool AutoOpen() { return ParamTable::GetInt(kParamViewAutoOpenMode) != 0; }
}  // namespace

BrowseWinClient::BrowseWinClient(QWidget* parent, QSize mdiClient, const BrowserPaneFactory& factory,
                                 int screenWidth)
    : QWidget(parent), reference_(mdiClient), screenWidth_(screenWidth > 0 ? screenWidth : PrimaryScreenWidth()) {
  layout_ = std::make_unique<LayoutInfo>(ToPixelLayout(DefaultLayout::Get(), mdiClient, screenWidth_));
  // From here on zoomed_ is the live state; zooming does not write it back to layout_.
  zoomed_ = layout_->zoomed != 0;
  FillBrowserAccelerators(Accelerators());
  for (int m = 0; m < 2; ++m) margins_[m] = new Margin(this, m);
  // An empty factory leaves three null panes, which the rest of the class has to tolerate.
  const BrowserPanes panes = factory ? factory(this) : BrowserPanes{};
  panesByIndex_ = {panes.group, panes.articleList, panes.article};
  activePane_ = panes.group;
  tabs_ = new TabsWin(this, {{LoadResString(CM_TAB_GROUPS), CM_TAB_GROUPS},
                             {LoadResString(CM_TAB_ARTICLE_LIST), CM_TAB_ARTICLE_LIST},
                             {LoadResString(CM_TAB_ARTICLE), CM_TAB_ARTICLE}});
  AddCommands();
  ApplyArrangement();
  // more starts as false, so an idle action that ends early asks for no further calls.
  idle_ = IdleProcessor::Instance().Add([this] {
    bool more = false;
    GuardedCall([&] { more = IdleAction(); });
    return more;
  });
  // The set-up: the shown group opens at once, and the panes learn the layout.
  if (GroupOps() && ListOps()) GroupSelectionChanged(true, false, false);
  TellPanesLayoutState();
}

BrowseWinClient::~BrowseWinClient() = default;

// The cast goes sideways from Pane to the interface beside it. It gives null both for a missing
// pane and for one without the interface, so callers test a single pointer.
GroupPaneOps* BrowseWinClient::GroupOps() const { return dynamic_cast<GroupPaneOps*>(panesByIndex_[0]); }
ArticleListPaneOps* BrowseWinClient::ListOps() const {
  return dynamic_cast<ArticleListPaneOps*>(panesByIndex_[1]);
}
ArticlePaneOps* BrowseWinClient::ArticleOps() const { return dynamic_cast<ArticlePaneOps*>(panesByIndex_[2]); }

// The null test matters: a null argument would otherwise match an empty slot instead of giving -1.
int BrowseWinClient::PaneIndex(const Pane* pane) const {
  for (int i = 0; i < 3; ++i)
    if (pane && panesByIndex_[i] == pane) return i;
  return -1;
}

// --- layout -------------------------------------------------------------

std::array<int, 2> BrowseWinClient::ShownPositions() const {
  // Stored positions are pixels of a workspace of size reference_. Only the result is fitted to
  // the present size; layout_ stays as it is, so shrinking and enlarging the window does not wear
  // the stored values down.
  return FitPositions(layout_->arrangement, size(), reference_, {layout_->Position(0), layout_->Position(1)},
                      kFrameThickness);
}

int BrowseWinClient::SplitterLower(int splitter) const {
  // The limit of a splitter is worked out from where bar 0 stands now, so the layout is computed
  // first.
  const LayoutRects r = ComputeLayoutRects(layout_->arrangement, size(), ShownPositions(), kFrameThickness);
  return SplitterLowerLimit(layout_->arrangement, splitter, r.barAt[0], kFrameThickness);
}

int BrowseWinClient::SplitterUpper(int splitter) const {
  return SplitterUpperLimit(layout_->arrangement, splitter, size(), kFrameThickness);
}

void BrowseWinClient::StoreSplitterPosition(int splitter, int pixels) {
  // The inverse of ShownPositions: the dragged distance in this client's pixels becomes a position
  // in terms of reference_.
  const int stored = StoredPosition(layout_->arrangement, splitter, size(), reference_,
                                    {layout_->Position(0), layout_->Position(1)}, kFrameThickness, pixels);
  if (layout_->Position(splitter) == stored) return;
  layout_->Position(splitter) = static_cast<std::int16_t>(stored);
  Relayout();
}

void BrowseWinClient::ApplyArrangement() {
  for (int m = 0; m < 2; ++m) margins_[m]->ApplyOrientation(SplitterOf(layout_->arrangement, m).orientation);
  Relayout();
}

void BrowseWinClient::Relayout() {
  QtRedrawWindow window(this);
  WinUpdater hold(window);
  PlaceChildren();
}

// Reads layout_, zoomed_ and activePane_, so callers change those first and call this afterwards.
void BrowseWinClient::PlaceChildren() {
  const LayoutRects r = ComputeLayoutRects(layout_->arrangement, size(), ShownPositions(), kFrameThickness);
  for (int m = 0; m < 2; ++m) {
    margins_[m]->setGeometry(r.bars[m]);
    margins_[m]->setVisible(!zoomed_);
    margins_[m]->setEnabled(!zoomed_);
  }
  const int tabsHeight = tabs_->sizeHint().height();
  tabs_->setGeometry(0, 0, width(), tabsHeight);
  tabs_->setVisible(zoomed_);
  tabs_->setEnabled(zoomed_);
  // order maps a slot to a pane index, while r.panes is indexed by slot; mixing the two up would
  // swap panes.
  const std::array<int, 3> order = PaneOrderSlots(layout_->paneOrder);
  for (int slot = 0; slot < 3; ++slot) {
    Pane* pane = panesByIndex_[order[slot]];
    if (!pane) continue;
    // Zoomed, the active pane gets all the height below the tab row: 580 pixels of a 600 pixel
    // client with a 20 pixel row, and 0 when the client is lower than the row. The other panes
    // keep their slot rectangles but are hidden and disabled.
    const bool fills = zoomed_ && pane == activePane_;
    pane->setGeometry(fills ? QRect(0, tabsHeight, width(), std::max(0, height() - tabsHeight))
                            : r.panes[slot]);
    const bool shown = !zoomed_ || pane == activePane_;
    pane->setVisible(shown);
    pane->setEnabled(shown);
  }
  if (zoomed_) tabs_->raise();
}

void BrowseWinClient::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Qt does not support exceptions that leave an event handler, hence the guard.
  GuardedCall([&] { PlaceChildren(); });
}

void BrowseWinClient::TellPanesLayoutState() {
  for (Pane* pane : panesByIndex_)
    if (pane) pane->SetLayoutState(activePane_, zoomed_);
}

void BrowseWinClient::CmZoomWindow() {
  // The flag flips before Relayout, which reads it, and the panes are told last, once their new
  // geometry and visibility stand.
  zoomed_ = !zoomed_;
  Relayout();
  if (zoomed_) tabs_->repaint();
  TellPanesLayoutState();
}

void BrowseWinClient::SetArrangement(int arrangement, int paneOrder) {
  // Values out of range are ignored before the casts below; as a 16-bit unsigned number, -1 would
  // become 65535.
  if (arrangement < 0 || arrangement >= kArrangements || paneOrder < 0 || paneOrder >= kPaneOrders) return;
  if (arrangement == layout_->arrangement && paneOrder == layout_->paneOrder) return;
  layout_->arrangement = static_cast<std::uint16_t>(arrangement);
  layout_->paneOrder = static_cast<std::uint16_t>(paneOrder);
  ApplyArrangement();
}

void BrowseWinClient::CmWindowLayout() {
  int arrangement = layout_->arrangement;
  int order = layout_->paneOrder;
  if (RunLayoutDialog(this, arrangement, order)) SetArrangement(arrangement, order);
}

// zoomed_ goes along separately because layout_ does not follow the zoom command.
void BrowseWinClient::CmSaveDefaultLayout() { DefaultLayout::Save(*layout_, zoomed_, screenWidth_); }

// --- the active pane --------------------------------------------------------

bool BrowseWinClient::ChangeActivePane(Pane* pane) {
  // A null pane or one of another browser has index -1 and is refused, so callers may pass an
  // empty slot.
  if (pane == activePane_ || PaneIndex(pane) < 0) return false;
  tabs_->Select(PaneIndex(pane));
  activePane_ = pane;
  // Unzoomed, the panes all stay visible and nothing moves; zoomed, the new pane has to replace
  // the old one.
  if (zoomed_) Relayout();
  return true;
}

void BrowseWinClient::SetActivePane(Pane* pane) {
  // The focus moves only on a real change; naming the pane that is already active does nothing.
  if (ChangeActivePane(pane)) pane->setFocus(Qt::OtherFocusReason);
}

void BrowseWinClient::FocusPane(int index) {
  if (index >= 0 && index < 3 && panesByIndex_[index]) SetActivePane(panesByIndex_[index]);
}

void BrowseWinClient::CmNextPane(bool next) {
  const std::array<int, 3> order = PaneOrderSlots(layout_->paneOrder);
  const int active = PaneIndex(activePane_);
  for (int i = 0; i < 3; ++i) {
    if (order[i] != active) continue;
    // Adding 2 modulo 3 steps back without a negative index. With order 2, 0, 1 and pane 0 active,
    // i is 1: next gives slot 2, pane 1; previous gives slot 0, pane 2. If that slot has no pane,
    // the active pane stays.
    FocusPane(order[(i + (next ? 1 : 2)) % 3]);
    return;
  }
}

void BrowseWinClient::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  GuardedCall([&] {
    if (activePane_) activePane_->setFocus(event->reason());
  });
}

void BrowseWinClient::FocusArticleList() { FocusPane(1); }

// --- opening groups and articles --------------------------------------------

void BrowseWinClient::OpenCurrentGroup(bool caretFlag) {
  // The list is shown before the caption is renewed, because UpdateCaption asks the list pane for
  // the group name.
  if (GroupOps() && ListOps()) ListOps()->ShowArticleList(GroupOps()->GetCurrentGroupDocId(), caretFlag);
  UpdateCaption();
}

void BrowseWinClient::OpenArticleAtCaret() {
  if (ListOps() && ArticleOps()) ArticleOps()->ShowArticle(ListOps()->GetCurrentArticleDocId());
}

void BrowseWinClient::GroupSelectionChanged(bool force, bool open, bool caretFlag) {
  // force opens at once whatever the auto-open setting says. With auto-open on, open does the
  // same, and a plain change is only recorded. With it off and no force, no group is opened,
  // though open still moves to the article list.
  if (force || AutoOpen()) {
    if (force || open) {
      // Clearing the flag keeps the idle action from opening the same group a second time.
      groupOpenPending_ = false;
      OpenCurrentGroup(caretFlag);
    } else {
      groupOpenPending_ = true;
      pendingCaretFlag_ = caretFlag;
    }
  }
  if (open) SetActivePane(panesByIndex_[1]);
}

void BrowseWinClient::ArticleSelectionChanged(bool force) {
  // A selection notice that the article list gives while the user works in
  // another pane comes from a change of the list itself (new headers, a
  // purge): it must not cancel the group the user chose a moment ago.
  if (force || activePane_ == panesByIndex_[1]) groupOpenPending_ = false;
  // Unlike a group, an article is not opened with auto-open off, even when forced.
  if (!AutoOpen()) return;
  if (force) {
    articleOpenPending_ = false;
    OpenArticleAtCaret();
  } else {
    articleOpenPending_ = true;
  }
}

// Each flag is cleared before its open, so a selection change reported during the open can set it
// again. The group goes first, since the article to open is read from the list it fills; an
// article flag set meanwhile is served in the same call. Several changes before one idle call lead
// to a single open, at the caret's latest row.
bool BrowseWinClient::IdleAction() {
  if (groupOpenPending_) {
    groupOpenPending_ = false;
    OpenCurrentGroup(pendingCaretFlag_);
  }
  if (articleOpenPending_) {
    articleOpenPending_ = false;
    OpenArticleAtCaret();
  }
  return false;
}

bool BrowseWinClient::OpenNextUnread(bool force) {
  HourGlass wait;
  GroupPaneOps* groups = GroupOps();
  // The caret moves to the next unread group before the setting is looked at. If the setting then
  // says no, the caret keeps its new row and the group pane becomes active.
  if (groups && groups->NextUnreadGroup(false, true) &&
      (force || ParamTable::GetInt(kParamBrowserNextStaysInPane) != 0)) {
    // The forced open also drops the pending one that the caret move may have recorded.
    GroupSelectionChanged(true, false, true);
    ArticleSelectionChanged(true);
    return true;
  }
  SetActivePane(panesByIndex_[0]);
  return false;
}

void BrowseWinClient::ShowArticle(const DocId& article) {
  // Pending opens are dropped, or the next idle call would replace the article asked for here.
  groupOpenPending_ = false;
  articleOpenPending_ = false;
  if (ArticleOps()) ArticleOps()->ShowArticle(article);
  SetActivePane(panesByIndex_[2]);
}

void BrowseWinClient::MoveInArticleList(const DocId& list, std::int32_t articleIndex) {
  if (AutoOpen() && ListOps()) ListOps()->MoveCaret(list, articleIndex);
}

void BrowseWinClient::UpdateCaption() {
  const std::string name = ListOps() ? ListOps()->GetGroupName() : std::string();
  setWindowTitle(name.empty() ? QStringLiteral("No Groups") : BrowserCaptionText(name));
}
