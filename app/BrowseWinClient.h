#pragma once
// BrowseWinClient: the client area of a browser.  It places the group pane,
// the article list pane and the article pane in one of six arrangements and
// six pane orders with two splitter bars, zooms the active pane to fill the
// window with a row of tabs to switch panes, moves the focus between panes,
// and opens at idle time what a selection change only recorded.
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

#include "app/BrowserPanes.h"
#include "app/LayoutInfo.h"
#include "app/PaneHost.h"
#include "toolkit/AcceleratorTable.h"
#include "toolkit/CommandChain.h"
#include "toolkit/IdleProcessor.h"

class Margin;
class Pane;
class TabsWin;

class BrowseWinClient : public QWidget, public CommandTarget, public AcceleratorTarget, public PaneHost {
 public:
  static constexpr int kAcceleratorTable = 20489;

  // `mdiClient` is the size of the workspace the browser opens in: default
  // splitter positions are shares of it.  The screen width converts stored
  // positions (0: the primary screen's).
  BrowseWinClient(QWidget* parent, QSize mdiClient, const BrowserPaneFactory& factory,
                  int screenWidth = 0);
  ~BrowseWinClient() override;

  // PaneHost
  bool ChangeActivePane(Pane* pane) override;
  void SetActivePane(Pane* pane) override;
  Pane* ActivePane() const override { return activePane_; }
  void CmZoomWindow() override;
  bool IsZoomed() const override { return zoomed_; }
  void GroupSelectionChanged(bool force, bool open, bool caretFlag) override;
  void ArticleSelectionChanged(bool force) override;
  bool OpenNextUnread(bool force) override;
  void ShowArticle(const DocId& article) override;
  void FocusArticleList() override;
  void MoveInArticleList(const DocId& list, std::int32_t articleIndex) override;
  void FocusPane(int index) override;
  void UpdateCaption() override;

  // The deferred opens; false: no further idle calls wanted.
  bool IdleAction();
  bool GroupOpenPending() const { return groupOpenPending_; }
  bool ArticleOpenPending() const { return articleOpenPending_; }

  // After a splitter moved: bars, panes and visibility anew.
  void Relayout();
  // The layout dialog's answer: another arrangement or pane order.
  void SetArrangement(int arrangement, int paneOrder);
  void CmNextPane(bool next);
  void CmWindowLayout();
  void CmSaveDefaultLayout();

  LayoutInfo& Layout() { return *layout_; }
  const LayoutInfo& Layout() const { return *layout_; }
  Pane* PaneAt(int index) const { return panesByIndex_[index]; }
  Margin* MarginAt(int splitter) const { return margins_[splitter]; }
  TabsWin* Tabs() const { return tabs_; }
  // Splitter limits of the current arrangement, for dragging.
  int SplitterLower(int splitter) const;
  int SplitterUpper(int splitter) const;
  // A dragged splitter's new distance from its lower limit, as shown.
  void StoreSplitterPosition(int splitter, int pixels);
  // The splitter positions as this client's size shows them.
  std::array<int, 2> ShownPositions() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void AddCommands();
  void ApplyArrangement();
  void PlaceChildren();
  void TellPanesLayoutState();
  int PaneIndex(const Pane* pane) const;
  void OpenCurrentGroup(bool caretFlag);
  void OpenArticleAtCaret();
  GroupPaneOps* GroupOps() const;
  ArticleListPaneOps* ListOps() const;
  ArticlePaneOps* ArticleOps() const;

  std::unique_ptr<LayoutInfo> layout_;
  std::array<Margin*, 2> margins_{};
  std::array<Pane*, 3> panesByIndex_{};
  Pane* activePane_ = nullptr;
  bool zoomed_ = false;
  bool groupOpenPending_ = false;
  bool pendingCaretFlag_ = false;
  bool articleOpenPending_ = false;
  TabsWin* tabs_ = nullptr;
  // The workspace size the stored positions are pixels of.
  QSize reference_;
  int screenWidth_;
  IdleProcessor::Registration idle_;
};
