#pragma once
// A group with articles in a fresh home directory, and an article pane over
// it whose browser is a recording stand-in.
#include <memory>
#include <string>
#include <vector>

#include <QPoint>

#include "app/ArticlePane.h"
#include "app/ArticlePaneLink.h"
#include "database/articles/ArticleList.h"
#include "support/GroupDbFixture.h"

// The browser around the pane: answers as set, records what it is asked.
class RecordingLink : public ArticlePaneLink {
 public:
  bool IsZoomed() const override { return zoomed; }
  bool IsArticlePaneActive() const override { return active; }
  void ActivateArticlePane() override { calls.push_back("activate"); }
  void MoveInArticleList(const DocId&, std::int32_t index) override {
    calls.push_back("move " + std::to_string(index));
  }
  bool OpenNextUnread(bool forced) override {
    calls.push_back(forced ? "next group forced" : "next group");
    return false;
  }
  void FocusArticleList() override { calls.push_back("focus list"); }
  void ArticleSelectionChanged(bool) override { calls.push_back("selection changed"); }
  void ThreadCommand(int command, std::int32_t index) override {
    calls.push_back("thread " + std::to_string(command) + " at " + std::to_string(index));
  }
  void ShowContextMenu(int menuId, const QPoint&) override {
    calls.push_back("menu " + std::to_string(menuId));
  }
  bool IsOnline() const override { return online; }

  bool zoomed = false;
  bool active = true;
  bool online = false;
  std::vector<std::string> calls;
};

// One overview line's article: the subject, the article it follows up
// (an index into the same list of fixtures, -1 for none) and its lines.
struct TestArticle {
  std::string subject;
  int follows = -1;
  int lines = 12;
  std::string author = "Ann Example <ann@example.com>";
};

class ArticlePaneTest : public GroupDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Fetches the articles (numbers 1 ..) into the group's list, in threads.
  void Fetch(const std::vector<TestArticle>& articles);
  void StoreBody(std::int32_t index, const std::string& whole);
  void MakePane();
  void Show(std::int32_t index);
  // The viewer's text.
  std::string Text() const;
  bool Unread(std::int32_t index);

  DocId listId;
  std::unique_ptr<ArticleListView> listView;
  ArticleList* list = nullptr;
  RecordingLink link;
  std::unique_ptr<ArticlePane> pane;
};
