// Threading and merging of new headers on real files.
#include <gtest/gtest.h>

#include <cstring>

#include "database/articles/ArticleHashes.h"
#include "database/articles/ArticleMerge.h"
#include "database/articles/FastHashTable.h"
#include "database/store/BlkFile.h"
#include "database/store/LittleEndian.h"
#include "database/store/StreamFile.h"
#include "database/docview/ChangeList.h"
#include "database/articles/NewArticlesBufX.h"
#include "database/articles/support/ArticleDbFixture.h"
#include "foundation/ParamTable.h"
#include "foundation/XError.h"

namespace {

using Names = std::vector<std::string>;

// Fetch takes the headers, the server's first and last number, and optionally the mode and whether
// the records are kept. Tree lists the subjects in list order with one dot for each level of
// depth.
class ArticleMergeTest : public ArticleDbTest {};

TEST_F(ArticleMergeTest, ThreadsFollowReferencesAndDates) {
  // Two follow-ups of one parent with the same date: the later number first.
  EXPECT_TRUE(Fetch({{1, "Root", "<r@x>", "", 0},
                     {2, "Re: Root", "<a@x>", "<r@x>", 5},
                     {3, "Re: Root", "<b@x>", "<r@x>", 5},
                     {4, "Other", "<o@x>", "", 2},
                     {5, "Re: Root", "<c@x>", "<r@x> <a@x>", 6}},
                    1, 5));
  // Articles 2 and 3 share date 5, so 3 comes before 2. Article 5 names <a@x> last, which is
  // article 2, and so follows it one level deeper. Article 4 starts a thread of its own after the
  // older root.
  const std::vector<std::uint32_t> numbers = {1, 3, 2, 5, 4};
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(list->GetArticleNumber(i), numbers[i]) << i;
  EXPECT_EQ(Tree(), (Names{"Root", ".Re: Root", ".Re: Root", "..Re: Root", "Other"}));
  std::vector<ArticleRec> recs = Records();
  EXPECT_TRUE(recs[0].IsFirstInThread());
  EXPECT_TRUE(recs[3].IsLastInThread());
  EXPECT_TRUE(recs[4].IsFirstInThread() && recs[4].IsLastInThread());
  // Index 3 is article 5, which has two references; the flag records that there is more than the
  // direct parent.
  EXPECT_TRUE(recs[3].flags & kArtManyRefs);
  EXPECT_EQ(HighWater(), 5);
  EXPECT_EQ(list->File()->GetUnreadCount(), 5);
}

TEST_F(ArticleMergeTest, StoredArticlesFindNewParentsThroughOlderReferences) {
  // The follow-up arrives before its parent and its grandparent.
  ASSERT_TRUE(Fetch({{3, "Re: Base", "<c@x>", "<a@x> <b@x>", 9}}, 1, 3));
  // The direct parent <b@x> is still unknown, so the stored follow-up falls back to <a@x>, the
  // older of its two references.
  ASSERT_TRUE(Fetch({{1, "Base", "<a@x>", "", 1}}, 1, 3));
  EXPECT_EQ(Tree(), (Names{"Base", ".Re: Base"}));
  ASSERT_TRUE(Fetch({{2, "Re: Base", "<b@x>", "<a@x>", 4}}, 1, 3));
  // Now that <b@x> exists, the stored article moves from depth 1 under "Base" to depth 2 under its
  // nearer parent. A merge therefore threads the stored records anew and not just the new ones.
  EXPECT_EQ(Tree(), (Names{"Base", ".Re: Base", "..Re: Base"}));
}

TEST_F(ArticleMergeTest, SubjectSettingsSplitAndJoinThreads) {
  // "Re: Pears" refers to "Apples" but has another subject, so this setting keeps it out of that
  // thread. With subject threading off it does not join "Pears" either and stands alone.
  ParamTable::SetInt(kParamBrowserNewSubjectStartsNewThread, 1);
  ParamTable::SetInt(kParamBrowserSubjectThreading, 0);
  ASSERT_TRUE(Fetch({{1, "Apples", "<a@x>", "", 0},
                     {2, "Pears", "<p@x>", "", 1},
                     {3, "Re: Pears", "<q@x>", "<a@x>", 2}},
                    1, 3));
  EXPECT_EQ(Tree(), (Names{"Apples", "Pears", "Re: Pears"}));
  ParamTable::SetInt(kParamBrowserSubjectThreading, 1);
  ASSERT_TRUE(Fetch({{4, "Bananas", "<b@x>", "", 3}}, 1, 4));
  // Only "Bananas" was new, yet the stored "Re: Pears" has moved under "Pears": a changed setting
  // reaches old articles at the next merge.
  EXPECT_EQ(Tree(), (Names{"Apples", "Pears", ".Re: Pears", "Bananas"}));
}

TEST_F(ArticleMergeTest, DepthStopsAtFifteenAndCyclesEnd) {
  std::vector<Ov> chain;
  std::string refs;
  for (std::uint32_t k = 1; k <= 20; ++k) {
    const std::string id = "<d" + std::to_string(k) + "@x>";
    // The id is added to `refs` after the article is pushed, so article k refers to 1..k-1 and not
    // to itself.
    chain.push_back({k, "Deep", id, refs, static_cast<int>(k)});
    refs += (refs.empty() ? "" : " ") + id;
  }
  // A ring: each names the other as its parent.
  chain.push_back({21, "Ring", "<r1@x>", "<r2@x>", 30});
  chain.push_back({22, "Ring", "<r2@x>", "<r1@x>", 31});
  chain.push_back({23, "Self", "<s@x>", "<s@x>", 32});
  ASSERT_TRUE(Fetch(chain, 1, 23));
  ASSERT_EQ(list->GetCount(), 23);
  std::vector<ArticleRec> recs = Records();
  for (std::int32_t i = 0; i < 20; ++i) {
    // The chain has 20 levels, but the depth stops at 15: index 14 has depth 14, and indexes 15 to
    // 19 all have 15.
    EXPECT_EQ(recs[static_cast<std::size_t>(i)].Depth(), std::min(i, 15)) << i;
  }
  std::vector<std::uint32_t> seen;
  for (const ArticleRec& r : recs) seen.push_back(r.number);
  std::sort(seen.begin(), seen.end());
  // Sorted, the numbers must be exactly 1 to 23. An article lost in the ring or listed twice would
  // show here.
  for (std::uint32_t k = 0; k < 23; ++k) EXPECT_EQ(seen[k], k + 1);
  // A self-reference names no parent; a ring is broken at its oldest member
  // and numbered after the other threads.
  EXPECT_EQ(Tree()[20], "Self");
  // Article 21 has the older date of the two, so it becomes the root and 22 hangs below it. The
  // ring follows "Self" although "Self" is dated later.
  EXPECT_EQ(Tree()[21], "Ring");
  EXPECT_EQ(Tree()[22], ".Ring");
}

TEST_F(ArticleMergeTest, RepeatedArticleKeepsItsRecordAndBody) {
  ASSERT_TRUE(Fetch({{1, "One", "<1@x>", "", 0}}, 1, 1));
  // The head tells where the record starts in the store. If it is unchanged after the second
  // fetch, the record was not written again.
  const std::uint32_t head = Records()[0].head;
  // Listed again long after it expired: it stays as it is, nothing is added.
  ParamTable::SetInt(kParamPurgingPurgeOnNewHeaders, 1);
  GroupProps props = list->GetGroupProps(false);
  props.selPurge = kSelOwn;
  props.purgeUnreadNoBody = {1, 1};
  props.purgeReadNoBody = {1, 1};
  list->SetGroupProps(props);
  // The clock moves ten days past the article's date, which makes it due under the group's own
  // limits set above.
  clock.Set(OvDate(0) + 10 * 86400);
  EXPECT_FALSE(Fetch({{1, "One", "<1@x>", "", 0}}, 1, 1, 3));
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(Records()[0].head, head);
  // Not listed again, it goes.
  EXPECT_TRUE(Fetch({{2, "Two", "<2@x>", "", 0}}, 1, 2, 0));
  // Article 2 has the same date as article 1 and is just as old, but it was listed in this very
  // merge and stays. One came and one went, so the count is still 1.
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetArticleNumber(0), 2u);
}

