// A group's article list while a purge or compaction runs on it: what
// arrives meanwhile waits and is applied at the end, the run keeps the
// database open for itself, and the index on the disk does not change under
// the copy.
#include <gtest/gtest.h>

#include <functional>

#include "database/articles/CompressInfo.h"
#include "database/groups/GroupFile.h"
#include "database/store/MessagePump.h"
#include "database/store/ProgressMeter.h"
#include "database/store/StreamFile.h"
#include "database/articles/support/ArticleDbFixture.h"
#include "support/ScriptedMessageBoxHost.h"

namespace {

// Runs the action once, at the first message let through by a copy.
class OncePump : public MessagePump {
 public:
  // The pump is installed for as long as this object lives. The destructor installs null and not
  // an earlier pump, so two of these must not overlap.
  explicit OncePump(std::function<void()> action) : action_(std::move(action)) {
    InstallMessagePump(this);
  }
  ~OncePump() override { InstallMessagePump(nullptr); }
  void PumpWaitingMessages() override {
    if (!action_) return;
    // The action is taken out and cleared before it runs, because it may itself let messages
    // through and a nested call must find nothing to do. The explicit null is needed since a
    // moved-from std::function is left in an unspecified state.
    std::function<void()> run = std::move(action_);
    action_ = nullptr;
    run();
  }
  // True from the moment the action starts. Tests assert it because a copy that let no messages
  // through would leave the case untried.
  bool Ran() const { return !action_; }

 private:
  std::function<void()> action_;
};

// A progress window whose first AddDone runs the action (a purge lets
// messages through there).
class OnceProgress : public ProgressMeter {
 public:
  explicit OnceProgress(std::function<void()> action) : action_(std::move(action)) {}
  void BeginPhase(int) override {}
  void SetProgress(std::int64_t, std::int64_t) override {}
  void AddDone(std::int64_t) override {
    if (!action_) return;
    std::function<void()> run = std::move(action_);
    action_ = nullptr;
    run();
  }
  bool Cancelled() const override { return false; }

