#pragma once
// PaneHost: what a browser pane may ask of the browser it lives in.  The
// browser client implements it; a pane finds it among its ancestors, so a
// pane works in any window that offers it (tests build small hosts).
#include <cstdint>

struct DocId;
class Pane;

class PaneHost {
 public:
  virtual ~PaneHost() = default;

  // The pane becomes the active pane; false when it already was.  A zoomed
  // browser shows the new active pane at once.
  virtual bool ChangeActivePane(Pane* pane) = 0;
  // ChangeActivePane, and when that changed something the focus goes there.
  virtual void SetActivePane(Pane* pane) = 0;
  virtual Pane* ActivePane() const = 0;
  // Zooms the active pane or restores the arrangement.
  virtual void CmZoomWindow() = 0;
  virtual bool IsZoomed() const = 0;

  // The group pane's selection changed (force: open now, open: open and go
  // to the article list, caretFlag: the list's caret goes to the first
  // unread article).
  virtual void GroupSelectionChanged(bool force, bool open, bool caretFlag) = 0;
  // The article list's selection changed; force shows the article now.
  virtual void ArticleSelectionChanged(bool force) = 0;
  // The next group with unread articles; true when one was opened.
  virtual bool OpenNextUnread(bool force) = 0;
  virtual void ShowArticle(const DocId& article) = 0;
  virtual void FocusArticleList() = 0;
  // The article pane moved to another article of the list: the article
  // list's caret follows when the browser opens on selection.
  virtual void MoveInArticleList(const DocId& list, std::int32_t articleIndex) = 0;
  // The group pane, the article list pane or the article pane (0, 1, 2).
  virtual void FocusPane(int index) = 0;
  virtual void UpdateCaption() = 0;
};

// The nearest host among the widget's ancestors (the widget included), or
// null.
class QWidget;
PaneHost* FindPaneHost(const QWidget* widget);
