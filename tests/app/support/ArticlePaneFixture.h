#pragma once
// A group with articles in a fresh home directory, and an article pane over
// it whose browser is a recording stand-in.
#include <memory>
#include <string>
#include <vector>

#include <QPoint>

#include "app/ArticlePane.h"
#include "app/ArticlePaneLink.h"
#include "app/ListPaneServices.h"
#include "app/PaneHost.h"
#include "database/articles/ArticleList.h"
#include "support/GroupDbFixture.h"

// The browser around the pane: answers as set, records what it is asked.
class ArticleTestHost : public QWidget, public PaneHost {
 public:
  bool ChangeActivePane(Pane* pane) override {
    if (pane == active) return false;
    active = pane;
    return true;
  }
  void SetActivePane(Pane* pane) override {
    calls.push_back("activate");
    if (ChangeActivePane(pane) && pane) pane->setFocus();
  }
  Pane* ActivePane() const override { return active; }
  void CmZoomWindow() override { zoomed = !zoomed; }
  bool IsZoomed() const override { return zoomed; }
  void GroupSelectionChanged(bool, bool, bool) override {}
  void ArticleSelectionChanged(bool) override { calls.push_back("selection changed"); }
  bool OpenNextUnread(bool force) override {
    calls.push_back(force ? "next group forced" : "next group");
    return false;
  }
  void ShowArticle(const DocId&) override {}
  void FocusArticleList() override { calls.push_back("focus list"); }
  void MoveInArticleList(const DocId&, std::int32_t index) override {
    calls.push_back("move " + std::to_string(index));
  }
  void FocusPane(int index) override { calls.push_back("focus pane " + std::to_string(index)); }
  void UpdateCaption() override {}

  Pane* active = nullptr;
  bool zoomed = false;
  std::vector<std::string> calls;
};

// The same with a link of its own for the thread commands.
class ArticleTestBrowser : public ArticleTestHost, public ArticlePaneLink {
 public:
  void ThreadCommand(int command, std::int32_t index) override {
    calls.push_back("thread " + std::to_string(command) + " at " + std::to_string(index));
  }
};

// The parts around the panes: online as set; the menus it is asked for
// are recorded in the browser's calls.
class ArticleTestServices : public ListPaneServices {
 public:
  explicit ArticleTestServices(std::vector<std::string>& calls) : calls_(calls) {}
  bool IsOnline() override { return online; }
  void ShowContextMenu(QWidget*, int menuId, const QPoint&) override {
    calls_.push_back("menu " + std::to_string(menuId));
  }
  bool online = false;

 private:
  std::vector<std::string>& calls_;
};

// One overview line's article: the subject, the article it follows up
// (an index into the same list of fixtures, -1 for none) and its lines.
struct ViewerTestArticle {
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
  void Fetch(const std::vector<ViewerTestArticle>& articles);
  void StoreBody(std::int32_t index, const std::string& whole);
  // linked: the browser takes the thread commands itself.
  void MakePane(bool linked = true);
  void Show(std::int32_t index);
  // The viewer's text.
  std::string Text() const;
  bool Unread(std::int32_t index);

  DocId listId;
  std::unique_ptr<ArticleListView> listView;
  ArticleList* list = nullptr;
  std::unique_ptr<ArticleTestHost> browser;
  std::unique_ptr<ArticleTestServices> services;
  ArticlePane* pane = nullptr;
  // A control of another pane, to take the focus away from the article.
  QWidget* elsewhere = nullptr;
};
