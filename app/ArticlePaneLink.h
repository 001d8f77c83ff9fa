#pragma once
// What the article pane asks of the browser around it: the zoom state and
// the active pane, the article list pane's caret and threads, the next
// unread group, the context menu and whether the task manager is online.
#include <QPoint>
#include <cstdint>

struct DocId;

class ArticlePaneLink {
 public:
  virtual ~ArticlePaneLink() = default;

  virtual bool IsZoomed() const = 0;
  virtual bool IsArticlePaneActive() const = 0;
  // The article pane becomes the active pane (and takes the focus).
  virtual void ActivateArticlePane() = 0;
  // The article list pane's caret follows (when View/AutoOpenMode is on).
  virtual void MoveInArticleList(const DocId& list, std::int32_t index) = 0;
  virtual bool OpenNextUnread(bool forced) = 0;
  virtual void FocusArticleList() = 0;
  virtual void ArticleSelectionChanged(bool forced) = 0;
  // The article list pane moves its caret to the article and runs the
  // thread command (expand or collapse the thread, or all threads).
  virtual void ThreadCommand(int command, std::int32_t articleIndex) = 0;
  virtual void ShowContextMenu(int menuId, const QPoint& global) = 0;
  virtual bool IsOnline() const = 0;
};
