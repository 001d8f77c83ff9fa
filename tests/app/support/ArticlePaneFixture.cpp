/*
 * Puts an article pane over a real article list, with a recording browser around it. SetUp opens
 * the list of a single group and keeps its view for the whole test, because the list pointer
 * depends on it. A test then calls Fetch to add articles, StoreBody for their texts, and MakePane
 * before Show or Text.
 */
#include "app/support/ArticlePaneFixture.h"

#include <QLineEdit>

#include "database/articles/Article.h"
#include "database/articles/NewArticlesBuf.h"
#include "database/groups/GroupFile.h"
#include "database/store/StreamFile.h"
#include "database/text/TextBuf.h"
#include "foundation/TextHelpers.h"
#include "toolkit/HeaderWin.h"

void ArticlePaneTest::SetUp() {
  GroupDbTest::SetUp();
  docMgr.Register(std::make_unique<ArticleIndexEntry>());
  Merge({"test.viewer"});
  GroupFileView groups(docMgr);
  listId = groups.GetArticleListDocId(0);
  listView = std::make_unique<ArticleListView>(listId, true);
  list = listView->List();
  ASSERT_NE(list, nullptr);
}

void ArticlePaneTest::TearDown() {
  // The global pointers are cleared before the objects behind them go. The browser deletes the
  // pane and the line edit as its Qt children, and the view closes before the database does.
  SetArticleListHost(nullptr);
  SetListPaneServices(nullptr);
  browser.reset();
  services.reset();
  listView.reset();
  GroupDbTest::TearDown();
}

void ArticlePaneTest::Fetch(const std::vector<ViewerTestArticle>& articles) {
  const auto last = static_cast<std::int32_t>(articles.size());
  std::unique_ptr<NewArticlesBuf> buf = list->CreateNewArticlesBuf(3, 1, last);
  ASSERT_TRUE(buf);
  for (std::size_t k = 0; k < articles.size(); ++k) {
    const ViewerTestArticle& a = articles[k];
    // follows counts from 0 but message ids count from 1: the second article with follows 0 gets
    // the id <2@test> and the reference <1@test>.
    const std::string refs = a.follows < 0 ? "" : FormatString("<%d@test>", a.follows + 1);
    buf->AddOverviewLine(FormatString("%zu\t%s\t%s\t21 Dec 2026 10:%02zu:00 GMT\t<%zu@test>\t%s\t100\t%d",
                                      k + 1, a.subject.c_str(), a.author.c_str(), k, k + 1,
                                      refs.c_str(), a.lines));
  }
  ASSERT_TRUE(list->MergeNewArticles(*buf, true));
}

void ArticlePaneTest::StoreBody(std::int32_t index, const std::string& whole) {
  std::unique_ptr<OStreamFile> writer = list->OpenBodyWriter(index);
  ASSERT_TRUE(writer);
  // The length is passed as 16 bits, so the text must be shorter than 65536 bytes.
  writer->Write(whole.data(), static_cast<std::uint16_t>(whole.size()));
  list->StoreBody(index, std::move(writer));
}

void ArticlePaneTest::MakePane(bool linked) {
  if (linked) {
    browser = std::make_unique<ArticleTestBrowser>();
  } else {
    browser = std::make_unique<ArticleTestHost>();
  }
  // The services write into the browser's own call list, so the browser has to exist first and
  // both kinds of record keep their common order.
  services = std::make_unique<ArticleTestServices>(browser->calls);
  SetListPaneServices(services.get());
  browser->resize(520, 340);
  elsewhere = new QLineEdit(browser.get());
  elsewhere->setGeometry(0, 0, 520, 20);
  pane = new ArticlePane(browser.get());
  pane->setGeometry(0, 20, 520, 320);
  browser->show();
  browser->activateWindow();
}

void ArticlePaneTest::Show(std::int32_t index) { pane->ShowArticle(list->MakeArticleDocId(index)); }

std::string ArticlePaneTest::Text() const {
  const TextBuf* text = pane->Viewer().Text();
  return text ? std::string(text->Text()) : std::string();
}

bool ArticlePaneTest::Unread(std::int32_t index) { return list->GetItem(index, index + 1).unread != 0; }