TEST_F(ArticleMergeTest, ModesChooseTheRangeAndTheHighWater) {
  // The mode, the high-water number and the server's range go in; the first number to fetch and
  // the size of the range are expected back.
  struct Case {
    std::uint16_t mode;
    std::int32_t highWater, first, last;
    std::int32_t wantFirst, wantCount;
  };
  // The size is last - wantFirst + 1, for example 20 - 11 + 1 = 10 in the first row. The sample
  // takes the end of the range: 200 - 50 + 1 = 151. A refused range leaves the start just after
  // the high-water number, with nothing to fetch.
  const Case cases[] = {
      {kHeadersNew, 10, 1, 20, 11, 10},
      {kHeadersNew, 30, 1, 20, 1, 20},      // the server's numbering went back
      {kHeadersAll, 10, 5, 20, 5, 16},
      {kHeadersSample, 0, 1, 200, 151, 50},  // sample size 50
      {kHeadersCatchUp, 3, 1, 20, 21, 0},
      {kHeadersNew, 10, 0, 20, 11, 0},       // 0 < first <= last is required
      {kHeadersNew, 10, 30, 20, 11, 0},
  };
  for (const Case& c : cases) {
    // The cases share one list and a merge may move the number, so it is set afresh for each row.
    list->GetCabinet()->SetHighWater(list->GetCabinetIndex(), c.highWater);
    std::unique_ptr<NewArticlesBuf> buf = list->CreateNewArticlesBuf(c.mode, c.first, c.last);
    ASSERT_TRUE(buf);
    EXPECT_EQ(buf->FirstToFetch(), c.wantFirst) << c.mode << " " << c.first;
    EXPECT_EQ(buf->X().MaxCount(), c.wantCount) << c.mode << " " << c.first;
    list->MergeNewArticles(*buf, true);
    // Catching up fetches no header, but the merge still moves the high-water number to the
    // server's last article, here from 3 to 20.
    if (c.mode == kHeadersCatchUp) {
      EXPECT_EQ(HighWater(), c.last);
    }
  }
}

