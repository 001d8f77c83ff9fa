#pragma once
// What the article pane asks of the browser around it beyond PaneHost: the
// article list pane's threads, the context menu and whether the task
// manager is online.  The browser client implements it; the pane finds it
// among its ancestors, and without one those requests do nothing (and the
// task manager counts as offline).
#include <QPoint>
#include <cstdint>

class QWidget;

class ArticlePaneLink {
 public:
  virtual ~ArticlePaneLink() = default;

  // The article list pane moves its caret to the article and runs the
  // thread command (expand or collapse the thread, or all threads); after
  // an expansion its caret goes to the article again.
  virtual void ThreadCommand(int command, std::int32_t articleIndex) = 0;
  // The frame's pop-up menu of the id at the global point.
  virtual void ShowContextMenu(int menuId, const QPoint& global) = 0;
  virtual bool IsOnline() const = 0;
};

// The nearest link among the widget's ancestors (the widget included), or
// null.
ArticlePaneLink* FindArticlePaneLink(const QWidget* widget);
