// The article list document, its views and the article document.
#include <gtest/gtest.h>

#include "database/articles/Article.h"
#include "database/docview/Cabinet.h"
#include "database/groups/GroupFile.h"
#include "database/store/StreamFile.h"
#include "database/articles/support/ArticleDbFixture.h"
#include "foundation/ParamTable.h"
#include "support/ScriptedMessageBoxHost.h"

namespace {

class ArticleListTest : public ArticleDbTest {
 protected:
  void FetchFour() {
    ASSERT_TRUE(Fetch({{10, "A", "<a@x>", "", 10},
                       {11, "Re: A", "<a2@x>", "<a@x>", 11},
                       {12, "B", "<b@x>", "", 12},
                       {13, "C", "<c@x>", "", 13}},
                      10, 13));
  }
  // Takes the count from the group's row in the cabinet, not from the article database, so the
  // tests using it show that the two are kept in step. The row index is asked for on each call
  // because it changes when groups are added.
  std::uint16_t RowUnread() { return list->GetCabinet()->GetItem(list->GetCabinetIndex()).unread; }
  std::string Idx() const { return ArticleList::DatabaseFilePath(listId.name1, "IDX"); }
  std::string Dat() const { return ArticleList::DatabaseFilePath(listId.name1, "DAT"); }
};

TEST_F(ArticleListTest, ReferencesShareOneDatabaseAndTheLastSavesIt) {
  FetchFour();
  {
    ArticleListView second(listId, true);
    EXPECT_EQ(second.List(), list);
    // The fixture's own view holds one reference and `second` holds the other.
    EXPECT_EQ(list->RefCount(), 2);
    list->SetKept(SetN(2, true), true);
    view.reset();  // the first goes; the database stays open
    EXPECT_TRUE(second.List()->IsOpen());
  }
  // The last reference went with `second` at the end of the block, so this view has to read the
  // kept mark back from disk. The `list` pointer must be fetched again as well, since the old one
  // was tied to the closed views.
  view = std::make_unique<ArticleListView>(listId, true);
  list = view->List();
  EXPECT_TRUE(list->GetItem(2, 3).kept);
  EXPECT_EQ(RowUnread(), 4);
}

TEST_F(ArticleListTest, DeleteAllRemovesEveryRowThroughAnyView) {
  FetchFour();
  view.reset();
  ASSERT_TRUE(FileExists(Idx()));
  // A view without a reference: the list holds its database for the work.
  ArticleListView plain(listId, false);
  RecordingView watcher(docMgr, listId);
  plain.List()->DeleteAll();
  ASSERT_EQ(watcher.notices.size(), 1u);
  EXPECT_EQ(watcher.notices[0].hint, HINT_LIST_CHANGED);
  // The change map has one entry per old index, and -1 means the article is gone.
  EXPECT_EQ(watcher.notices[0].changes, (std::vector<std::int32_t>{-1, -1, -1, -1}));
  EXPECT_EQ(plain.List()->GetCabinet()->GetItem(plain.List()->GetCabinetIndex()).unread, 0);
  EXPECT_FALSE(FileExists(Idx()));
  EXPECT_FALSE(FileExists(Dat()));
  EXPECT_EQ(ArticleList::CountArticles(listId.name1), 0);
}

TEST_F(ArticleListTest, DeletingAsksFirstAndAnEmptySelectionAsksNothing) {
  FetchFour();
  ScriptedMessageBoxHost boxes;
  // An empty selection must return before the question is put. No answer has been scripted yet at
  // this point.
  list->DeleteArticles(SetN());
  EXPECT_TRUE(boxes.Boxes().empty());
  boxes.Answer({IDNO});
  list->DeleteArticles(SetN(1, true));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Delete the selected article(s)?");
  EXPECT_EQ(list->GetCount(), 4);
  boxes.Answer({IDYES});
  list->DeleteArticles(SetN(1, true));
  // Index 1 is removed, so four articles become three. The unread number in the cabinet row drops
  // with it.
  EXPECT_EQ(list->GetCount(), 3);
  EXPECT_EQ(RowUnread(), 3);
}

TEST_F(ArticleListTest, SampledGroupLeftUnsubscribedAsksToKeepItsArticles) {
  // The trailing 2 is the fetch mode, the same value that is passed to CreateNewArticlesBuf at the
  // end of the test.
  ASSERT_TRUE(Fetch({{1, "S", "<s@x>", "", 0}, {2, "T", "<t@x>", "", 1}}, 1, 2, 2));
  ScriptedMessageBoxHost boxes;
  boxes.Answer({IDNO});
  list->AskKeepSampled();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Keep the articles that you sampled for group alt.test?");
  EXPECT_EQ(list->GetCount(), 0);
  // Declining deletes the sampled articles and also puts the high-water number back to 0, so the
  // numbers just dropped can be fetched again.
  EXPECT_EQ(HighWater(), 0);
  // The next sample starts at the server's first article again.
  std::unique_ptr<NewArticlesBuf> buf = list->CreateNewArticlesBuf(2, 1, 2);
  EXPECT_EQ(buf->FirstToFetch(), 1);
}

TEST_F(ArticleListTest, ArticleFollowsRenumberingAndRemoval) {
  FetchFour();
  // The id is made from a list index but carries the article number in name2 and the index in
  // arg2. The number is what stays fixed when the list is renumbered.
  RecordingView pane(docMgr, list->MakeArticleDocId(2));  // "B", number 12
  auto* article = dynamic_cast<Article*>(pane.GetDocument());
  ASSERT_NE(article, nullptr);
  EXPECT_EQ(article->GetIndex(), 2);
  // An older article arrives first in the order: B moves to index 3.
  ASSERT_TRUE(Fetch({{9, "Early", "<e@x>", "", 1}}, 9, 13, 3));
  // "Early" has the oldest date and becomes index 0, which pushes the four others from 0..3 to
  // 1..4. The open document must follow from 2 to 3 while its number stays 12.
  EXPECT_EQ(article->GetIndex(), 3);
  EXPECT_EQ(article->GetItem().subject, std::string("B"));
  EXPECT_EQ(article->GetDocId().name2, 12);
  EXPECT_EQ(article->GetDocId().arg2, 3);
  ASSERT_FALSE(pane.notices.empty());
  EXPECT_EQ(pane.notices.back().hint, HINT_ITEM_CHANGED);

  // Two removed articles keep identities of their own, and an article
  // fetched again later is a new document.
  RecordingView other(docMgr, list->MakeArticleDocId(4));
  list->DeleteAll();
  auto* second = dynamic_cast<Article*>(other.GetDocument());
  EXPECT_FALSE(article->GetDocId().IsSame(second->GetDocId()));
  // A removed article gives up its number for a negative name2. That keeps it apart from other
  // removed articles and from a later article that is again number 12.
  EXPECT_LT(article->GetDocId().name2, 0);
  EXPECT_FALSE(article->IsValid());
  // A late notice for the article's former index must not attach it to the list again; its index
  // stays -1.
  list->NotifyViews(HINT_ITEM_CHANGED, 2, 0);
  EXPECT_EQ(article->GetIndex(), -1);
  // With the high-water number at 0 the next range starts at the server's first number, so 12 can
  // come in again.
  list->GetCabinet()->SetHighWater(list->GetCabinetIndex(), 0);
  ASSERT_TRUE(Fetch({{12, "B", "<b@x>", "", 12}}, 12, 12));
  RecordingView again(docMgr, list->MakeArticleDocId(0));
  // `pane` is still open on the removed document, so this compares two living documents and not a
  // reused address.
  EXPECT_NE(again.GetDocument(), pane.GetDocument());
  EXPECT_EQ(dynamic_cast<Article*>(again.GetDocument())->GetItem().subject, std::string("B"));
}

TEST_F(ArticleListTest, RepaintRefreshesEveryOpenArticle) {
  FetchFour();
  RecordingView first(docMgr, list->MakeArticleDocId(1));
  RecordingView third(docMgr, list->MakeArticleDocId(3));
  // A merge that adds nothing repaints.
  EXPECT_FALSE(Fetch({}, 10, 13, 0));
  // One merge gives one notice to each open article, although nothing in the list changed.
  ASSERT_EQ(first.notices.size(), 1u);
  ASSERT_EQ(third.notices.size(), 1u);
  EXPECT_EQ(first.notices[0].hint, HINT_ITEM_CHANGED);
  EXPECT_EQ(third.notices[0].hint, HINT_ITEM_CHANGED);
}

TEST_F(ArticleListTest, ArticleReadsItsBodyAndToggles) {
  FetchFour();
  const std::string stored = "Subject: C\r\nFrom: x\r\n\r\nHello\r\nthere\r\n";
  // The body goes to a writer first and becomes part of the article when StoreBody takes the
  // writer over. Index 3 is "C".
  std::unique_ptr<OStreamFile> writer = list->OpenBodyWriter(3);
  writer->Write(stored.data(), static_cast<std::uint16_t>(stored.size()));
  list->StoreBody(3, std::move(writer));
  RecordingView pane(docMgr, list->MakeArticleDocId(3));
  auto* article = dynamic_cast<Article*>(pane.GetDocument());
  // With false the text begins after the blank line that ends the headers; with true the stored
  // text comes back whole, headers included.
  EXPECT_EQ(article->ReadBody(false).Text(), "Hello\r\nthere\r\n");
  EXPECT_EQ(article->ReadBody(true).Text(), stored);
  EXPECT_EQ(article->GetState(), kItemBodyStored);

  RecordingView header(docMgr, list->MakeArticleDocId(2));
  auto* b = dynamic_cast<Article*>(header.GetDocument());
  // The toggles return the state before the call, so false means that the mark has just been set.
  EXPECT_FALSE(b->ToggleMarked());  // became marked
  EXPECT_TRUE(b->ToggleMarked());
  EXPECT_TRUE(b->GetItem().unread);
  EXPECT_FALSE(b->ToggleIgnoreThread());
  EXPECT_EQ(b->GetItem().watch, TriSet::kIgnored);
  EXPECT_TRUE(b->ToggleIgnoreThread());
  EXPECT_FALSE(b->ToggleWatchThread());  // watching marks it for retrieval
  // An article without a stored body reads as a lone line end, not as an empty text.
  EXPECT_EQ(b->ReadBody(false).Text(), "\r\n");
}

TEST_F(ArticleListTest, CountsFollowTheGroupsRowWhenGroupsAreAdded) {
  FetchFour();
  // "aaa.first" sorts before "alt.test", so the group's row moves from 0 to 1 while the list is
  // open.
  Merge({"aaa.first", "alt.test"});
  GroupFileView groups(docMgr);
  // The row moved, but name1 did not change. The database file names are built from name1, so the
  // group keeps its articles.
  ASSERT_EQ(groups.GetArticleListDocId(1).name1, listId.name1);
  EXPECT_EQ(list->GetCabinetIndex(), 1);
  list->SetRead(0, true);
  // The count must land in row 1. An index remembered from before the merge would have written it
  // to "aaa.first".
  EXPECT_EQ(list->GetCabinet()->GetItem(1).unread, 3);
  EXPECT_EQ(list->GetGroupName(), "alt.test");
}

}  // namespace
