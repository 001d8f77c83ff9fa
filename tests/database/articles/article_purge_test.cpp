// Purge rules, purging and compaction of article databases on real files.
#include <gtest/gtest.h>

#include <functional>

#include "database/articles/ArticleListDir.h"
#include "database/articles/ArticleMerge.h"
#include "database/docview/ChangeList.h"
#include "database/articles/CompressInfo.h"
#include "database/store/MessagePump.h"
#include "database/articles/NewArticlesBuf.h"
#include "database/store/ProgressMeter.h"
#include "database/articles/PurgeInfo.h"
#include "database/store/StreamFile.h"
#include "database/articles/support/ArticleDbFixture.h"
#include "foundation/XError.h"
#include "platform/IoFaults.h"

namespace {

// The date is narrowed to the 32 bits a record holds, and the thread bits carry the last mark or
// nothing. The last argument matters for the ignored rows of the rule table, where a thread's
// final article is treated differently.
ArticleRec Rec(std::uint16_t body, std::int64_t date, std::uint16_t flags = 0, bool last = true) {
  ArticleRec rec;
  rec.flags = static_cast<std::uint16_t>(kArtLayoutCurrent | flags);
  rec.SetBodyState(body);
  rec.date = static_cast<std::int32_t>(date);
  rec.threadBits = last ? kThreadLast : 0;
  return rec;
}

TEST(PurgeInfoTest, RuleTable) {
  const std::int64_t now = 1000000000;  // 2001
  // Each rule in the table has 30 days, so 40 days is past the limit and one day is well inside
  // it. A row that purges a fresh article therefore shows a reason other than age.
  const std::int64_t old = now - 40 * 86400, fresh = now - 86400;
  PurgeRules rules;
  // The first number of a rule does not mean the same in all four. With 0 an old unread article
  // with a body is purged, yet under readNoBody, also 0, an old read header stays while it is
  // listed.
  rules.unreadBody = {0, 30};
  rules.readBody = {2, 30};
  rules.unreadNoBody = {1, 30};
  rules.readNoBody = {0, 30};
  const PurgeInfo info(rules, now);
  PurgeSubject unread;
  unread.unread = true;
  PurgeSubject read;
  // The subject is taken by value, so a row can alter its own copy while the shared unread and
  // read subjects stay as they are for the other rows.
  auto with = [](PurgeSubject s, auto change) {
    change(s);
    return s;
  };
  struct Case {
    const char* what;
    ArticleRec rec;
    PurgeSubject subject;
    PurgeAction want;
  };
  // The two ignored rows differ only in the last mark. Both are fresh read headers: inside the
  // thread the article goes despite its rule, while the last one falls back to readNoBody and
  // stays.
  const Case cases[] = {
      {"old unread body", Rec(kBodyStored, old), unread, PurgeAction::kPurge},
      {"fresh unread body", Rec(kBodyStored, fresh), unread, PurgeAction::kKeep},
      {"read body: delete body", Rec(kBodyStored, fresh), read, PurgeAction::kDeleteBody},
      {"read saved note stays", Rec(kBodyStored, fresh, kArtSavedNote), read, PurgeAction::kKeep},
      {"kept", Rec(kBodyStored, old), with(unread, [](auto& s) { s.kept = true; }), PurgeAction::kKeep},
      {"pending counts as kept", Rec(kBodyHeaderOnly, old), with(unread, [](auto& s) { s.pending = true; }), PurgeAction::kKeep},
      {"old unread header", Rec(kBodyHeaderOnly, old), unread, PurgeAction::kPurge},
      {"watched old header stays", Rec(kBodyHeaderOnly, old), with(unread, [](auto& s) { s.watch = 1; }), PurgeAction::kKeep},
      {"marked old header stays", Rec(kBodyHeaderOnly, old), with(unread, [](auto& s) { s.marked = true; }), PurgeAction::kKeep},
      {"watched unavailable goes", Rec(kBodyUnavailable, old), with(unread, [](auto& s) { s.watch = 1; }), PurgeAction::kPurge},
      {"read listed header stays", Rec(kBodyHeaderOnly, old), read, PurgeAction::kKeep},
      {"read unlisted header goes", Rec(kBodyHeaderOnly, fresh, kArtUnlisted), read, PurgeAction::kPurge},
      {"read unavailable goes", Rec(kBodyUnavailable, fresh), read, PurgeAction::kPurge},
      {"ignored inside a thread goes", Rec(kBodyHeaderOnly, fresh, 0, false), with(read, [](auto& s) { s.watch = 2; }), PurgeAction::kPurge},
      {"ignored last follows its rule", Rec(kBodyHeaderOnly, fresh, 0, true), with(read, [](auto& s) { s.watch = 2; }), PurgeAction::kKeep},
  };
  for (const Case& c : cases) EXPECT_EQ(info.Decide(c.rec, c.subject), c.want) << c.what;

  // The threshold in 64 bits: 32,766 days before 2001 is long before 1970.
  rules.unreadNoBody = {1, 32766};
  // 32766 days are 2,830,982,400 seconds, more than a signed 32-bit number holds. Taken from
  // 1,000,000,000 they give -1,830,982,400, so a record dated 0 is newer than the threshold and is
  // kept.
  EXPECT_EQ(PurgeInfo(rules, now).Decide(Rec(kBodyHeaderOnly, 0), unread), PurgeAction::kKeep);
  EXPECT_LT(PurgeInfo(rules, now).Threshold(32766), 0);
}

// The helpers work on the list pointer of the base fixture. A test that closes and reopens the
// view must fetch list again from the new view before it calls any of them.
class ArticlePurgeTest : public ArticleDbTest {
 protected:
  // All four parameters have the same type, so a swapped pair still compiles. The order is unread
  // without body, unread with body, read without body, read with body.
  void SetRules(PurgeRule unreadNoBody, PurgeRule unreadBody, PurgeRule readNoBody,
                PurgeRule readBody) {
    // Starting from the group's present properties leaves every setting outside the purge fields
    // as it was.
    GroupProps props = list->GetGroupProps(false);
    props.selPurge = kSelOwn;
    props.purgeUnreadNoBody = unreadNoBody;
    props.purgeUnreadBody = unreadBody;
    props.purgeReadNoBody = readNoBody;
    props.purgeReadBody = readBody;
    list->SetGroupProps(props);
  }
  void StoreBody(std::int32_t i, const std::string& text) {
    std::unique_ptr<OStreamFile> writer = list->OpenBodyWriter(i);
    // A failed ASSERT leaves only this helper and the calling test runs on, which is why a test
    // checks HasBody afterwards where it depends on the body.
    ASSERT_TRUE(writer);
    // The length is cut to 16 bits, so a text must stay below 65536 bytes to be written whole.
    writer->Write(text.data(), static_cast<std::uint16_t>(text.size()));
    list->StoreBody(i, std::move(writer));
  }
  std::int32_t UsedBytes() {
    std::int32_t size, used, needed;
    list->GetStoreStats(size, used, needed);
    return used;
  }
  // Three threads: A (3 articles), B (2), C (1).
  void FetchThreads() {
    // Article numbers run from 1 and list positions from 0. A takes positions 0 to 2, B 3 and 4,
    // and C 5, and the tests address the articles by these positions.
    ASSERT_TRUE(Fetch({{1, "A", "<a1@x>", "", 0},
                       {2, "Re: A", "<a2@x>", "<a1@x>", 1},
                       {3, "Re: A", "<a3@x>", "<a1@x> <a2@x>", 2},
                       {4, "B", "<b1@x>", "", 3},
                       {5, "Re: B", "<b2@x>", "<b1@x>", 4},
                       {6, "C", "<c1@x>", "", 5}},
                      1, 6));
  }
};

TEST_F(ArticlePurgeTest, IgnoredThreadLosesAllButItsLastAndThreadBitsHold) {
  FetchThreads();
  list->SetThreadWatch(SetN(0, true), TriSet::kIgnored);
  // The watcher is made after the thread is marked, so the single notice counted below can come
  // only from the purge.
  RecordingView watcher(docMgr, listId);
  const std::int32_t before = UsedBytes();
  EXPECT_TRUE(list->Purge(nullptr));
  // The survivor of A keeps its depth of two although both of its ancestors are gone.
  EXPECT_EQ(Tree(), (std::vector<std::string>{"..Re: A", "B", ".Re: B", "C"}));
  std::vector<ArticleRec> recs = Records();
  // The one article left of A has to take over the first mark besides its own last mark, or the
  // thread would have no beginning.
  EXPECT_TRUE(recs[0].IsFirstInThread() && recs[0].IsLastInThread());
  EXPECT_LT(UsedBytes(), before);
  ASSERT_EQ(watcher.notices.size(), 1u);
  EXPECT_EQ(watcher.notices[0].hint, HINT_LIST_CHANGED);
  // The vector is indexed by old position and gives the new one, with -1 for a purged article. Old
  // 0 and 1 are gone, so old 2 becomes 0 and old 5 becomes 3.
  EXPECT_EQ(watcher.notices[0].changes, (std::vector<std::int32_t>{-1, -1, 0, 1, 2, 3}));
  // The sets followed the renumbering.
  EXPECT_EQ(list->GetItem(0, 1).watch, TriSet::kIgnored);
  // Position 1 now holds B, which was never ignored. A watch set still using the old numbers would
  // give the wrong answer here.
  EXPECT_EQ(list->GetItem(1, 2).watch, TriSet::kNone);
}

TEST_F(ArticlePurgeTest, PurgingAThreadsEndsMovesItsMarks) {
  FetchThreads();
  // Read articles without body go every time; the unread ones stay.
  SetRules({1, 30}, {3, 30}, {2, 30}, {3, 30});
  list->SetRead(0, true);  // first of A
  list->SetRead(4, true);  // last of B
  EXPECT_TRUE(list->Purge(nullptr));
  // Old positions 0 and 4 leave, so old 1, 2, 3 and 5 become 0, 1, 2 and 3.
  EXPECT_EQ(Tree(), (std::vector<std::string>{".Re: A", "..Re: A", "B", "C"}));
  std::vector<ArticleRec> recs = Records();
  // The second article of A inherits the first mark, and B's opening article at position 2
  // inherits the last mark from the purged reply.
  EXPECT_TRUE(recs[0].IsFirstInThread());
  EXPECT_TRUE(recs[2].IsLastInThread());
}

TEST_F(ArticlePurgeTest, BodyOnlyPurgeRewritesTheIndexAndRepaints) {
  FetchThreads();
  StoreBody(5, "Subject: C\r\n\r\nbody of C\r\n");
  ASSERT_TRUE(list->HasBody(5));
  list->SetRead(5, true);
  // The final rule, for read articles with a body, removes the body and leaves the article in the
  // list.
  SetRules({1, 30}, {3, 30}, {1, 30}, {2, 30});
  RecordingView watcher(docMgr, listId);
  // The result tells whether articles left the list. Losing a body changes no position, so it is
  // false although the purge did work, and the view gets a repaint instead of a position map.
  EXPECT_FALSE(list->Purge(nullptr));
  EXPECT_FALSE(list->HasBody(5));
  EXPECT_EQ(list->GetCount(), 6);
  ASSERT_EQ(watcher.notices.size(), 1u);
  EXPECT_EQ(watcher.notices[0].hint, HINT_REPAINT);
  // On the disk too.
  view.reset();
  // The old view is released first, so the new list has to be loaded from the files and cannot
  // answer from memory.
  view = std::make_unique<ArticleListView>(listId, true);
  list = view->List();
  EXPECT_FALSE(list->HasBody(5));
  EXPECT_EQ(Subject(5), "C");
}

// Cancels after a set number of AddDone calls. The amounts passed are ignored, so the stopping
// point depends on the count of steps and not on record sizes.
class Cancelling : public ProgressMeter {
 public:
  explicit Cancelling(int after) : after_(after) {}
  void BeginPhase(int) override {}
  void SetProgress(std::int64_t, std::int64_t) override {}
  void AddDone(std::int64_t) override { ++done_; }
  // Once the count is reached this stays true, however often it is asked.
  bool Cancelled() const override { return done_ >= after_; }

