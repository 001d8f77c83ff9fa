/*
 * Gives the list pane tests a group database, a recording browser and article lists with threads
 * of chosen shape. SetUp installs the scripted message boxes and makes three groups, Fill adds
 * articles to one of them, and the panes' requests end up as strings in the browser's calls.
 */
#include "ListPaneFixture.h"

#include "app/Pane.h"
#include "database/articles/ArticleList.h"
#include "foundation/TextHelpers.h"

bool TestBrowser::ChangeActivePane(Pane* pane) {
  if (pane == active) return false;
  active = pane;
  return true;
}

void TestBrowser::GroupSelectionChanged(bool force, bool open, bool caretFlag) {
  // The flags that are set are appended in a fixed order, so force and caretFlag without open give
  // "group force caret".
  calls.push_back(std::string("group") + (force ? " force" : "") + (open ? " open" : "") +
                  (caretFlag ? " caret" : ""));
}

void TestBrowser::ShowArticle(const DocId& article) {
  calls.push_back("show");
  shownArticles.push_back(article.arg2);
}

void ListPaneTest::SetUp() {
  GroupDbTest::SetUp();
  InstallMessageBoxHost(&boxes);
  Merge({"alt.one", "alt.two", "comp.lang"});
  groups = std::make_unique<GroupFileView>(docMgr);
  browser = std::make_unique<TestBrowser>();
  browser->resize(640, 400);
}

void ListPaneTest::TearDown() {
  browser.reset();
  groups.reset();
  InstallMessageBoxHost(nullptr);
  GroupDbTest::TearDown();
}

void ListPaneTest::Fill(std::int32_t group, const std::vector<int>& threadSizes) {
  ArticleListView view(ListOf(group), true);
  ArticleList* list = view.List();
  ASSERT_NE(list, nullptr);
  int total = 0;
  for (int size : threadSizes) total += size;
  std::unique_ptr<NewArticlesBuf> buf = list->CreateNewArticlesBuf(3, 1, total);
  ASSERT_TRUE(buf);
  int number = 1;
  for (std::size_t t = 0; t < threadSizes.size(); ++t) {
    // Starts empty for each thread and grows by each article's id, so a follow-up refers to all
    // articles before it in its thread. Sizes {2, 1} give article 2 the reference <1@x>, while
    // article 3 has none and begins a new thread.
    std::string references;
    for (int k = 0; k < threadSizes[t]; ++k, ++number) {
      const std::string id = FormatString("<%d@x>", number);
      buf->AddOverviewLine(FormatString(
          "%d\t%sThread %d\tPoster %d <p%d@example.com>\t21 Dec 2026 10:%02d:00 GMT\t%s\t%s\t100\t%d",
          number, k ? "Re: " : "", static_cast<int>(t), number, number, number % 60, id.c_str(),
          references.c_str(), 10 + number));
      references += (references.empty() ? "" : " ") + id;
    }
  }
  list->MergeNewArticles(*buf, true);
  // Confirms that the intake accepted every line, since tests rely on positions in the list.
  ASSERT_EQ(list->GetCount(), total);
}
