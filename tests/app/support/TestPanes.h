/*
 * Lets one class stand in for the group, article list and article panes, so the factory can fill
 * all three places of BrowserPanes with the same type. Public fields work in two directions: a
 * test sets some, such as the rows or the group name, to shape the answers, and reads others to
 * see what was called. The recording lists grow in call order, and no method here clears them.
 * Operations that are neither recorded nor scripted do nothing or return a fixed value.
 */
#pragma once
// Small panes for the browser's tests: each is a real Pane over a BigEdit
// body, answers the operations of all three pane kinds and records what the
// browser asked of it.
#include <string>
#include <vector>

#include "app/BrowserPanes.h"
#include "app/Pane.h"

class BigEdit;

class TestPane : public Pane, public GroupPaneOps, public ArticleListPaneOps, public ArticlePaneOps {
 public:
  TestPane(QWidget* parent, std::string name);

  // Set in the constructor and not replaced later, so it is not null.
  BigEdit* Edit() const { return edit_; }

  // What the browser asked.
  std::vector<DocId> listsShown;
  std::vector<DocId> articlesShown;
  // Shapes the answer of GetCurrentGroupDocId: with 2 here it returns DocId::ForGroup(0, 102, 2).
  int groupRow = 0;
  std::string groupName = "test.alpha";
  // Find searches these rows from the caret.
  std::vector<std::string> rows;
  // A search that is not from the top begins one past this index, so with the initial 0 the first
  // row is reached only with fromTop.
  int caret = 0;
  bool canFind = true;
  int skipCalls = 0;

  // Pane
  void SkipToNextUnread() override { ++skipCalls; }
  void CeSkipToNextUnread(CommandEnabler& ce) override;
  void GetHeaders(std::uint16_t mode) override { headerModes.push_back(mode); }
  void CeGetHeaders(CommandEnabler& ce) override;
  // The mode of each GetHeaders call, in order.
  std::vector<int> headerModes;
  void MarkRead() override {}
  void MarkAllRead() override {}
  void MarkAllGroupsRead() override {}
  void CeMarkRead(CommandEnabler& ce) override;
  void CeMarkAllRead(CommandEnabler& ce) override;
  void CeMarkAllGroupsRead(CommandEnabler& ce) override;
  void MarkUnread() override {}
  void MarkAllUnread() override {}
  void CeMarkUnread(CommandEnabler& ce) override;
  void CeMarkAllUnread(CommandEnabler& ce) override;
  void SkipToNextUnreadGroup() override {}
  void CeSkipToNextUnreadGroup(CommandEnabler& ce) override;
  void ViewNextUnread() override {}
  void CeViewNextUnread(CommandEnabler& ce) override;
  void NewArticle() override {}
  void CeNewArticle(CommandEnabler& ce) override;
  void FollowUp() override {}
  void CeFollowUp(CommandEnabler& ce) override;
  void ReplyViaEmail() override {}
  void CeReplyViaEmail(CommandEnabler& ce) override;
  void ForwardViaEmail() override {}
  void CeForwardViaEmail(CommandEnabler& ce) override;
  // Without rows there is nothing to search, so canFind alone does not turn this on.
  bool CanFind() override { return canFind && !rows.empty(); }
  bool FindNext(bool fromTop, const std::string& text) override;
  PaneFindInfo GetFindInfo() override { return {4378, 4274, 255}; }

  // GroupPaneOps
  DocId GetCurrentGroupDocId() override { return DocId::ForGroup(0, 100 + groupRow, groupRow); }
  bool NextUnreadGroup(bool, bool) override { return false; }
  void CmShowGroups(int) override {}
  void CeShowGroups(CommandEnabler&) override {}
  // ArticleListPaneOps
  void ShowArticleList(const DocId& list, bool) override { listsShown.push_back(list); }
  DocId GetCurrentArticleDocId() override { return DocId::ForNoArticle(); }
  std::string GetGroupName() override { return groupName; }
  void MoveCaret(const DocId&, std::int32_t) override {}
  // ArticlePaneOps
  void ShowArticle(const DocId& article) override { articlesShown.push_back(article); }
  // Word wrap remembers what was set; the font and header options below ignore their setters and
  // stay false.
  bool GetWordWrap() const override { return wrap_; }
  void SetWordWrap(bool on) override { wrap_ = on; }
  bool GetFixedFont() const override { return false; }
  void SetFixedFont(bool) override {}
  bool GetShowAllHeaders() const override { return false; }
  void SetShowAllHeaders(bool) override {}

 private:
  BigEdit* edit_;
  bool wrap_ = false;
};

// The factory of three test panes named after the real ones.
BrowserPanes MakeTestPanes(QWidget* parent);