 private:
  int after_;
  int done_ = 0;
};

TEST_F(ArticlePurgeTest, CompactionKeepsExactlyTheLiveRecords) {
  FetchThreads();
  // The long body goes to position 1, ahead of the article purged below, so it keeps that position
  // for the checks at the end.
  StoreBody(1, "Subject: Re: A\r\n\r\n" + std::string(3000, 'x') + "\r\n");
  list->SetThreadWatch(SetN(3, true), TriSet::kIgnored);
  ASSERT_TRUE(list->Purge(nullptr));  // B's first goes
  std::vector<std::string> before;
  for (std::int32_t i = 0; i < list->GetCount(); ++i) {
    // Message ids identify the articles across the compaction, since the record heads are expected
    // to change.
    before.push_back(list->GetItem(i, i + 1).messageId);
  }
  const std::vector<ArticleRec> oldRecs = Records();
  std::int32_t size0, used0, needed0;
  list->GetStoreStats(size0, used0, needed0);

  // Cancelling after two steps stops the copy partway, with work already done that must be thrown
  // away.
  Cancelling cancel(2);
  EXPECT_FALSE(list->Compact(&cancel));
  // The index must still point into the old store after a cancelled run, and the temporary files
  // must be gone.
  EXPECT_EQ(Records()[0].head, oldRecs[0].head);
  EXPECT_FALSE(FileExists(dir.File(ArticleFile::MakeFileName(list->GetGroupId(), "TDA"))));
  EXPECT_FALSE(FileExists(dir.File(ArticleFile::MakeFileName(list->GetGroupId(), "TID"))));

  EXPECT_TRUE(list->Compact(nullptr));
  std::int32_t size1, used1, needed1;
  list->GetStoreStats(size1, used1, needed1);
  // The live bytes were measured after the purge, so a copy of just the live records has to give
  // the same number, while the file may shrink.
  EXPECT_EQ(used1, used0);
  EXPECT_LE(size1, size0);
  const std::vector<ArticleRec> newRecs = Records();
  bool anyMoved = false;
  // At least one head has to differ. Had no record moved, the reads below would not show that the
  // index follows the new places.
  for (std::size_t k = 0; k < newRecs.size(); ++k) anyMoved |= newRecs[k].head != oldRecs[k].head;
  EXPECT_TRUE(anyMoved);
  // Everything reads back the same, after reopening too.
  view.reset();
  view = std::make_unique<ArticleListView>(listId, true);
  list = view->List();
  for (std::int32_t i = 0; i < list->GetCount(); ++i) {
    EXPECT_EQ(list->GetItem(i, i + 1).messageId, before[static_cast<std::size_t>(i)]);
  }
  EXPECT_TRUE(list->HasBody(1));
  std::unique_ptr<IStreamFile> body = list->OpenArticleStream(1);
  ASSERT_TRUE(body);
  // The buffer is sized from the stream's current position to its end, because the stream need not
  // start at offset 0.
  std::string text(static_cast<std::size_t>(body->Length() - body->Position()), '\0');
  body->Read(text.data(), static_cast<std::uint16_t>(text.size()));
  EXPECT_EQ(text, "Subject: Re: A\r\n\r\n" + std::string(3000, 'x') + "\r\n");
}

TEST_F(ArticlePurgeTest, RecoveryFinishesOrUndoesAnInterruptedCompaction) {
  FetchThreads();
  const std::vector<ArticleRec> stored = [&] {
    std::vector<ArticleRec> recs = Records();
    // A blank record goes in front, so article positions shift by one and element 1 is the first
    // article.
    recs.insert(recs.begin(), ArticleRec{});
    return recs;
  }();
  view.reset();
  const auto id = static_cast<std::uint32_t>(listId.name1);
  const std::string dat = ArticleFile::MakeFileName(id, "DAT");
  const std::string tda = dir.File(ArticleFile::MakeFileName(id, "TDA"));
  const std::string tid = dir.File(ArticleFile::MakeFileName(id, "TID"));
  const std::string cpy = dir.File(ArticleFile::MakeFileName(id, "CPY"));
  const std::vector<std::uint8_t> original = ReadWholeFile(dat);
  // Three bytes that cannot be mistaken for the real store, so the content of the DAT file tells
  // which of the two won.
  const std::vector<std::uint8_t> copy = {9, 9, 9};
  auto text = [](const std::string& t) { return std::vector<std::uint8_t>(t.begin(), t.end()); };
  std::vector<ArticleRec> moved = stored;
  // Moving a single head is enough to get the fingerprint of a different index.
  moved[1].head += 1000;
  const std::string thisIndex = CompactionFingerprint(stored);
  const std::string otherIndex = CompactionFingerprint(moved);
  struct Case {
    const char* what;
    bool oldMarker;
    bool withCopy;
    const char* marker;  // null: none
    bool finished;
  };
  const Case cases[] = {
      {"older layout: copy beside its TID", true, true, nullptr, false},
      {"older layout: copy alone", false, true, nullptr, true},
      {"copy while it was written", false, true, "", false},
      {"index before the copy still in place", false, true, "old", false},
      {"index naming the copy in place", false, true, "new", true},
      {"copy that moved no record", false, true, "same", true},
      {"marker alone", false, false, "new", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A finished case replaces the DAT file with the copy, so each round puts the original back
    // first. The temporaries need no such reset, since recovery must have removed them.
    WriteWholeFile(dat, original);
    if (c.withCopy) WriteWholeFile(tda, copy);
    if (c.oldMarker) WriteWholeFile(tid, {});
    if (c.marker) {
      const std::string m = c.marker;
      // A marker holds two fingerprints, the index before the compaction and then the one after
      // it. If the index on disk matches the second, the copy is put in place; if it matches only
      // the first, the copy is dropped. With "same" both match and the copy wins.
      WriteWholeFile(cpy, text(m.empty()         ? m
                         : m == "old"  ? thisIndex + otherIndex
                         : m == "same" ? thisIndex + thisIndex
                                       : otherIndex + thisIndex));
    }
    RecoverArticleFiles(id);
    for (const std::string& temp : {tda, tid, cpy}) EXPECT_FALSE(FileExists(temp)) << temp;
    // With a marker but no copy there is nothing to put in place, so the original has to survive
    // even when the marker names the present index.
    EXPECT_EQ(ReadWholeFile(dat), c.finished ? copy : original);
  }
}

// The whole stored text of article i, read through the open list.
std::string StoredText(ArticleList& list, std::int32_t i) {
  std::string text;
  std::unique_ptr<IStreamFile> reader = list.OpenArticleStream(i);
  // An article without a stream gives an empty text, so the comparisons below cover articles with
  // and without a stored body alike.
  if (!reader) return text;
  char buf[1024];
  // Reads in pieces until a read returns 0, so a text longer than the buffer comes back whole.
  for (std::uint16_t n; (n = reader->Read(buf, sizeof buf)) > 0;) text.append(buf, n);
  return text;
}

// A compaction that fails at any call, or on a disk that fills at any
// point, reports it; the open list reads every article whole, and so does
// the database opened again, with no temporary left once it is.
TEST_F(ArticlePurgeTest, FailedCompactionStepsKeepEveryArticle) {
  using durable::IoOp;
  FetchThreads();
  const auto id = static_cast<std::uint32_t>(listId.name1);
  const std::string group = ArticleFile::MakeFileName(id, "DAT");
  // Cutting the three letters of the extension leaves the final dot, so the prefix fits every file
  // of the group.
  const std::string stem = group.substr(0, group.size() - 3);  // ".../00000001."
  const std::vector<std::string> subjects = Tree();
  const std::string body = "Subject: B\r\n\r\n" + std::string(2000, 'b') + "\r\n";
  // A body stored again leaves free blocks, so that the copy moves records.
  auto storeBody = [&] {
    std::unique_ptr<OStreamFile> writer = list->OpenBodyWriter(3);
    ASSERT_TRUE(writer);
    writer->Write(body.data(), static_cast<std::uint16_t>(body.size()));
    list->StoreBody(3, std::move(writer));
  };
  std::vector<std::string> texts;
  storeBody();
  // The texts are taken after the first store. Each later run stores the same body again, so they
  // stay valid for the whole test.
  for (std::int32_t i = 0; i < 6; ++i) texts.push_back(StoredText(*list, i));
  ASSERT_NE(texts[3].find(std::string(2000, 'b')), std::string::npos);
  // The lambda captures list by reference and so follows it to the new view when a run reopens the
  // database.
  auto expectWhole = [&](const std::string& trace) {
    EXPECT_EQ(Tree(), subjects) << trace;
    for (std::int32_t i = 0; i < 6; ++i) EXPECT_EQ(StoredText(*list, i), texts[i]) << trace << " " << i;
  };

  // Runs one compaction under the hook; the error text, empty when none.
  auto run = [&](const std::string& trace, const std::function<void()>& arm,
                 const std::function<void()>& disarm) {
    // Done before the hook is armed, so the faults strike the compaction and not the preparation.
    storeBody();
    std::string error;
    bool compacted = false;
    arm();
    try {
      compacted = list->Compact(nullptr);
    } catch (const XError& e) {
      error = e.what();
    }
    // The hook has to be gone before the checks, since they read and reopen the same files.
    disarm();
    // A run may end in success or in an exception. Returning false without one would be a silent
    // failure.
    if (error.empty()) {
      EXPECT_TRUE(compacted) << trace << " failed without a report";
    } else {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      const bool named = error.rfind("Unable to write database file " + stem, 0) == 0 ||
                         error.rfind("Unable to read database file " + stem, 0) == 0;
      EXPECT_TRUE(named) << trace << ": " << error;
    }
    // The open list goes on with whichever file the index names, and so
    // does the database opened again.
    expectWhole(trace + " open");
    EXPECT_EQ(ArticleList::CountArticles(listId.name1), 6) << trace;
    // Reopening is what clears leftovers of a failed run, so the temporary files are looked for
    // only after it.
    view.reset();
    view = std::make_unique<ArticleListView>(listId, true);
    list = view->List();
    expectWhole(trace + " reopened");
    for (const char* ext : {"TDA", "CPY", "TID"}) {
      EXPECT_FALSE(FileExists(dir.File(ArticleFile::MakeFileName(id, ext)))) << trace << " " << ext;
    }
    EXPECT_TRUE(list->HasBody(3)) << trace;
    return error;
  };

  // This plan arms no fault. It counts the calls of each kind in an undisturbed compaction, and
  // those counts bound the loops below.
  durable::IoFaultPlan counting;
  run("counting", [&] { durable::SetIoFaultHook([&](const durable::IoCall& c) { return counting.Decide(c); }); },
      [] { durable::SetIoFaultHook(nullptr); });
  for (unsigned op = 0; op < static_cast<unsigned>(IoOp::kCount); ++op) {
    const auto kind = static_cast<IoOp>(op);
    for (int n = 1; n <= counting.Count(kind); ++n) {
      durable::IoFaultPlan plan;
      // Writes fail as on a full disk and the other operations with a plain I/O error.
      plan.FailNth(kind, n, kind == IoOp::kWrite ? ENOSPC : EIO);
      run("op " + std::to_string(op) + " call " + std::to_string(n),
          [&] { durable::SetIoFaultHook([&](const durable::IoCall& c) { return plan.Decide(c); }); },
          [] { durable::SetIoFaultHook(nullptr); });
    }
  }
  // The limits cut the compaction at different depths. One that is never reached is fine too, as
  // the run then has to succeed.
  for (std::size_t bytes : {0, 100, 512, 1024, 3000, 6000, 6200, 7000, 8000, 20000}) {
    durable::IoFaultPlan plan;
    plan.DiskFullAfter(bytes);
    run("full after " + std::to_string(bytes),
        [&] { durable::SetIoFaultHook([&](const durable::IoCall& c) { return plan.Decide(c); }); },
        [] { durable::SetIoFaultHook(nullptr); });
  }

  // Where a step is named by its file, the report names that file.
  struct Case {
    const char* what;
    IoOp op;
    std::string path;   // the call's path ends so
    std::string where;  // the file the error names
  };
  const Case cases[] = {
      {"the marker cannot be made", IoOp::kSyncDir, "", ".CPY"},
      {"the copy cannot be opened", IoOp::kOpen, ".TDA", ".TDA"},
      {"the copy cannot replace the store", IoOp::kRename, ".DAT", ".DAT"},
  };
  for (const Case& c : cases) {
    bool failed = false;
    const std::string error = run(
        c.what,
        [&] {
          durable::SetIoFaultHook([&](const durable::IoCall& call) {
            // Only the first matching call fails; later ones pass, so cleanup can use the same
            // kind of call. An empty path matches any file.
            const bool match = !failed && call.op == c.op &&
                               (c.path.empty() ||
                                (call.path.size() >= c.path.size() &&
                                 call.path.compare(call.path.size() - c.path.size(), c.path.size(),
                                                   c.path) == 0));
            failed = failed || match;
            return match ? durable::IoFault::Fail(EIO) : durable::IoFault::Pass();
          });
        },
        [] { durable::SetIoFaultHook(nullptr); });
    // The directory sync has no file of its own in its path, yet the error must name the marker it
    // was meant to secure.
    EXPECT_NE(error.find(c.where), std::string::npos) << c.what << ": " << error;
  }
  // After all those failures an undisturbed compaction must still work on the same database.
  EXPECT_TRUE(list->Compact(nullptr));
  expectWhole("after all");
}

TEST_F(ArticlePurgeTest, NothingElseWritesWhileACompactionCopies) {
  FetchThreads();
  struct Pump : MessagePump {
    ArticleList* list;
    // Both flags start true and would stay so if the pump never ran. The empty list checked after
    // the compaction shows that it did, since DeleteAll is called only from here.
    bool refused = true;
    bool waited = true;
    void PumpWaitingMessages() override {
      // Opening a writer and creating a buffer for new articles are turned down with null, and one
      // success in any round clears the flag for good.
      refused = refused && !list->OpenBodyWriter(0) && !list->CreateNewArticlesBuf(0, 1, 9);
      list->SetRead(0, true);
      list->DeleteAll();
      // The read mark and the deletion are accepted but held back, so the list must still show six
      // articles and the first one unread.
      waited = waited && list->GetCount() == 6 && list->GetItem(0, 1).unread;
    }
  } pump;
  pump.list = list;
  InstallMessagePump(&pump);
  EXPECT_TRUE(list->Compact(nullptr));
  // The pump is a local object, so it is taken out before the later compactions, which would
  // otherwise call it again.
  InstallMessagePump(nullptr);
  EXPECT_TRUE(pump.refused);
  EXPECT_TRUE(pump.waited);
  // What waited is applied once the copy is in place.
  EXPECT_EQ(list->GetCount(), 0);
  FetchThreads();
  // And a compaction waits for a body writer that is out.
  std::unique_ptr<OStreamFile> writer = list->OpenBodyWriter(2);
  ASSERT_TRUE(writer);
  // A writer that is out makes the compaction decline with false and no exception. Handing the
  // writer back through AbortBody lets the next one run.
  EXPECT_FALSE(list->Compact(nullptr));
  list->AbortBody(2, std::move(writer));
  EXPECT_TRUE(list->Compact(nullptr));
}

TEST_F(ArticlePurgeTest, DirectoryFindsGroupsWithArticlesWhoseIdsStartWithZero) {
  FetchThreads();
  MakeArticleDb(0x0ABCDEF1, 3);
  MakeArticleDb(0x10000000, 3);  // "10000000.IDX" does not match "0*.IDX"
  MakeArticleDb(0x00000777, 0);
  ArticleListDir found;
  // Starting at -1 shows that Find really fills in the count.
  std::int32_t count = -1;
  EXPECT_TRUE(found.Find(static_cast<std::uint32_t>(listId.name1), count));
  EXPECT_EQ(count, 6);
  EXPECT_TRUE(found.Find(0x0ABCDEF1, count));
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(found.Find(0x10000000, count));
  // This group's id does start with zero, but it holds no articles, so it is left out like the one
  // whose name does not match.
  EXPECT_FALSE(found.Find(0x00000777, count));
  EXPECT_EQ(found.GetCount(), 2u);

  std::int32_t openSize, openUsed, openNeeded, size, used, needed;
  GetArticleStoreStats(static_cast<std::uint32_t>(listId.name1), openSize, openUsed, openNeeded);
  // Without this check the comparison below could pass with two zeros.
  EXPECT_GT(openUsed, 0);
  view.reset();
  GetArticleStoreStats(static_cast<std::uint32_t>(listId.name1), size, used, needed);
  // The used and needed figures must be the same whether the database is open or closed. The file
  // size is not compared.
  EXPECT_EQ(used, openUsed);
  EXPECT_EQ(needed, openNeeded);
}

}  // namespace
