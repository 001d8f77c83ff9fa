#pragma once
// What the browser client asks of each of its three panes beyond Pane: the
// group pane, the article list pane and the article pane implement these
// beside Pane.  The panes themselves come from a factory, so that the
// browser is built over whichever panes the program (or a test) provides.
#include <cstdint>
#include <functional>
#include <string>

#include "database/docview/DocId.h"

class CommandEnabler;
class Pane;
class QWidget;

class GroupPaneOps {
 public:
  virtual ~GroupPaneOps() = default;
  // The article list of the caret row's group.
  virtual DocId GetCurrentGroupDocId() = 0;
  // Moves the caret to the next group with unread articles; false (after a
  // beep) when there is none.
  virtual bool NextUnreadGroup(bool includeCaret, bool explicitCall) = 0;
  // 4112, 4114, 4113: all, subscribed or new groups.
  virtual void CmShowGroups(int command) = 0;
  virtual void CeShowGroups(CommandEnabler& ce) = 0;
};

class ArticleListPaneOps {
 public:
  virtual ~ArticleListPaneOps() = default;
  virtual void ShowArticleList(const DocId& list, bool caretFlag) = 0;
  virtual DocId GetCurrentArticleDocId() = 0;
  // Empty when no group is shown.
  virtual std::string GetGroupName() = 0;
  virtual void MoveCaret(const DocId& list, std::int32_t articleIndex) = 0;
};

class ArticlePaneOps {
 public:
  virtual ~ArticlePaneOps() = default;
  virtual void ShowArticle(const DocId& article) = 0;
  virtual bool GetWordWrap() const = 0;
  virtual void SetWordWrap(bool on) = 0;
  virtual bool GetFixedFont() const = 0;
  virtual void SetFixedFont(bool on) = 0;
  virtual bool GetShowAllHeaders() const = 0;
  virtual void SetShowAllHeaders(bool on) = 0;
};

// The three panes of one browser, children of `parent`, in pane order
// (groups, article list, article).  Each must also implement its Ops.
struct BrowserPanes {
  Pane* group = nullptr;
  Pane* articleList = nullptr;
  Pane* article = nullptr;
};
using BrowserPaneFactory = std::function<BrowserPanes(QWidget* parent)>;

// The program installs the factory of its real panes at start.
void SetBrowserPaneFactory(BrowserPaneFactory factory);
const BrowserPaneFactory& GetBrowserPaneFactory();