 private:
  std::function<void()> action_;
};

class ArticleBusyListTest : public ArticleDbTest {
 protected:
  // Three threads: A (3 articles), B (2), C (1); article 1 with a body.
  void FetchThreads() {
    // The tests use indexes, which are one less than these numbers: A is 0 to 2, B is 3 and 4, C
    // is 5.
    ASSERT_TRUE(Fetch({{1, "A", "<a1@x>", "", 0},
                       {2, "Re: A", "<a2@x>", "<a1@x>", 1},
                       {3, "Re: A", "<a3@x>", "<a1@x> <a2@x>", 2},
                       {4, "B", "<b1@x>", "", 3},
                       {5, "Re: B", "<b2@x>", "<b1@x>", 4},
                       {6, "C", "<c1@x>", "", 5}},
                      1, 6));
    std::unique_ptr<OStreamFile> writer = list->OpenBodyWriter(1);
    ASSERT_TRUE(writer);
    writer->Write(Body().data(), static_cast<std::uint16_t>(Body().size()));
    list->StoreBody(1, std::move(writer));
  }
  static const std::string& Body() {
    // 18 bytes of header, 3,000 of text and a line break make 3,020, which fits the 16-bit length
    // that Write takes.
    static const std::string body = "Subject: Re: A\r\n\r\n" + std::string(3000, 'x') + "\r\n";
    return body;
  }
  // Reads from where OpenArticleStream leaves the position, not from 0, so that the result can be
  // compared with Body(). No stream gives an empty string.
  std::string BodyOf(ArticleList* l, std::int32_t i) {
    std::unique_ptr<IStreamFile> in = l->OpenArticleStream(i);
    if (!in) return std::string();
    std::string text(static_cast<std::size_t>(in->Length() - in->Position()), '\0');
    in->Read(text.data(), static_cast<std::uint16_t>(text.size()));
    return text;
  }
  std::string Idx() const {
    return dir.File(ArticleFile::MakeFileName(static_cast<std::uint32_t>(listId.name1), "IDX"));
  }
  std::string Dat() const {
    return dir.File(ArticleFile::MakeFileName(static_cast<std::uint32_t>(listId.name1), "DAT"));
  }
};

TEST_F(ArticleBusyListTest, ChangesDuringACompactionWaitForItsEnd) {
  FetchThreads();
  // Index 4 is made pending so that the null body stored during the copy has a request to settle;
  // the end of the test checks that it is gone.
  list->AddPending(SetOf({4}));
  ASSERT_TRUE(list->PendingSet().Contains(4));
  const std::vector<std::uint8_t> indexBefore = ReadWholeFile(Idx());
  GroupProps edited = list->GetGroupProps(false);
  edited.selRetrieve = kSelOwn;
  edited.sampleSize = 17;
  bool indexUntouched = false, editShown = false;
  OncePump pump([&] {
    list->StoreBody(4, nullptr);  // the server no longer has it
    list->SetRead(0, true);
    list->SetKept(SetOf({2}), true);
    list->SetThreadWatch(SetOf({5}), TriSet::kWatched);
    list->SetGroupProps(edited);
    editShown = list->GetGroupProps(false).sampleSize == 17;
    // Asks for a save in the middle of the copy. The edit is already visible through the list, yet
    // the index file must still equal the bytes read before the run.
    list->FlushState();
    indexUntouched = ReadWholeFile(Idx()) == indexBefore;
  });
  EXPECT_TRUE(list->Compact(nullptr));
  ASSERT_TRUE(pump.Ran());
  EXPECT_TRUE(indexUntouched) << "the index changed under the copy";
  EXPECT_TRUE(editShown);

  // Used twice: on the list that was compacted, then on one opened afresh, which can know only
  // what was saved. Index 1 is checked as still unread to show that the read mark on index 0 did
  // not spread.
  auto check = [&](ArticleList* l) {
    EXPECT_EQ(l->GetCount(), 6);
    EXPECT_EQ(l->GetItem(4, 5).state, kBodyUnavailable);
    EXPECT_FALSE(l->GetItem(0, 1).unread);
    EXPECT_TRUE(l->GetItem(1, 2).unread);
    EXPECT_TRUE(l->GetItem(2, 3).kept);
    EXPECT_EQ(l->GetItem(5, 6).watch, TriSet::kWatched);
    EXPECT_EQ(l->GetGroupProps(false).sampleSize, 17);
    EXPECT_EQ(BodyOf(l, 1), Body());
  };
  check(list);
  EXPECT_FALSE(list->PendingSet().Contains(4));
  // And all of it reached the disk.
  view.reset();
  ArticleListView again(listId, true);
  check(again.List());
}

TEST_F(ArticleBusyListTest, ChangesDuringAPurgeFollowTheRenumbering) {
  FetchThreads();
  // Thread A loses its first article (the second has a body).
  list->SetThreadWatch(SetOf({0}), TriSet::kIgnored);
  // These indexes are the ones before the purge. Once article 0 is gone, B moves from 3 to 2 and C
  // from 5 to 4, which is where the checks below look.
  OnceProgress progress([&] {
    list->SetRead(3, true);                 // B
    list->SetKept(SetOf({5}), true);  // C
    list->SetRead(0, true);                 // purged: nothing to do
  });
  EXPECT_TRUE(list->Purge(&progress));
  ASSERT_EQ(Tree(), (std::vector<std::string>{".Re: A", "..Re: A", "B", ".Re: B", "C"}));
  EXPECT_FALSE(list->GetItem(2, 3).unread);
  EXPECT_TRUE(list->GetItem(3, 4).unread);
  // The purged article's change went with it, not to its successor.
  EXPECT_TRUE(list->File()->UnreadSet().Bits().Contains(0));
  EXPECT_TRUE(list->GetItem(4, 5).kept);
  // Index 3 is now the reply to B, the neighbour that a wrong shift of C's mark would hit.
  EXPECT_FALSE(list->GetItem(3, 4).kept);
}

TEST_F(ArticleBusyListTest, LastReferenceGoingDuringTheCopyWaitsForTheRun) {
  FetchThreads();
  RecordingView watcher(docMgr, listId);  // keeps the document, not the database
  // Drops the reference that keeps the database open while Compact is still on the stack. The list
  // pointer stays valid because the watcher holds the document.
  OncePump pump([&] { view.reset(); });
  EXPECT_TRUE(list->Compact(nullptr));
  ASSERT_TRUE(pump.Ran());
  EXPECT_FALSE(list->IsOpen());
  ArticleListView again(listId, true);
  ASSERT_EQ(again.List()->GetCount(), 6);
  EXPECT_EQ(BodyOf(again.List(), 1), Body());
  EXPECT_EQ(std::string(again.List()->GetItem(5, 6).subject), "C");
}

TEST_F(ArticleBusyListTest, GroupDroppedDuringItsCompactionLosesItsFiles) {
  FetchThreads();
  RecordingView watcher(docMgr, listId);
  // The view goes first, so the group is dropped while nothing but the run holds its database
  // open. The merged list names only alt.other, which makes the compacting group extinct.
  OncePump pump([&] {
    view.reset();
    Merge({"alt.other"}, EXTINCT_DELETE_ALL);
  });
  EXPECT_TRUE(list->Compact(nullptr));
  ASSERT_TRUE(pump.Ran());
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"alt.other"}));
  EXPECT_FALSE(FileExists(Idx()));
  EXPECT_FALSE(FileExists(Dat()));
}

TEST_F(ArticleBusyListTest, NoToKeepingASampleDuringACompactionEmptiesTheGroup) {
  ASSERT_TRUE(Fetch({{1, "S", "<s@x>", "", 0}, {2, "T", "<t@x>", "", 1}}, 1, 2, 2));
  ScriptedMessageBoxHost boxes;
  boxes.Answer({IDNO});
  // The question is asked and answered during the copy; the group must be empty by the time
  // Compact returns.
  OncePump pump([&] { list->AskKeepSampled(); });
  EXPECT_TRUE(list->Compact(nullptr));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(HighWater(), 0);
  // The files are looked for after the view has let go of the database.
  view.reset();
  EXPECT_FALSE(FileExists(Idx()));
  EXPECT_FALSE(FileExists(Dat()));
}

TEST_F(ArticleBusyListTest, DeletionsAskAtOnceAndHappenAfterTheRun) {
  FetchThreads();
  ScriptedMessageBoxHost boxes;
  boxes.Answer({IDYES, IDYES});
  // No count can be -1, so a pump that did not run fails the check for 6 below.
  std::int32_t countDuring = -1;
  OncePump pump([&] {
    // Each call takes one of the two scripted answers. The count read right after them is still 6,
    // and drops to 5 once the run is over.
    list->DeleteBodies(SetOf({1}));
    list->DeleteArticles(SetOf({5}));
    countDuring = list->GetCount();
  });
  EXPECT_TRUE(list->Compact(nullptr));
  EXPECT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(countDuring, 6);
  EXPECT_EQ(list->GetCount(), 5);
  // Deleting index 5 shifts nothing before it, so index 1 still names the article whose body was
  // deleted.
  EXPECT_FALSE(list->HasBody(1));
}

}  // namespace
