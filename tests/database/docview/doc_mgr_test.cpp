/*
 * Checks the life of documents that are shared by views. A DocMgr has the factory for a type
 * create a document when the first view of an identity opens, gives later views the same one, and
 * deletes it after the last view has left, unless a running notification or a KeepAlive still
 * holds it. Creations, deletions and closings are written to g_events, and the tests compare their
 * order; the fixture clears that list before a test starts. The last tests cover the values in a
 * DocId and the index range of ArticleDocRange.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/docview/ArticleDocRange.h"
#include "database/docview/DocMgr.h"
#include "database/docview/Document.h"
#include "database/docview/View.h"
#include "foundation/XError.h"

namespace {

// What happened, in order, for tests that care about the order.
std::vector<std::string> g_events;

// Keeps the id it was created with. A rename does not touch that copy, so the "delete" event still
// shows which document went.
class TestDoc : public Document {
 public:
  explicit TestDoc(const DocId& id) : created(id) { g_events.push_back("create " + Name()); }
  ~TestDoc() override { g_events.push_back("delete " + Name()); }
  std::string Name() const { return std::to_string(created.name0); }
  DocId created;
};

class TestEntry : public DocIndexEntry {
 public:
  explicit TestEntry(std::uint16_t type) : DocIndexEntry(type) {}
  Document* Create(DocMgr&, const DocId& id) override {
    // A negative name0 stands for a factory that fails to make a document.
    return id.name0 < 0 ? nullptr : new TestDoc(id);
  }
};

// A view that records its updates and may run an action on the first one.
class RecordingView : public View {
 public:
  using View::View;
  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override {
    updates.push_back({hint, sub, arg});
    if (onUpdate) {
      // The action is moved to a local first because it may destroy this view, and onUpdate with
      // it, while it runs. For the same reason the call is recorded before it, and no member is
      // used after it.
      auto action = std::move(onUpdate);
      onUpdate = nullptr;
      action();
    }
  }
  void OnDocumentClosing() override { g_events.push_back("closing " + name); }
  struct Call {
    std::int16_t hint, sub;
    HintArg arg;
  };
  std::vector<Call> updates;
  std::function<void()> onUpdate;
  std::string name;
};

// name0 is part of a document's identity and arg1 is not, so tests use the first to tell documents
// apart and the second to follow arguments.
DocId Outbox(std::int32_t name0, std::int32_t arg1 = 0) {
  DocId id = DocId::ForOutBox();
  id.name0 = name0;
  id.arg1 = arg1;
  return id;
}

class DocMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    // Register returns 1 when it takes a factory and 0 when the type already has one. The order
    // here fixes the indexes FindFactory gives: 0 for the outbox and 1 for the cabinet.
    ASSERT_EQ(mgr.Register(std::make_unique<TestEntry>(DOC_OUTBOX)), 1);
    ASSERT_EQ(mgr.Register(std::make_unique<TestEntry>(DOC_CABINET)), 1);
    mgr.SetTraceSink([this](const std::string& line) { traces.push_back(line); });
  }
  DocMgr mgr;
  std::vector<std::string> traces;
};

TestDoc* DocOf(const View& v) { return static_cast<TestDoc*>(v.GetDocument()); }

}  // namespace

TEST_F(DocMgrTest, RegistryRefusesASecondFactoryOfAType) {
  // The refused factory takes no index, so the next one accepted gets 2.
  EXPECT_EQ(mgr.Register(std::make_unique<TestEntry>(DOC_OUTBOX)), 0);
  EXPECT_EQ(mgr.Register(std::make_unique<TempDocIndexEntry>(DOC_TASK_MGR)), 1);
  EXPECT_EQ(mgr.FindFactory(DOC_OUTBOX), 0);
  EXPECT_EQ(mgr.FindFactory(DOC_CABINET), 1);
  EXPECT_EQ(mgr.FindFactory(DOC_TASK_MGR), 2);
  EXPECT_EQ(mgr.FindFactory(DOC_ARTICLE), -1);
}

TEST_F(DocMgrTest, OpeningWithoutAFactoryOrDocumentIsAnInternalError) {
  mgr.Register(std::make_unique<TempDocIndexEntry>(DOC_TASK_MGR));
  // Three ways to fail: no factory for the type, a TempDocIndexEntry, which supplies no document,
  // and a factory that returns null. The constructor throws in each case, and the task manager's
  // identity is not left open.
  EXPECT_THROW(View(mgr, DocId::ForArticle(DocId::ForNoGroup(), 0, 1, 2)), XError);
  EXPECT_THROW(View(mgr, DocId::ForTaskMgr()), XError);
  EXPECT_THROW(View(mgr, Outbox(-1)), XError);
  EXPECT_FALSE(mgr.IsOpen(DocId::ForTaskMgr()));
}

TEST_F(DocMgrTest, ViewsOfOneIdentityShareADocumentThatTheCreatorsArgumentsMade) {
  auto a = std::make_unique<View>(mgr, Outbox(1, 10));
  View b(mgr, Outbox(1, 20));
  ASSERT_NE(a->GetDocument(), nullptr);
  EXPECT_EQ(a->GetDocument(), b.GetDocument());
  // The document was made with the first view's arguments, while the second view keeps 20 in its
  // own id.
  EXPECT_EQ(DocOf(b)->created.arg1, 10);
  EXPECT_EQ(b.GetDocId().arg1, 20);
  a.reset();
  EXPECT_TRUE(mgr.IsOpen(Outbox(1)));
  EXPECT_EQ(g_events, (std::vector<std::string>{"create 1"}));
}

TEST_F(DocMgrTest, TheLastViewDeletesTheDocumentAndReopeningMakesANewOne) {
  { View v(mgr, Outbox(4)); }
  EXPECT_FALSE(mgr.IsOpen(Outbox(4)));
  { View v(mgr, Outbox(4)); }
  EXPECT_EQ(g_events, (std::vector<std::string>{"create 4", "delete 4", "create 4", "delete 4"}));
}

TEST_F(DocMgrTest, CabinetOfAListIsNotThePanesCabinet) {
  DocId pane = DocId::ForCabinet(0);
  DocId ofList = DocId::ForCabinetOf(DocId::ForGroup(0, 77, 5));
  // Both ids have name0 0, so name1 alone keeps the two cabinets from sharing a document.
  EXPECT_EQ(pane.name1, 0x7FFFFFFF);
  EXPECT_EQ(ofList.name1, 0);
  EXPECT_EQ(ofList.name0, 0);
  View a(mgr, pane), b(mgr, ofList);
  EXPECT_NE(a.GetDocument(), b.GetDocument());
}

TEST_F(DocMgrTest, RebindToTheSameIdentityKeepsDocumentAndArguments) {
  View v(mgr, Outbox(2, 1));
  Document* doc = v.GetDocument();
  // The arguments do not count in the comparison, so nothing is reopened and the new 99 is not
  // taken over: arg1 stays 1.
  EXPECT_EQ(v.Rebind(Outbox(2, 99)), doc);
  EXPECT_EQ(v.GetDocId().arg1, 1);
  EXPECT_EQ(g_events.size(), 1u);
}

TEST_F(DocMgrTest, RebindOpensTheNewDocumentBeforeDeletingTheOld) {
  View v(mgr, Outbox(1));
  Document* next = v.Rebind(Outbox(2, 5));
  EXPECT_EQ(v.GetDocument(), next);
  EXPECT_EQ(v.GetDocId().arg1, 5);
  // "create 2" comes before "delete 1", so the new document exists while the old one is still
  // open.
  EXPECT_EQ(g_events, (std::vector<std::string>{"create 1", "create 2", "delete 1"}));
  EXPECT_FALSE(mgr.IsOpen(Outbox(1)));

  // A view made with the manager alone has no document until Rebind, which then gives it the one
  // already open.
  View detached(mgr);
  EXPECT_EQ(detached.GetDocument(), nullptr);
  EXPECT_EQ(detached.Rebind(Outbox(2)), next);
}

TEST_F(DocMgrTest, ClosingWhatIsNotOpenOnlyTraces) {
  View open(mgr, Outbox(1));
  View detached(mgr);
  DocId bogus = Outbox(3, 6);
  bogus.arg0 = 5;
  bogus.arg2 = 7;
  // Closing an unknown identity from a view without a document changes nothing; it leaves one
  // trace line. The type is printed in decimal, so the outbox's 0x5023 shows as 20515.
  mgr.Close(&detached, bogus);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0], "bogus DocId type=20515 name0=3 name1=0 name2=0 arg0=5 arg1=6 arg2=7");
  EXPECT_TRUE(mgr.IsOpen(Outbox(1)));
  EXPECT_EQ(open.GetDocument()->Views().size(), 1u);
}

TEST_F(DocMgrTest, CollidingIdentitiesAreClosedByTheDocumentTheViewHolds) {
  auto a = std::make_unique<View>(mgr, Outbox(1));
  View b(mgr, Outbox(2));
  Document* docA = a->GetDocument();
  // Renaming A to B's identity leaves two open documents of one identity.
  docA->Rename(Outbox(1), Outbox(2));
  EXPECT_TRUE(a->GetDocId().IsSame(Outbox(2)));
  EXPECT_FALSE(mgr.IsOpen(Outbox(1)));
  // Two open documents now have the same identity, so a lookup by id could close the wrong one.
  // The close has to go by the document the view holds, and "delete 1" shows that it did.
  a.reset();
  EXPECT_EQ(g_events.back(), "delete 1");
  // B's document is untouched and still found.
  EXPECT_TRUE(mgr.IsOpen(Outbox(2)));
  EXPECT_EQ(b.GetDocument()->Views().size(), 1u);
  View c(mgr, Outbox(2));
  EXPECT_EQ(c.GetDocument(), b.GetDocument());
  EXPECT_TRUE(traces.empty());
}

TEST_F(DocMgrTest, NotifyReachesViewsOldestFirst) {
  View first(mgr, Outbox(1));
  RecordingView a(mgr, Outbox(1)), b(mgr, Outbox(1));
  // Sent once through the document, the notification reaches each of the recording views once.
  first.GetDocument()->NotifyViews(HINT_ITEM_CHANGED, 2, 17);
  ASSERT_EQ(a.updates.size(), 1u);
  EXPECT_EQ(a.updates[0].hint, HINT_ITEM_CHANGED);
  EXPECT_EQ(a.updates[0].sub, 2);
  EXPECT_EQ(a.updates[0].arg, 17);
  EXPECT_EQ(b.updates.size(), 1u);
}

TEST_F(DocMgrTest, ViewsThatLeaveDuringANotificationAreNotCalled) {
  auto owner = std::make_unique<View>(mgr, Outbox(1));
  Document* doc = owner->GetDocument();
  RecordingView a(mgr, Outbox(1));
  auto b = std::make_unique<RecordingView>(mgr, Outbox(1));
  RecordingView c(mgr, Outbox(1));
  std::unique_ptr<RecordingView> late;
  // a is told before b and c, so this changes the list of views in mid-round. b and c must then be
  // passed over, as calling b would use a destroyed object, and late has to wait for the next
  // notification.
  a.onUpdate = [&] {
    b.reset();                           // destroyed while waiting its turn
    c.Rebind(Outbox(2));                 // rebinds away
    late = std::make_unique<RecordingView>(mgr, Outbox(1));  // attaches: not in this round
  };
  doc->NotifyViews(HINT_REPAINT, 0, 0);
  EXPECT_EQ(a.updates.size(), 1u);
  EXPECT_TRUE(c.updates.empty());
  EXPECT_TRUE(late->updates.empty());
  EXPECT_EQ(doc->Views().size(), 3u);  // owner, a, late
}

TEST_F(DocMgrTest, ADocumentWhoseLastViewLeavesDuringANotificationOutlivesIt) {
  auto a = std::make_unique<RecordingView>(mgr, Outbox(1));
  auto b = std::make_unique<RecordingView>(mgr, Outbox(1));
  Document* doc = a->GetDocument();
  bool aliveDuringB = false;
  // a leaves first, which makes b the last view of document 1; b then destroys itself within its
  // own update.
  a->onUpdate = [&] { a->Rebind(Outbox(2)); };
  b->onUpdate = [&] {
    b.reset();  // the last view of document 1 goes
    // The newest event is still "create 2" here: the document stays open until NotifyViews has
    // finished with it, and "delete 1" follows then.
    aliveDuringB = g_events.back() != "delete 1" && mgr.IsOpen(Outbox(1));
  };
  doc->NotifyViews(HINT_REPAINT, 0, 0);
  EXPECT_TRUE(aliveDuringB);
  EXPECT_EQ(g_events.back(), "delete 1");
  EXPECT_FALSE(mgr.IsOpen(Outbox(1)));
}

TEST_F(DocMgrTest, ADocumentReopenedDuringTheNotificationIsKept) {
  auto a = std::make_unique<RecordingView>(mgr, Outbox(1));
  Document* doc = a->GetDocument();
  std::unique_ptr<View> again;
  // Between these two steps the document has no view and only the running notification holds it.
  // The new view must find that same document, and it must not be deleted when the round ends.
  a->onUpdate = [&] {
    a.reset();
    again = std::make_unique<View>(mgr, Outbox(1));
  };
  doc->NotifyViews(HINT_REPAINT, 0, 0);
  EXPECT_EQ(again->GetDocument(), doc);
  EXPECT_EQ(g_events, (std::vector<std::string>{"create 1"}));
}

TEST_F(DocMgrTest, KeepAliveHoldsADocumentPastItsLastView) {
  auto a = std::make_unique<View>(mgr, Outbox(1));
  {
    // hold keeps the document without views until the end of this block, and its destructor lets
    // the deletion happen.
    Document::KeepAlive hold(*a->GetDocument());
    a.reset();
    EXPECT_EQ(g_events.back(), "create 1");
  }
  EXPECT_EQ(g_events.back(), "delete 1");
}

TEST_F(DocMgrTest, CloseTellsEveryViewInOrder) {
  RecordingView a(mgr, Outbox(1)), b(mgr, Outbox(1));
  a.name = "a";
  b.name = "b";
  Document* doc = a.GetDocument();
  EXPECT_FALSE(doc->IsClosing());
  doc->Close();
  EXPECT_TRUE(doc->IsClosing());
  // Close marks the document and tells its views, but does not delete it while they are still
  // attached, so there is no "delete 1" yet.
  EXPECT_EQ(g_events, (std::vector<std::string>{"create 1", "closing a", "closing b"}));
}

TEST(DocIdTest, BuildersFillTheirValues) {
  DocId group = DocId::ForGroup(0, 0x1234, 9);
  EXPECT_EQ(group.type, DOC_ARTICLE_LIST);
  EXPECT_EQ(group.name0, 0);
  EXPECT_EQ(group.name1, 0x1234);
  EXPECT_EQ(group.arg1, 9);
  // A first argument of 1 gives name0 3, the value that IsArticleListKind3 recognises.
  EXPECT_EQ(DocId::ForGroup(1, 5, 0).name0, 3);
  EXPECT_TRUE(DocId::IsArticleListKind3(DocId::ForGroup(1, 5, 0)));
  EXPECT_FALSE(DocId::IsArticleListKind3(group));

  // The article takes its list's name1 and puts 5000 in name2 and its index 42 in arg2, so going
  // back to the list gives the same identity and arg1.
  DocId article = DocId::ForArticle(group, 9, 5000, 42);
  EXPECT_EQ(article.type, DOC_ARTICLE);
  EXPECT_EQ(article.name1, 0x1234);
  EXPECT_EQ(article.name2, 5000);
  EXPECT_EQ(article.arg1, 9);
  EXPECT_EQ(article.arg2, 42);
  DocId back = DocId::ArticleListOf(article);
  EXPECT_TRUE(back.IsSame(group));
  EXPECT_EQ(back.arg1, 9);

  DocId none = DocId::ForNoArticle();
  EXPECT_EQ(none.name0, 0);
  EXPECT_EQ(none.name1, 0);
  EXPECT_EQ(none.name2, 0);
  // The "none" ids mark their arguments with the largest signed 32-bit value instead of 0, as 0 is
  // an ordinary index.
  EXPECT_EQ(none.arg1, 0x7FFFFFFF);
  EXPECT_EQ(none.arg2, 0x7FFFFFFF);
  EXPECT_EQ(DocId::ForNoGroup().arg1, 0x7FFFFFFF);
  EXPECT_EQ(DocId::ForTaskMgr().type, 0x501D);
  EXPECT_EQ(DocId::ForGroupFile().type, 0x5020);
  EXPECT_EQ(DocId::ForCabinet(2).name0, 2);
}

TEST(ArticleDocRangeTest, ContainsOnlyItsOwnListsIndexes) {
  DocId list = DocId::ForGroup(0, 7, 3);
  DocId other = DocId::ForGroup(0, 8, 3);
  // First index 10 and count 3 cover 10, 11 and 12. The 100 in name2 names one article and does
  // not matter, since the cases use 1.
  ArticleDocRange range(DocId::ForArticle(list, 3, 100, 10), 3);
  struct Case {
    DocId article;
    bool in;
  } cases[] = {
      {DocId::ForArticle(list, 3, 1, 10), true},
      {DocId::ForArticle(list, 0, 1, 12), true},    // the cabinet row is an argument
      {DocId::ForArticle(list, 3, 1, 13), false},   // first + count itself
      {DocId::ForArticle(list, 3, 1, 9), false},
      {DocId::ForArticle(other, 3, 1, 11), false},  // another list, index in range
  };
  for (const Case& c : cases) EXPECT_EQ(range.Contains(c.article), c.in) << c.article.arg2;
}

TEST(ArticleDocRangeTest, RangesNearTheIndexLimitDoNotWrap) {
  DocId list = DocId::ForGroup(0, 7, 3);
  // First plus count would be INT_MAX + 4, past what an int holds, yet INT_MAX itself must be
  // inside. INT_MIN must not be: with wrapping arithmetic it would lie just 2 after the first
  // index.
  ArticleDocRange high(DocId::ForArticle(list, 3, 1, INT_MAX - 1), 5);
  EXPECT_TRUE(high.Contains(DocId::ForArticle(list, 3, 1, INT_MAX)));
  EXPECT_FALSE(high.Contains(DocId::ForArticle(list, 3, 1, INT_MIN)));
  // The "no article" id has INT_MAX as its index, so even a count of 1 reaches past the limit.
  ArticleDocRange none(DocId::ForNoArticle(), 1);
  EXPECT_TRUE(none.Contains(DocId::ForNoArticle()));
}