TEST_F(ArticleMergeTest, TooManyArticlesIsRefusedWithItsMessage) {
  try {
    list->CreateNewArticlesBuf(kHeadersAll, 1, 32000);
    // FAIL catches the case that nothing is thrown. The text is compared as well, because an
    // XError alone would not show which error it was.
    FAIL() << "no error";
  } catch (const XError& e) {
    EXPECT_STREQ(e.what(), "There are too many articles to retrieve.");
  }
  // The range is computed in 64 bits: the widest range is refused too.
  EXPECT_THROW(list->CreateNewArticlesBuf(kHeadersAll, 1, 0x7FFFFFFF), XError);
  // The range 1..31999 is the largest that passes on this empty list; one article more was refused
  // above.
  EXPECT_TRUE(list->CreateNewArticlesBuf(kHeadersAll, 1, 31999));
}

TEST_F(ArticleMergeTest, DiscardedRecordsLeaveTheHighWaterAlone) {
  ASSERT_TRUE(Fetch({{1, "One", "<1@x>", "", 0}}, 1, 1));
  EXPECT_EQ(HighWater(), 1);
  // The header did arrive, but its record is thrown away. If the high-water number moved to 2 all
  // the same, the next fetch of new headers would start at 3 and article 2 would be skipped.
  EXPECT_FALSE(Fetch({{2, "Two", "<2@x>", "", 1}}, 1, 2, kHeadersNew, false));
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(HighWater(), 1);
  // A fetch that ended early but keeps its records moves it.
  EXPECT_TRUE(Fetch({{2, "Two", "<2@x>", "", 1}}, 1, 5, kHeadersNew, true));
  // The server announced numbers up to 5 but only 2 arrived. The high-water number follows what
  // was received, so 3 to 5 are still asked for next time.
  EXPECT_EQ(HighWater(), 2);
}

TEST_F(ArticleMergeTest, NumberListIsTrustedOnlyWhenComplete) {
  ParamTable::SetInt(kParamPurgingPurgeByNumber, 1);
  ParamTable::SetInt(kParamPurgingAlwaysPurgeUnavailable, 1);
  ParamTable::SetInt(kParamPurgingPurgeOnNewHeaders, 0);
  ASSERT_TRUE(Fetch({{1, "One", "<1@x>", "", 0}, {2, "Two", "<2@x>", "", 1}}, 1, 2));
  // Both passes work on the same list, so the incomplete one must come first: it has to leave
  // article 1 in place for the complete one to remove.
  for (bool complete : {false, true}) {
    std::unique_ptr<NewArticlesBuf> buf = list->CreateNewArticlesBuf(kHeadersNew, 1, 3);
    ASSERT_TRUE(buf->WantsNumberList());
    buf->AddOverviewLine(OverviewLine({3, "Three", "<3@x>", "", 2}));
    // The pass stopped after these, or 1 really is gone.
    buf->AddAvailableNumber("2");
    buf->AddAvailableNumber("3");
    // The last argument says whether the number list was read to its end. If not, a number missing
    // from it proves nothing, and article 1 must stay.
    list->MergeNewArticles(*buf, true, complete);
    std::vector<std::uint32_t> numbers;
    for (std::int32_t i = 0; i < list->GetCount(); ++i) numbers.push_back(list->GetArticleNumber(i));
    // In the second pass article 3 is handed in again while already stored. It still appears once.
    const std::vector<std::uint32_t> want =
        complete ? std::vector<std::uint32_t>{2, 3} : std::vector<std::uint32_t>{1, 2, 3};
    EXPECT_EQ(numbers, want);
  }
}

