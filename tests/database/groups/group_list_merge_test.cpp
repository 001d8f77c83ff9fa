/*
 * Feeds lists of group names to MergeGroupList and compares what comes out with expected tables:
 * the stored records, the notices sent to views, and which article databases survive. A test
 * either fills a buffer from CreateNewGroupsBuf itself or calls the fixture's Merge, then reads
 * the outcome through Stored or as raw file bytes. Watchers are created before the merge they
 * observe. Ids matter throughout, because an article database is named by its group's id:
 * 00000002.IDX belongs to the group with id 2. The last test checks that naming rule alone, with
 * no group database.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "database/docview/ChangeList.h"
#include "database/articles/ArticleListDir.h"
#include "database/groups/ArticleDatabaseIds.h"
#include "database/groups/GroupFile.h"
#include "database/store/ProgressMeter.h"
#include "platform/IoFaults.h"
#include "support/GroupDbFixture.h"
#include "foundation/ParamTable.h"
#include "foundation/XError.h"

namespace {

// Set in each record of the expected tables, for old and new groups alike, so only the other three
// bits tell groups apart.
constexpr std::uint32_t kCurrent = 0x01;  // bit 24 of the first word
constexpr std::uint32_t kNewBit = 0x40;
constexpr std::uint32_t kSubscribedBit = 0x80;
constexpr std::uint32_t kMarkedBit = 0x20;

// The numbers are not padded, so the result is not in sorted order once count passes 10: "x10"
// sorts before "x2".
std::vector<std::string> Numbered(const char* prefix, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
  return names;
}

class GroupListMergeTest : public GroupDbTest {};

}  // namespace

// Ids are handed out in sorted order, not in the order received: comp.lang.c comes first in the
// list but gets id 5. Nothing is flagged as new here, since in an empty database that would mark
// every group.
TEST_F(GroupListMergeTest, FirstListIntoAnEmptyDatabaseSortsAndNumbersWithoutNewFlags) {
  GroupFileView view(docMgr);
  EXPECT_TRUE(view.IsEmpty());
  RecordingView watcher(docMgr, DocId::ForGroupFile());
  auto buf = view.CreateNewGroupsBuf();
  // Only the text before the first blank is the name, so "comp.lang.c 0001 0002 y" is stored as
  // comp.lang.c. ALT.TEST and alt.test differ only in case and must both survive.
  for (const char* line : {"comp.lang.c 0001 0002 y", "alt.test", "Alt.Test2", "ALT.TEST", "b.x"}) {
    buf->AddListLine(line);
  }
  EXPECT_EQ(view.MergeGroupList(*buf, AbsDate::NowGmt(), EXTINCT_KEEP_ALL, nullptr), 5);

  // Case-folded order, names equal when folded kept apart by their bytes.
  EXPECT_EQ(Stored(), (std::vector<StoredGroup>{{"ALT.TEST", kCurrent, 0, 1, 0},
                                                {"alt.test", kCurrent, 0, 2, 0},
                                                {"Alt.Test2", kCurrent, 0, 3, 0},
                                                {"b.x", kCurrent, 0, 4, 0},
                                                {"comp.lang.c", kCurrent, 0, 5, 0}}));
  ASSERT_EQ(watcher.notices.size(), 1u);
  EXPECT_EQ(watcher.notices[0].hint, HINT_LIST_CHANGED);
  // An empty change table goes with the first fill: there were no old positions to map to new
  // ones.
  EXPECT_TRUE(watcher.notices[0].changes.empty());
  EXPECT_EQ(view.File().GetCount(), 5);
}

TEST_F(GroupListMergeTest, LaterListsGiveNewGroupsTheNextIdAndTheOnlyNewFlags) {
  // Sorting gives a, b and d the ids 1, 2 and 3, so the next free id is 4.
  Merge({"b", "d", "a"});
  GroupFileView view(docMgr);
  RecordingView watcher(docMgr, DocId::ForGroupFile());
  EXPECT_EQ(Merge({"a", "b", "c", "d"}), 1);
  EXPECT_EQ(Stored(), (std::vector<StoredGroup>{{"a", kCurrent, 0, 1, 0},
                                                {"b", kCurrent, 0, 2, 0},
                                                {"c", kCurrent | kNewBit, 0, 4, 0},
                                                {"d", kCurrent, 0, 3, 0}}));
  ASSERT_EQ(watcher.notices.size(), 1u);
  // The table is indexed by old position and holds the new one. With c inserted, a and b stay at 0
  // and 1 while d moves from 2 to 3; c has no entry because it had no old position.
  EXPECT_EQ(watcher.notices[0].changes, (std::vector<std::int32_t>{0, 1, 3}));

  // The next non-empty list replaces the new flags by its own.
  EXPECT_EQ(Merge({"e", "a"}), 1);
  std::vector<StoredGroup> groups = Stored();
  ASSERT_EQ(groups.size(), 5u);
  for (const StoredGroup& g : groups) {
    EXPECT_EQ((g.flags & kNewBit) != 0, g.name == "e") << g.name;
  }
  EXPECT_EQ(groups[4].id, 5);
}

TEST_F(GroupListMergeTest, AnEmptyListOnlyClearsTheNewFlags) {
  Merge({"a", "b"});
  // Leaves c flagged as new, so that the empty list below has a flag to clear.
  Merge({"a", "b", "c"});
  std::vector<std::uint8_t> names = Bytes("GROUPS.DAT");
  GroupFileView view(docMgr);
  RecordingView watcher(docMgr, DocId::ForGroupFile());
  EXPECT_EQ(Merge(std::vector<std::string>{}), 0);
  EXPECT_EQ(Stored(), (std::vector<StoredGroup>{{"a", kCurrent, 0, 1, 0},
                                                {"b", kCurrent, 0, 2, 0},
                                                {"c", kCurrent, 0, 3, 0}}));
  // The flags are not kept in GROUPS.DAT, so clearing one must leave that file the same byte for
  // byte.
  EXPECT_EQ(Bytes("GROUPS.DAT"), names);
  ASSERT_EQ(watcher.notices.size(), 1u);
  // No group moved, yet a notice with the identity table is sent, since the flag of c changed.
  EXPECT_EQ(watcher.notices[0].changes, (std::vector<std::int32_t>{0, 1, 2}));
}

// Each case starts with a, b and c and merges a list holding only a. The expected change table
// gives -1 for a dropped group: deleting empty groups drops only c, which gives {0, 1, -1}, while
// deleting all drops b as well, together with its articles.
TEST_F(GroupListMergeTest, ModesDecideWhatHappensToGroupsTheFullListLacks) {
  struct Case {
    std::uint16_t mode;
    std::vector<std::string> names;
    std::vector<std::int32_t> changes;
    bool articlesOfBKept;
  };
  const Case cases[] = {
      {EXTINCT_KEEP_ALL, {"a", "b", "c"}, {0, 1, 2}, true},
      {EXTINCT_DELETE_EMPTY, {"a", "b"}, {0, 1, -1}, true},
      {EXTINCT_DELETE_ALL, {"a"}, {0, -1, -1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each case needs b to get id 2 again. An article database left from the previous case would
    // make the merge skip that id, so its files go along with the group files.
    for (const char* name : {"GROUPS.DAT", "GROUPS.IDX", "00000002.IDX", "00000002.DAT"}) {
      ::unlink(dir.File(name).c_str());
    }
    Merge({"a", "b", "c"});
    MakeArticleDb(2, 3);  // b has articles, c none
    GroupFileView view(docMgr);
    RecordingView watcher(docMgr, DocId::ForGroupFile());
    Merge({"a"}, c.mode);
    EXPECT_EQ(StoredNames(), c.names);
    ASSERT_EQ(watcher.notices.size(), 1u);
    EXPECT_EQ(watcher.notices[0].changes, c.changes);
    EXPECT_EQ(HasArticleDb(2), c.articlesOfBKept);
  }
}

TEST_F(GroupListMergeTest, IdsOfLeftOverArticleDatabasesAreNotGivenAgain) {
  // Id 2 is the one b would get in a fresh database. As its files exist, b gets 3 and c gets 4;
  // reusing 2 would show the left-over articles under b.
  MakeArticleDb(2, 1);  // left by a group whose removal was cut short
  Merge({"a", "b", "c"});
  std::vector<StoredGroup> groups = Stored();
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ((std::vector<std::int32_t>{groups[0].id, groups[1].id, groups[2].id}),
            (std::vector<std::int32_t>{1, 3, 4}));
}

// A damaged GROUPS.IDX whose records give b the id of a and c the id 0:
// those records must not share a's article database, so a drop never
// empties a's articles and kept records get ids of their own.
TEST_F(GroupListMergeTest, DamagedSharedOrZeroIdsNeverReachAnotherGroupsArticles) {
  struct Case {
    std::uint16_t mode;
    std::vector<std::string> list;
    std::size_t groupsAfter;
  } cases[] = {
      {EXTINCT_DELETE_ALL, {"a"}, 1},
      {EXTINCT_KEEP_ALL, {"a", "d"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Both group files go, so that each case numbers its groups afresh and undoes the damage of
    // the one before.
    std::remove(dir.File("GROUPS.IDX").c_str());
    std::remove(dir.File("GROUPS.DAT").c_str());
    Merge({"a", "b", "c"});
    const std::int32_t idOfA = Stored().at(0).id;
    std::vector<std::uint8_t> index = Bytes("GROUPS.IDX");
    // Three records of 16 bytes each. The byte offsets patched below rely on this size, so the
    // check has to come first.
    ASSERT_EQ(index.size(), 48u);
    index[16 + 8] = static_cast<std::uint8_t>(idOfA);  // b: a's id
    index[32 + 8] = 0;                                  // c: id 0
    WriteWholeFile(dir.File("GROUPS.IDX"), index);
    MakeArticleDb(idOfA, 2);
    // Dropping b by the id in its damaged record would empty the article database of a, which is
    // what the next check would show. In the second case b and c stay, beside the new d, which
    // makes four groups.
    Merge(c.list, c.mode);
    EXPECT_TRUE(HasArticleDb(idOfA));
    std::vector<StoredGroup> groups = Stored();
    ASSERT_EQ(groups.size(), c.groupsAfter);
    EXPECT_EQ(groups[0].id, idOfA);
    for (std::size_t i = 1; i < groups.size(); ++i) {
      EXPECT_NE(groups[i].id, 0) << groups[i].name;
      EXPECT_NE(groups[i].id, idOfA) << groups[i].name;
      // Starts at 1 because group 0 was compared just above; together the checks make all ids
      // distinct.
      for (std::size_t j = 1; j < i; ++j) EXPECT_NE(groups[i].id, groups[j].id);
    }
  }
}

TEST_F(GroupListMergeTest, KnownGroupsKeepTheirStateWhateverTheListSays) {
  Merge({"a", "b"});
  {
    GroupFileView view(docMgr);
    GroupFile& file = view.File();
    // The 1 in these calls is the position of b, not an id: id 1 belongs to a, whose record stays
    // unchanged in the table below.
    file.Subscribe(SetOf({1}), true);
    file.SetUnreadCount(1, 12);
    file.SetHighWater(1, 500);
    file.SetHasMarked(1, true);
  }
  GroupFileView view(docMgr);
  auto buf = view.CreateNewGroupsBuf();
  // For b, which is already stored, the 0 and the 9 are ignored: it stays subscribed and keeps its
  // high-water mark of 500. For the new c the same two arguments are taken over, giving a
  // subscribed group with mark 77.
  buf->AddName("b", 0, 9);
  buf->AddName("c", 1, 77);
  EXPECT_EQ(view.MergeGroupList(*buf, AbsDate::NowGmt(), EXTINCT_KEEP_ALL, nullptr), 1);
  EXPECT_EQ(Stored(),
            (std::vector<StoredGroup>{{"a", kCurrent, 0, 1, 0},
                                      {"b", kCurrent | kSubscribedBit | kMarkedBit, 500, 2, 12},
                                      {"c", kCurrent | kSubscribedBit | kNewBit, 77, 3, 0}}));
  // Counts c alone; b was in the buffer but already in the database.
  EXPECT_EQ(buf->NewNameCount(), 1u);
}

TEST_F(GroupListMergeTest, ReceivedLinesGiveCleanNamesOnce) {
  GroupFileView view(docMgr);
  auto buf = view.CreateNewGroupsBuf();
  const std::string longName(300, 'x');
  // Leading blanks are skipped, control characters are removed from within a name, and names are
  // cut to 255 characters. The two blank lines give nothing and the second comp.os is a duplicate,
  // so eight lines leave five names. The literal after \x01 is split because the c of "ctl" is a
  // hex digit and would otherwise become part of the escape.
  for (std::string line : {std::string("comp.os 0000000012 0000000001 y"), std::string("  \t\r"),
                           std::string(""), std::string("\t alt.lead\tmore"),
                           std::string("alt.\x01" "ctl\x7f.x y"), std::string("comp.os"),
                           std::string("only\x02"), longName}) {
    buf->AddListLine(line);
  }
  EXPECT_EQ(buf->GetCount(), 5u);
  view.MergeGroupList(*buf, AbsDate::NowGmt(), EXTINCT_KEEP_ALL, nullptr);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"alt.ctl.x", "alt.lead", "comp.os", "only",
                                                     std::string(255, 'x')}));
}

TEST_F(GroupListMergeTest, ListsTooLargeForTheDatabaseAreRefusedWithNothingChanged) {
  Merge({"keep.a", "keep.b"});
  // A known text is stored first, so that a refused merge which still recorded its date would
  // show.
  ParamTable::SetString(kParamGroupsLastUpdate, "1.January.2001 00:00:00 hrs");
  const std::vector<std::uint8_t> names = Bytes("GROUPS.DAT"), index = Bytes("GROUPS.IDX");

  struct Case {
    int received;
    std::uint16_t mode;
  };
  // 65536 received names; or 65534 that with the two kept groups make 65536.
  for (const Case& c : {Case{65536, EXTINCT_DELETE_ALL}, Case{65534, EXTINCT_KEEP_ALL}}) {
    SCOPED_TRACE(c.received);
    GroupFileView view(docMgr);
    auto buf = view.CreateNewGroupsBuf();
    // The ten extra lines wrap around to g.0 to g.9. They are duplicates, so the number of
    // different names stays at c.received.
    for (int i = 0; i < c.received + 10; ++i) {
      buf->AddListLine("g." + std::to_string(i % c.received));
    }
    try {
      view.MergeGroupList(*buf, AbsDate::NowGmt(), c.mode, nullptr);
      ADD_FAILURE() << "merged";
    } catch (const XError& e) {
      EXPECT_STREQ(e.what(),
                   "There are more than 65535 groups, more than the group database can hold.  "
                   "The groups were not updated.");
    }
    EXPECT_EQ(Bytes("GROUPS.DAT"), names);
    EXPECT_EQ(Bytes("GROUPS.IDX"), index);
    EXPECT_EQ(view.File().GetCount(), 2);
    EXPECT_EQ(ParamTable::GetString(kParamGroupsLastUpdate), "1.January.2001 00:00:00 hrs");
  }
}

TEST_F(GroupListMergeTest, AFailedWriteLeavesTheFilesAndTheDroppedGroupsArticles) {
  Merge({"a", "b", "c"});
  // Id 2 is b, which the list below lacks, so a completed merge would delete these articles.
  MakeArticleDb(2, 4);
  const std::vector<std::uint8_t> names = Bytes("GROUPS.DAT"), index = Bytes("GROUPS.IDX");
  const std::string temp = dir.File("GRPDAT.TMP");
  // The names have 24 to 26 characters, together over 10,000 bytes, so a disk that is full after
  // 4096 bytes stops the merge while it is still writing.
  std::vector<std::string> list = Numbered("a.long.name.of.a.group.", 400);
  list.push_back("a");
  durable::IoFaultPlan plan;
  plan.DiskFullAfter(4096);
  std::string error = "no error";
  try {
    // The scope ends with the try block, so the checks afterwards read the files without injected
    // faults.
    durable::IoFaultScope scope(plan);
    Merge(list, EXTINCT_DELETE_ALL);
  } catch (const XError& e) {
    error = e.what();
  }
  // Compares only the start of the message; the reason in parentheses is left open.
  EXPECT_EQ(error.rfind("Unable to write database file " + temp + " (", 0), 0u) << error;
  EXPECT_EQ(Bytes("GROUPS.DAT"), names);
  EXPECT_EQ(Bytes("GROUPS.IDX"), index);
  EXPECT_TRUE(HasArticleDb(2));
  EXPECT_FALSE(FileExists(temp));
  EXPECT_FALSE(FileExists(dir.File("GRPIDX.TMP")));
}

TEST_F(GroupListMergeTest, TheListDateIsStoredInGmtAndReadBack) {
  GroupFileView view(docMgr);
  EXPECT_EQ(view.GetLastListDate(false).Seconds(), 0);
  auto buf = view.CreateNewGroupsBuf();
  buf->AddListLine("a");
  // 14:05:09 at eight hours west of GMT is 22:05:09 GMT.
  AbsDate date(2005, 3, 7, 14, 5, 9, TimeZone(-8 * 3600, false), DateTime::kSecond);
  view.MergeGroupList(*buf, date, EXTINCT_KEEP_ALL, nullptr);
  EXPECT_EQ(ParamTable::GetString(kParamGroupsLastUpdate), "7.March.2005 22:05:09 hrs");
  EXPECT_EQ(view.GetLastListDate(false).Seconds(), date.Seconds());
  // With true the answer is 0 although a date is stored. Text that cannot be read as a date gives
  // 0 as well, the same value as before the first merge.
  EXPECT_EQ(view.GetLastListDate(true).Seconds(), 0);
  ParamTable::SetString(kParamGroupsLastUpdate, "not a date");
  EXPECT_EQ(view.GetLastListDate(false).Seconds(), 0);
}

namespace {

// Keeps each phase in order but only the latest progress pair, so a test can check where the count
// ended. It never asks to cancel, so the merge runs to its end.
class RecordingMeter : public ProgressMeter {
 public:
  void BeginPhase(int percent) override { phases.push_back(percent); }
  void SetProgress(std::int64_t done, std::int64_t total) override {
    last = {done, total};
    ++updates;
  }
  void AddDone(std::int64_t) override {}
  bool Cancelled() const override { return false; }

  std::vector<int> phases;
  std::pair<std::int64_t, std::int64_t> last;
  int updates = 0;
};

}  // namespace

TEST_F(GroupListMergeTest, ProgressRunsAReadPhaseAndAWritePhase) {
  Merge(Numbered("old.", 1000));
  GroupFileView view(docMgr);
  auto buf = view.CreateNewGroupsBuf();
  for (const std::string& name : Numbered("new.", 1000)) buf->AddListLine(name);
  RecordingMeter meter;
  view.MergeGroupList(*buf, AbsDate::NowGmt(), EXTINCT_KEEP_ALL, &meter);
  EXPECT_EQ(meter.phases, (std::vector<int>{50, 100}));
  // The total is the 1000 old groups plus the 1000 new ones.
  EXPECT_EQ(meter.last, (std::pair<std::int64_t, std::int64_t>{2000, 2000}));
  // Progress must be reported in steps: one update for each group would give 2000.
  EXPECT_LT(meter.updates, 40);
}

// A name counts only if it is exactly eight upper-case hex digits followed by ".IDX", so
// 0000000A.IDX gives 10. Lower case, seven digits, a further suffix or a G each rule it out.
TEST(ArticleDatabaseIdsTest, OnlyTheArticleDatabasesOwnIndexNamesCount) {
  struct Case {
    const char* name;
    bool counts;
    std::uint32_t id;
  };
  for (const Case& c : {Case{"0000000A.IDX", true, 10}, Case{"00FFFFFF.IDX", true, 0xFFFFFF},
                        Case{"0000000a.IDX", false, 0}, Case{"0000000A.idx", false, 0},
                        Case{"0000000A.DAT", false, 0}, Case{"000000A.IDX", false, 0},
                        Case{"0000000A.IDX.new", false, 0}, Case{"GROUPS.IDX", false, 0},
                        Case{"0000000G.IDX", false, 0}}) {
    SCOPED_TRACE(c.name);
    std::uint32_t id = 0;
    EXPECT_EQ(ParseArticleIndexName(c.name, id), c.counts);
    // For a refused name the test leaves open what id holds.
    if (c.counts) {
      EXPECT_EQ(id, c.id);
    }
  }
}
