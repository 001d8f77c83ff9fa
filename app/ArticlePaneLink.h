#pragma once
// What the article pane asks of the browser around it beyond PaneHost: the
// article list pane's thread commands for the article shown.  The browser
// client may implement it; the pane finds it among its ancestors, and
// without one the article list pane beside it takes the thread commands.
#include <cstdint>

class QWidget;

class ArticlePaneLink {
 public:
  virtual ~ArticlePaneLink() = default;

  // The article list pane moves its caret to the article and runs the
  // thread command (expand or collapse the thread, or all threads); after
  // an expansion its caret goes to the article again.
  virtual void ThreadCommand(int command, std::int32_t articleIndex) = 0;
};

// The nearest link among the widget's ancestors (the widget included), or
// null.
ArticlePaneLink* FindArticlePaneLink(const QWidget* widget);