TEST_F(ArticleMergeTest, NoLongerListedIsDecidedAnewAtEveryMerge) {
  ParamTable::SetInt(kParamPurgingPurgeByNumber, 1);
  // With this off and the limits below, an unlisted article is not removed at once, so its flag
  // can be looked at.
  ParamTable::SetInt(kParamPurgingAlwaysPurgeUnavailable, 0);
  ParamTable::SetInt(kParamPurgingPurgeOnNewHeaders, 0);
  GroupProps props = list->GetGroupProps(false);
  props.selPurge = kSelOwn;
  props.purgeUnreadNoBody = {0, 30};
  props.purgeReadNoBody = {0, 30};
  list->SetGroupProps(props);
  ASSERT_TRUE(Fetch({{1, "One", "<1@x>", "", 0}, {2, "Two", "<2@x>", "", 1}}, 1, 2));
  // Gives the flag of each record in list order. The articles stand in the order 1, 2, 3, so the
  // first entry speaks for article 1.
  auto unlisted = [this] {
    std::vector<bool> out;
    for (const ArticleRec& r : Records()) out.push_back((r.flags & kArtUnlisted) != 0);
    return out;
  };
  {
    std::unique_ptr<NewArticlesBuf> buf = list->CreateNewArticlesBuf(kHeadersNew, 1, 3);
    ASSERT_TRUE(buf->WantsNumberList());
    buf->AddOverviewLine(OverviewLine({3, "Three", "<3@x>", "", 2}));
    buf->AddAvailableNumber("2");
    buf->AddAvailableNumber("3");
    list->MergeNewArticles(*buf, true, true);
  }
  // The complete list holds 2 and 3, so 1 is flagged but stays in the list.
  EXPECT_EQ(unlisted(), (std::vector<bool>{true, false, false}));
  // Purging by number is switched off: without a list only the server's
  // first number speaks, and article 1 is listed again.
  ParamTable::SetInt(kParamPurgingPurgeByNumber, 0);
  Fetch({}, 1, 3, kHeadersNew);
  // The flag is not carried over from the merge before. A flag left standing could cost the
  // article its place at a later purge.
  EXPECT_EQ(unlisted(), (std::vector<bool>{false, false, false}));
  list->Purge(nullptr);
  EXPECT_EQ(list->GetCount(), 3);
  // Below the server's first number it is unlisted whatever the settings.
  Fetch({}, 2, 3, kHeadersNew);
  // The server now begins at 2, so 1 is unlisted even without a number list.
  EXPECT_EQ(unlisted(), (std::vector<bool>{true, false, false}));
}

TEST_F(ArticleMergeTest, SharedMessageIdHashThreadsUnderTheFirstEntered) {
  // Another article whose Message-ID falls into the same bucket is entered
  // first, so that the two sharing a hash follow it in the bucket.
  const std::int32_t dup = HashMessageId("<dup@x>");
  const std::uint32_t bucket =
      FastHashTable<int>::BucketOf(static_cast<std::uint32_t>(dup), kIntakeBuckets);
  std::string mate;
  // The id is searched for instead of written down, so the test keeps working if the hash function
  // changes. Its hash must differ from `dup`, or the article would itself match as a parent, and
  // must still fall into the same bucket.
  for (int k = 0; mate.empty(); ++k) {
    const std::string id = "<m" + std::to_string(k) + "@x>";
    const std::int32_t h = HashMessageId(id);
    if (h != dup && FastHashTable<int>::BucketOf(static_cast<std::uint32_t>(h), kIntakeBuckets) == bucket) {
      mate = id;
    }
  }
  ParamTable::SetInt(kParamBrowserNewSubjectStartsNewThread, 0);
  ParamTable::SetInt(kParamBrowserSubjectThreading, 0);
  ASSERT_TRUE(Fetch({{1, "Mate", mate, "", 0},
                     {2, "Topic", "<dup@x>", "", 1},
                     {3, "Topic", "<dup@x>", "", 2},
                     {4, "Re: Topic", "<r@x>", "<dup@x>", 3}},
                    1, 4));
  // The reply matches articles 2 and 3 equally and must go under 2, which was entered first. Both
  // have the subject "Topic", so the number is checked as well.
  EXPECT_EQ(Tree(), (Names{"Mate", "Topic", ".Re: Topic", "Topic"}));
  EXPECT_EQ(list->GetArticleNumber(1), 2u);
}

TEST_F(ArticleMergeTest, WatchedThreadsFetchNewBodiesAndIgnoredOnesDoNot) {
  SetN ids;
  ASSERT_TRUE(Fetch({{1, "W", "<w@x>", "", 0}, {2, "I", "<i@x>", "", 1}}, 1, 2));
  list->SetThreadWatch(SetN(0, true), TriSet::kWatched);
  list->SetThreadWatch(SetN(1, true), TriSet::kIgnored);
  GroupProps props = list->GetGroupProps(false);
  // The group now asks for bodies of its new articles, which makes the ignored thread the
  // interesting case: its new article must still be left out.
  props.selRetrieve = kSelOwn;
  props.retrieveAllBodies = 1;
  list->SetGroupProps(props);
  ASSERT_TRUE(Fetch({{3, "Re: W", "<w2@x>", "<w@x>", 2}, {4, "Re: I", "<i2@x>", "<i@x>", 3}}, 1, 4));
  // No host: the retrieval is refused and the pending marks go again, but
  // the new watched article stays marked for retrieval.
  EXPECT_TRUE(list->PendingSet().IsEmpty());
  // The threads are now 0..1 (watched) and 2..3 (ignored). Each follow-up has taken over the
  // setting of the thread it joined.
  EXPECT_EQ(list->GetItem(1, 2).subject, std::string("Re: W"));
  EXPECT_TRUE(list->GetItem(1, 2).marked);
  EXPECT_EQ(list->GetItem(1, 2).watch, TriSet::kWatched);
  EXPECT_FALSE(list->GetItem(3, 4).marked);
  EXPECT_EQ(list->GetItem(3, 4).watch, TriSet::kIgnored);
}

TEST_F(ArticleMergeTest, OlderLayoutRecordsAreConvertedAndThreaded) {
  // The view must go first: the database has to be closed before its files are replaced by hand.
  view.reset();
  const std::int32_t id = listId.name1;
  // An older database: the header holds the high-water number, the records
  // no hashes, and the summary line the References text itself.
  std::vector<std::uint8_t> idx(32 * 3, 0);
  // The index is a 32-byte header followed by one 32-byte record per article. This field is the
  // high-water number, read back as 7 below.
  PutLE32(idx.data() + 4, 7);
  PutLE32(idx.data() + 8, 3);
  {
    BlkFile dat(ArticleList::DatabaseFilePath(id, "DAT"));
    const char* lines[] = {"Old root\tAn Author\t<old@x>\t\r\n",
                           "Re: Old root\tAn Author\t<reply@x>\t<old@x>\r\n"};
    for (int k = 0; k < 2; ++k) {
      OStreamFile writer(dat);
      writer.Write(lines[k], static_cast<std::uint16_t>(std::strlen(lines[k])));
      writer.Close();
      // Record k starts at byte 32 * (k + 1), after the header. The fields not written here stay
      // zero, so the record carries no hashes.
      std::uint8_t* r = idx.data() + 32 * (k + 1);
      PutLE32(r, static_cast<std::uint32_t>(writer.Head()));
      PutLE32(r + 8, static_cast<std::uint32_t>(k + 1));
      PutLE32(r + 24, static_cast<std::uint32_t>(OvDate(k)));
      PutLE16(r + 28, static_cast<std::uint16_t>(std::strlen(lines[k])));
      // The old thread bits make the two articles one thread, the first as its start and the
      // second as its end.
      PutLE16(r + 30, k == 0 ? kThreadFirst : kThreadLast);
    }
    dat.Flush();
    dat.Close();
  }
  WriteWholeFile(ArticleList::DatabaseFilePath(id, "IDX"), idx);
  view = std::make_unique<ArticleListView>(listId, true);
  list = view->List();
  EXPECT_EQ(HighWater(), 7);
  ASSERT_EQ(list->GetCount(), 2);
  // A new follow-up of the reply joins the converted thread.
  ASSERT_TRUE(Fetch({{8, "Re: Old root", "<new@x>", "<old@x> <reply@x>", 5}}, 1, 8, kHeadersNew));
  // The new article names <reply@x> last and lands below it at depth 2. That works only if the
  // converted record got the hash of its Message-ID, since the old layout had none.
  EXPECT_EQ(Tree(), (Names{"Old root", ".Re: Old root", "..Re: Old root"}));
  for (const ArticleRec& rec : Records()) EXPECT_TRUE(rec.IsCurrentLayout());
  EXPECT_EQ(Records()[1].messageIdHash, HashMessageId("<reply@x>"));
  // The stored subject is "Re: Old root", but the hash is that of "Old root": the reply prefix
  // does not count, so replies and root hash alike.
  EXPECT_EQ(Records()[1].subjectHash, HashSubject("Old root"));
}

}  // namespace
