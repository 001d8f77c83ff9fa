/*
 * Checks the group file: the two files GROUPS.DAT and GROUPS.IDX, the lookups and walks over their
 * records, and the operations that change them. Most tests merge a few names, act through a
 * GroupFileView, then compare three things: the records on disk, the notices seen by a second
 * view, and the article lists that were opened or emptied. Tests on damaged or older files write
 * the raw bytes first and open the view afterwards. The last part edits group properties with a
 * scripted dialog in place of the real one. Indexes follow name order and shift with merges and
 * deletions, while a group's id stays.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "database/articles/ArticleList.h"
#include "database/articles/GroupProps.h"
#include "database/groups/GroupFile.h"
#include "database/groups/GroupHosts.h"
#include "database/store/LittleEndian.h"
#include "platform/Cursor.h"
#include "platform/IoFaults.h"
#include "support/GroupDbFixture.h"
#include "foundation/ParamTable.h"
#include "foundation/XError.h"
#include "support/ScriptedMessageBoxHost.h"

namespace {

// These flags sit in the top byte of a record's first word, above the 24-bit name offset. This one
// marks a record of the current layout.
constexpr std::uint32_t kCurrent = 0x01;
constexpr std::uint32_t kMarkedBit = 0x20;
constexpr std::uint32_t kNewBit = 0x40;
constexpr std::uint32_t kSubscribedBit = 0x80;

// One index record before packing. word4 and word12 are named by byte offset because their meaning
// depends on the layout: in the current one they hold the high water number and the unread count.
struct RawGroup {
  std::string name;
  std::uint32_t top;  // bits 24-31 of the first word
  std::uint32_t word4;
  std::uint32_t id;
  std::uint16_t word12;
};

class GroupFileTest : public GroupDbTest {
 protected:
  // Writes both files as given, names back to back.
  void WriteRaw(const std::vector<RawGroup>& groups) {
    std::vector<std::uint8_t> names, index;
    for (const RawGroup& g : groups) {
      std::uint8_t rec[16] = {};
      // The offset has 24 bits and the flags the 8 above it. For a.one followed by b.two the
      // second offset is 7: five letters and the line end.
      PutLE32(rec, static_cast<std::uint32_t>(names.size()) | (g.top << 24));
      PutLE32(rec + 4, g.word4);
      // The id takes the low 24 bits and the name length the top 8, so ids must stay below 2^24
      // and names below 256 bytes. The length leaves out the line end.
      PutLE32(rec + 8, g.id | (static_cast<std::uint32_t>(g.name.size()) << 24));
      PutLE16(rec + 12, g.word12);
      index.insert(index.end(), rec, rec + 16);
      names.insert(names.end(), g.name.begin(), g.name.end());
      names.push_back('\r');
      names.push_back('\n');
    }
    WriteWholeFile(dir.File("GROUPS.DAT"), names);
    WriteWholeFile(dir.File("GROUPS.IDX"), index);
  }

  ScriptedMessageBoxHost boxes;
};

std::vector<std::int16_t> Hints(const RecordingView& view) {
  std::vector<std::int16_t> hints;
  for (const Notice& n : view.notices) hints.push_back(n.hint);
  return hints;
}

}  // namespace

// ---- the files

TEST_F(GroupFileTest, ANewInstallationHasAnEmptyDatabase) {
  GroupFileView view(docMgr);
  GroupFile& file = view.File();
  EXPECT_EQ(file.GetCount(), 0);
  std::int32_t index = -1;
  EXPECT_FALSE(file.FindByName("comp.lang.c", index));
  // A failed lookup still sets the index to the insertion place, which is 0 in an empty database.
  EXPECT_EQ(index, 0);
  EXPECT_EQ(FileLength(dir.File("GROUPS.IDX")), 0);
  EXPECT_EQ(FileLength(dir.File("GROUPS.DAT")), 0);
  // A record that does not exist is answered with an unread count of 0xFFFF instead of an error.
  EXPECT_EQ(file.GetCabinetItem(0).unread, 0xFFFF);
  EXPECT_TRUE(file.GetArticleListDocId(0).IsSame(DocId::ForNoGroup()));
}

TEST_F(GroupFileTest, LookupsFindExactNamesFirstThenOtherLetterCases) {
  Merge({"alt.test", "ALT.TEST", "Alt.Test2", "b.x"});
  GroupFileView view(docMgr);
  struct Case {
    const char* name;
    bool found;
    std::int32_t index;
  };
  // ALT.TEST and alt.test differ only in case, so the exact spelling decides between 0 and 1;
  // Alt.tEst matches neither exactly and gets the first. The missing alt.tesu gets 3, its place
  // after Alt.Test2 and before b.x.
  for (const Case& c : {Case{"ALT.TEST", true, 0}, Case{"alt.test", true, 1},
                        Case{"Alt.tEst", true, 0}, Case{"ALT.TEST2", true, 2},
                        Case{"B.X", true, 3}, Case{"a", false, 0}, Case{"alt.tesu", false, 3},
                        Case{"c", false, 4}}) {
    SCOPED_TRACE(c.name);
    std::int32_t index = -1;
    EXPECT_EQ(view.File().FindByName(c.name, index), c.found);
    EXPECT_EQ(index, c.index);
  }
}

TEST_F(GroupFileTest, RecordsPointingOutsideTheNameFileReadAsEmpty) {
  WriteRaw({{"a.one", kCurrent, 0, 1, 3}, {"b.two", kCurrent, 0, 2, 0}});
  // The second record's name offset now lies far beyond GROUPS.DAT.
  std::vector<std::uint8_t> index = Bytes("GROUPS.IDX");
  // Only the offset changes. The layout bit stays set, so the record still counts as current and
  // is not taken for an older one.
  PutLE32(index.data() + 16, 0x00FFFF00u | (kCurrent << 24));
  WriteWholeFile(dir.File("GROUPS.IDX"), index);

  GroupFileView view(docMgr);
  GroupRec rec;
  std::string name;
  EXPECT_TRUE(view.File().GetName(0, rec, name));
  EXPECT_EQ(name, "a.one");
  EXPECT_FALSE(view.File().GetName(1, rec, name));
  // The name was a.one from the call before; the failed read clears it, so no stale name is left
  // to the caller.
  EXPECT_EQ(name, "");
  EXPECT_EQ(view.File().GetCabinetItem(1).name, "");
  // b.two would match too, but its name can't be read, so it is not found.
  EXPECT_EQ(Members(view.File().FindGroups("o")), (std::vector<std::int32_t>{0}));
  // A merge leaves the damaged record out.
  Merge({"c.three"});
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"a.one", "c.three"}));
}

TEST_F(GroupFileTest, OlderLayoutRecordsAreUpgradedWhenOpened) {
  ParamTable::SetString(kParamGroupsLastUpdate, "1.January.2001 00:00:00 hrs");
  const std::uint32_t listDate = 978307200;  // that date in seconds
  // In the older layout word4 is a date and word12 packs a marked bit, 0x8000, above a 15-bit
  // unread count. Thus 0x8005 becomes marked with 5 unread, while 0xFFFF means no count and
  // becomes 0 without the mark.
  WriteRaw({{"a", 0x80, listDate, 1, 0x8005},
            {"b", 0x00, listDate - 1, 2, 0xFFFF},
            {"c", 0x00, listDate + 50, 3, 0x0007}});
  { GroupFileView view(docMgr); }
  const std::uint32_t all = kCurrent | kSubscribedBit | kNewBit | kMarkedBit;
  // A group is new when its date is at or after the list date: a is equal to it, b one second
  // earlier, c later. The dates are then cleared, since the same word now holds the high water
  // number.
  EXPECT_EQ(Stored(), (std::vector<StoredGroup>{{"a", all, 0, 1, 5},
                                                {"b", kCurrent, 0, 2, 0},
                                                {"c", kCurrent | kNewBit, 0, 3, 7}}));
  // Records of the current layout are left alone.
  std::vector<std::uint8_t> upgraded = Bytes("GROUPS.IDX");
  { GroupFileView view(docMgr); }
  EXPECT_EQ(Bytes("GROUPS.IDX"), upgraded);
}

// Record 0 damaged (its layout bit lost) in a file of the current layout:
// opening must not "upgrade" the sound records and lose their numbers.
TEST_F(GroupFileTest, ADamagedFirstRecordDoesNotUpgradeACurrentFile) {
  WriteRaw({{"a", 0x80, 40, 1, 3}, {"b", kCurrent, 77, 2, 0x8005}, {"c", kCurrent | kNewBit, 9, 3, 0}});
  const std::vector<std::uint8_t> before = Bytes("GROUPS.IDX");
  {
    GroupFileView view(docMgr);
    EXPECT_EQ(view.File().GetHighWater(1), 77);
    // An upgrade would have split this into a mark and 5 unread; here it is the plain count 32773.
    // The high water number 77 would have been cleared as a date.
    EXPECT_EQ(view.File().GetCabinetItem(1).unread, 0x8005);
  }
  EXPECT_EQ(Bytes("GROUPS.IDX"), before);
}

// Pins down how walks write back: a block goes to disk once all its records have been visited, and
// a stop drops the changes made in the current block.
TEST_F(GroupFileTest, AWalkStoppedInTheSecondBlockWroteBackOnlyTheFirst) {
  std::vector<std::string> names;
  // Five digits throughout keep name order the same as number order, so group i has index i.
  for (int i = 0; i < 4000; ++i) names.push_back("g." + std::to_string(10000 + i));
  Merge(names);
  GroupFileView view(docMgr);
  std::vector<std::int32_t> seen;
  view.File().ForEach(
      [&seen](GroupRec& rec, std::int32_t i) {
        seen.push_back(i);
        rec.unread = 7;
        // The walk ends at index 3750, the first record of the second block. The callback has set
        // 7 there as well, but only in memory.
        return i != GroupFile::kBlockRecords;
      },
      true);
  EXPECT_EQ(seen.size(), 3751u);
  std::vector<StoredGroup> stored = Stored();
  EXPECT_EQ(stored[3749].unread, 7);
  EXPECT_EQ(stored[3750].unread, 0);
  EXPECT_EQ(stored[3999].unread, 0);
}

// A small set is visited member by member, a larger one by a walk over the whole file. A callback
// that must touch only members therefore has to test the index itself.
TEST_F(GroupFileTest, ASetOfElevenOrMoreVisitsEveryRecord) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("g." + std::to_string(10 + i));
  Merge(names);
  GroupFileView view(docMgr);
  auto visited = [&view](const SetN& set) {
    std::vector<std::int32_t> out;
    view.File().ForEachInSet(
        [&out](GroupRec&, std::int32_t i) {
          out.push_back(i);
          return true;
        },
        &set);
    return out;
  };
  // Index 25 is past the last group and is skipped.
  EXPECT_EQ(visited(SetOf({3, 7, 19, 25})), (std::vector<std::int32_t>{3, 7, 19}));
  EXPECT_EQ(visited(SetOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})).size(), 20u);
}

// ---- single records

TEST_F(GroupFileTest, UnreadCountsAreCappedAndOnlyChangesAreTold) {
  Merge({"a", "b", "c"});
  GroupFileView view(docMgr);
  RecordingView watcher(docMgr, DocId::ForGroupFile());
  GroupFile& file = view.File();
  // The count is stored in 16 bits, so 70000 is capped to 65535. The next call then changes
  // nothing, and index 7 has no record, which is why one notice remains.
  file.SetUnreadCount(1, 70000);
  file.SetUnreadCount(1, 65535);
  file.SetUnreadCount(7, 3);
  EXPECT_EQ(Stored()[1].unread, 65535);
  ASSERT_EQ(watcher.notices.size(), 1u);
  EXPECT_EQ(watcher.notices[0].hint, HINT_ITEM_CHANGED);
  EXPECT_EQ(watcher.notices[0].arg, 1);

  std::int32_t found = -1;
  EXPECT_TRUE(file.NextGroupWithUnread(0, found));
  EXPECT_EQ(found, 1);
  EXPECT_FALSE(file.NextGroupWithUnread(2, found));
  file.SetUnreadCount(1, 0);
  EXPECT_FALSE(file.NextGroupWithUnread(0, found));

  file.SetHasMarked(2, true);
  file.SetHasMarked(2, true);
  file.SetHighWater(2, 1234);
  // The new high water number is stored, but it sends no notice: the three hints below come from
  // the two count changes and the first setting of the mark.
  EXPECT_EQ(Stored()[2], (StoredGroup{"c", kCurrent | kMarkedBit, 1234, 3, 0}));
  EXPECT_EQ(file.GetHighWater(2), 1234);
  EXPECT_EQ(Hints(watcher), (std::vector<std::int16_t>{HINT_ITEM_CHANGED, HINT_ITEM_CHANGED,
                                                       HINT_ITEM_CHANGED}));
}

TEST_F(GroupFileTest, SubscribingTellsOnlyTheGroupsThatChange) {
  Merge({"a", "b"});
  GroupFileView view(docMgr);
  view.File().Subscribe(SetOf({0}), true);
  // Opened after the first Subscribe, so the single notice can only be about group 1.
  RecordingView watcher(docMgr, DocId::ForGroupFile());
  view.File().Subscribe(SetOf({0, 1}), true);
  ASSERT_EQ(watcher.notices.size(), 1u);
  EXPECT_EQ(watcher.notices[0].arg, 1);
  EXPECT_EQ(Members(view.GetSubscribed()), (std::vector<std::int32_t>{0, 1}));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(GroupFileTest, UnsubscribingAsksOnceAboutGroupsWithArticles) {
  struct Case {
    int answer;
    bool unsubscribed;
    bool articlesKept;
  };
  // Yes keeps the articles, No deletes them, and Cancel leaves the subscription as it was too.
  for (const Case& c : {Case{IDYES, true, true}, Case{IDNO, true, false},
                        Case{IDCANCEL, false, true}}) {
    SCOPED_TRACE(c.answer);
    // Each pass starts without files, so the merge gives out ids 1 to 3 again, and the article
    // files named after them match.
    for (const char* name : {"GROUPS.DAT", "GROUPS.IDX", "00000001.IDX", "00000001.DAT",
                             "00000003.IDX", "00000003.DAT"}) {
      ::unlink(dir.File(name).c_str());
    }
    Merge({"a", "b", "c"});
    MakeArticleDb(1, 3);
    MakeArticleDb(3, 2);  // c has articles but is not subscribed
    GroupFileView view(docMgr);
    GroupFile& file = view.File();
    file.Subscribe(SetOf({0}), true);
    file.SetUnreadCount(0, 3);
    file.SetHighWater(0, 99);
    file.SetHasMarked(0, true);
    RecordingView watcher(docMgr, DocId::ForGroupFile());
    // A new host for each pass, so the count of boxes starts at zero again.
    ScriptedMessageBoxHost answers;
    answers.Answer({c.answer});

    // b and c are not subscribed. They add no notice, and c keeps its articles even when the
    // answer is No.
    file.Subscribe(SetOf({0, 1, 2}), false);
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].text,
              "Keep the articles and properties for the groups you are unsubscribing?");
    EXPECT_EQ(answers.Boxes()[0].caption, "Marivel");
    EXPECT_EQ(answers.Boxes()[0].flags & (MB_TYPEMASK | MB_ICONMASK),
              MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(file.IsSubscribed(0), !c.unsubscribed);
    EXPECT_EQ(HasArticleDb(1), c.articlesKept);
    EXPECT_TRUE(HasArticleDb(3));
    if (c.answer == IDNO) {
      // With the articles gone, the numbers that described them go as well: high water, mark and
      // unread count are all reset.
      EXPECT_EQ(Stored()[0], (StoredGroup{"a", kCurrent, 0, 1, 0}));
      std::int32_t found;
      EXPECT_FALSE(file.NextGroupWithUnread(0, found));
    } else if (c.answer == IDYES) {
      // When the articles are kept, only the subscribed bit is cleared.
      EXPECT_EQ(Stored()[0], (StoredGroup{"a", kCurrent | kMarkedBit, 99, 1, 3}));
    }
    EXPECT_EQ(watcher.notices.size(), c.unsubscribed ? 1u : 0u);
  }
}

// ---- deleting groups

TEST_F(GroupFileTest, DeletingTheFirstOfThreeRenumbersTheOthers) {
  Merge({"a.first", "b.second", "c.third"});
  MakeArticleDb(1, 4);
  GroupFileView view(docMgr);
  RecordingView watcher(docMgr, DocId::ForGroupFile());
  boxes.Answer({IDYES});
  // Index 9 has no group and is dropped before the question is put, so the text names one group
  // instead of counting two.
  EXPECT_TRUE(view.File().DeleteGroups(SetOf({0, 9})));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text,
            "WARNING!\r\n\r\nThis operation will permanently delete group \"a.first\" and all of "
            "its articles.\r\n\r\nAre you sure?");
  // The ids 2 and 3 stay with their groups although the indexes move down. The new bit is clear
  // because a first merge into an empty database sets it on no group.
  EXPECT_EQ(Stored(), (std::vector<StoredGroup>{{"b.second", kCurrent, 0, 2, 0},
                                                {"c.third", kCurrent, 0, 3, 0}}));
  ASSERT_EQ(watcher.notices.size(), 1u);
  // Old index to new index: a.first is gone, the others move down by one.
  EXPECT_EQ(watcher.notices[0].changes, (std::vector<std::int32_t>{-1, 0, 1}));
  EXPECT_FALSE(HasArticleDb(1));
  EXPECT_EQ(view.File().GetCount(), 2);
  // The article list emptied was that of the deleted group, with no row.
  ASSERT_FALSE(createdLists.empty());
  EXPECT_EQ(createdLists.back().name1, 1);
  EXPECT_EQ(createdLists.back().arg1, kNoGroupIndex);
}

TEST_F(GroupFileTest, DeletingSeveralAsksWithTheirNumberAndARefusalKeepsThem) {
  Merge({"a", "b", "c"});
  GroupFileView view(docMgr);
  const std::vector<std::uint8_t> index = Bytes("GROUPS.IDX");
  boxes.Answer({IDNO});
  EXPECT_FALSE(view.File().DeleteGroups(SetOf({0, 2})));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text,
            "WARNING!\r\n\r\nThis operation will permanently delete the 2 selected groups and "
            "all of their articles.\r\n\r\nAre you sure?");
  EXPECT_EQ(Bytes("GROUPS.IDX"), index);
  // With no existing group in the set the call returns false without asking, so the number of
  // boxes stays at one.
  EXPECT_FALSE(view.File().DeleteGroups(SetOf({5})));
  EXPECT_EQ(boxes.Boxes().size(), 1u);

  ParamTable::SetInt(kParamConfirmDeleteGroup, 0);
  EXPECT_TRUE(view.File().DeleteGroups(SetOf({0, 2})));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(GroupFileTest, AFailedDeletionKeepsTheFilesAndTheArticles) {
  std::vector<std::string> names;
  // 400 names of about 30 bytes make a name file of some 12 KB and an index of 6400 bytes, both
  // well over the 4096 bytes the fault plan lets through.
  for (int i = 0; i < 400; ++i) names.push_back("a.long.name.of.some.group." + std::to_string(i));
  Merge(names);
  MakeArticleDb(1, 3);
  const std::vector<std::uint8_t> dat = Bytes("GROUPS.DAT"), idx = Bytes("GROUPS.IDX");
  ParamTable::SetInt(kParamConfirmDeleteGroup, 0);
  durable::IoFaultPlan plan;
  plan.DiskFullAfter(4096);
  // This start value makes the check on the message fail if nothing is thrown.
  std::string error = "no error";
  try {
    // The faults last only for this block, so the files can be read normally afterwards.
    durable::IoFaultScope scope(plan);
    GroupFileView view(docMgr);
    view.File().DeleteGroups(SetOf({0}));
  } catch (const XError& e) {
    error = e.what();
  }
  EXPECT_EQ(error.rfind("Unable to write database file ", 0), 0u) << error;
  EXPECT_EQ(Bytes("GROUPS.DAT"), dat);
  EXPECT_EQ(Bytes("GROUPS.IDX"), idx);
  // The article lists may be emptied only after the new group files are in place; the other order
  // would lose articles of a group that is still there.
  EXPECT_TRUE(HasArticleDb(1));
}

TEST_F(GroupFileTest, DeletingADamagedRecordNeverEmptiesAnotherGroupsArticles) {
  ParamTable::SetInt(kParamConfirmDeleteGroup, 0);
  Merge({"a", "b", "c"});
  const std::int32_t idOfA = Stored().at(0).id;
  std::vector<std::uint8_t> index = Bytes("GROUPS.IDX");
  ASSERT_EQ(index.size(), 48u);
  // The id starts at byte 8 of the 16-byte record, low byte first. Writing that one byte is enough
  // because the ids here are small.
  index[16 + 8] = static_cast<std::uint8_t>(idOfA);  // b: a's id
  index[32 + 8] = 0;                                  // c: id 0
  WriteWholeFile(dir.File("GROUPS.IDX"), index);
  MakeArticleDb(idOfA, 2);
  MakeArticleDb(0, 2);
  {
    GroupFileView view(docMgr);
    ASSERT_TRUE(view.File().DeleteGroups(SetOf({1, 2})));
  }
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"a"}));
  // Before articles are emptied the id has to be checked: b carries the id of a, which stays, and
  // id 0 belongs to no group.
  EXPECT_TRUE(HasArticleDb(idOfA));
  EXPECT_TRUE(HasArticleDb(0));
}

// ---- searching and the work on many groups

TEST_F(GroupFileTest, FindingGroupsIgnoresCaseAndReusesTheLastAnswer) {
  Merge({"a.x", "b.X", "c"});
  GroupFileView view(docMgr);
  EXPECT_EQ(Members(view.File().FindGroups("x")), (std::vector<std::int32_t>{0, 1}));
  // The same text again is answered without reading the files.
  std::vector<std::uint8_t> names = Bytes("GROUPS.DAT");
  // Byte 2 is the x of a.x, so on disk the name becomes a.y.
  names[2] = 'y';
  WriteWholeFile(dir.File("GROUPS.DAT"), names);
  EXPECT_EQ(Members(view.File().FindGroups("x")), (std::vector<std::int32_t>{0, 1}));
  // Another text reads them again.
  EXPECT_EQ(Members(view.File().FindGroups("Y")), (std::vector<std::int32_t>{0}));
  // Only one answer is kept, and the search for Y has replaced it. The files are read again, and
  // group 0 no longer matches.
  EXPECT_EQ(Members(view.File().FindGroups("x")), (std::vector<std::int32_t>{1}));
  // A merge forgets the last answer.
  Merge({"d.x"});
  EXPECT_EQ(Members(view.File().FindGroups("x")), (std::vector<std::int32_t>{1, 3}));
  // An empty text finds nothing, although it is contained in every name.
  EXPECT_TRUE(view.File().FindGroups("").IsEmpty());
}

TEST_F(GroupFileTest, MarkingAllReadVisitsOnlyGroupsWithUnreadArticles) {
  Merge({"a", "b", "c", "d"});
  GroupFileView view(docMgr);
  view.File().SetUnreadCount(1, 4);
  view.File().SetUnreadCount(3, 1);
  createdLists.clear();
  // A null set means all groups, and true limits the work to those with unread articles: indexes 1
  // and 3, with ids 2 and 4.
  view.File().MarkAllRead(nullptr, true);
  ASSERT_EQ(createdLists.size(), 2u);
  EXPECT_TRUE(createdLists[0].IsSame(DocId::ForGroup(0, 2, 1)));
  EXPECT_EQ(createdLists[0].arg1, 1);
  EXPECT_TRUE(createdLists[1].IsSame(DocId::ForGroup(0, 4, 3)));

  createdLists.clear();
  SetN some = SetOf({0, 1});
  view.File().MarkAllRead(&some, false);
  // Without the limit each group of the set is opened, including group 0, which has no unread
  // articles.
  EXPECT_EQ(createdLists.size(), 2u);
}

TEST_F(GroupFileTest, MarkedRetrievalGoesToTheGroupsWithMarkedArticles) {
  Merge({"a", "b", "c"});
  GroupFileView view(docMgr);
  view.File().SetHasMarked(2, true);
  createdLists.clear();
  view.RetrieveMarked();
  ASSERT_EQ(createdLists.size(), 1u);
  EXPECT_TRUE(createdLists[0].IsSame(DocId::ForGroup(0, 3, 2)));
}

// ---- lookups by name while the database changes

TEST_F(GroupFileTest, LookupsFollowEveryChangeOfTheOpenDatabase) {
  Merge({"b", "d"});
  GroupFileView view(docMgr);
  std::int32_t index = -1;
  ASSERT_TRUE(view.File().FindByName("d", index));
  EXPECT_EQ(index, 1);
  // The names are held in memory once read: a damaged name file on the
  // disk does not change the answer of the open database.
  const std::vector<std::uint8_t> names = Bytes("GROUPS.DAT");
  std::vector<std::uint8_t> damaged = names;
  // Byte 3 is the d, after b and its two-byte line end.
  damaged[3] = 'x';
  WriteWholeFile(dir.File("GROUPS.DAT"), damaged);
  EXPECT_TRUE(view.File().FindByName("d", index));
  // The merge further down takes its names from the file, so the sound bytes must be back before
  // it.
  WriteWholeFile(dir.File("GROUPS.DAT"), names);
  view.File().SetUnreadCount(1, 5);
  view.File().Subscribe(SetOf({0}), true);
  EXPECT_TRUE(view.File().FindByName("D", index));
  EXPECT_EQ(index, 1);

  Merge({"a", "c"});  // the list gives a and c; b and d stay
  EXPECT_TRUE(view.File().FindByName("d", index));
  // The order is now a, b, c, d. An index found before the merge is out of date, here 1 for d, and
  // has to be looked up again.
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(view.File().FindByName("c", index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(view.File().FindByName("bb", index));
  EXPECT_EQ(index, 2);

  ParamTable::SetInt(kParamConfirmDeleteGroup, 0);
  ASSERT_TRUE(view.File().DeleteGroups(SetOf({0, 2})));
  EXPECT_FALSE(view.File().FindByName("c", index));
  // Only b and d are left, so the missing c would go between them, at 1.
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(view.File().FindByName("d", index));
  EXPECT_EQ(index, 1);
}

// ---- properties

namespace {

// The properties dialog as a script: it records what it was given, applies
// the edit and answers with OK or Cancel.
class ScriptedPropsDialog : public GroupPropsHost {
 public:
  bool RunGroupPropsDlg(GroupProps& record) override {
    // Copied before the edit runs, so shown holds what the caller handed over, not what the script
    // made of it.
    shown.push_back(record);
    if (edit) edit(record);
    return ok;
  }
  std::vector<GroupProps> shown;
  std::function<void(GroupProps&)> edit;
  bool ok = true;
};

// Counts pushes and pops apart, so a wait cursor that is never taken back shows up as a
// difference.
class CountingCursor : public CursorHost {
 public:
  void PushWaitCursor() override { ++pushes; }
  void PopCursor() override { ++pops; }
  int pushes = 0, pops = 0;
};

class GroupPropsEditTest : public GroupFileTest {
 protected:
  void SetUp() override {
    GroupFileTest::SetUp();
    // The defaults are shared by the whole process, so they are reset here and again in TearDown
    // to keep tests apart.
    DefGroupProps::ResetForTesting();
    DefGroupProps::SetSignatureName("default.sig");
    Merge({"a", "b", "c"});
    InstallGroupPropsHost(&dialog);
    InstallCursorHost(&cursor);
  }
  void TearDown() override {
    // The hosts are members of this fixture and must be out before it is destroyed.
    InstallGroupPropsHost(nullptr);
    InstallCursorHost(nullptr);
    DefGroupProps::ResetForTesting();
    GroupFileTest::TearDown();
  }

  // The group's stored properties, unfilled.
  GroupProps StoredProps(std::int32_t group) {
    GroupFileView view(docMgr);
    ArticleListView list(view.File().GetArticleListDocId(group), true);
    // With false the sections that follow the defaults are not filled in, so a test sees what the
    // group itself holds.
    return list.List()->GetGroupProps(false);
  }
  void StoreOwnSignature(std::int32_t group, const char* signature) {
    GroupFileView view(docMgr);
    ArticleListView list(view.File().GetArticleListDocId(group), true);
    GroupProps props = list.List()->GetGroupProps(false);
    // The selector makes the group's own signature count; left at kSelDefault, the section would
    // follow the defaults.
    props.selPosting = kSelOwn;
    GroupProps::SetText(props.signature, signature);
    list.List()->SetGroupProps(props);
  }

  ScriptedPropsDialog dialog;
  CountingCursor cursor;
};

}  // namespace

TEST_F(GroupPropsEditTest, PropertiesByNameAreTheGroupsOwnOrTheDefaults) {
  StoreOwnSignature(1, "b.sig");
  GroupFileView view(docMgr);
  view.File().SetHighWater(1, 4711);
  const GroupProps b = view.GetGroupPropsByName("B");
  EXPECT_EQ(b.GetSignatureName(), "b.sig");
  // The high water number was set in the group file, and the lookup puts it into the properties it
  // returns.
  EXPECT_EQ(b.highWater, 4711);
  // A group that follows the defaults holds their values, as the writer of
  // outgoing text reads them.
  const GroupProps a = view.GetGroupPropsByName("a");
  EXPECT_EQ(GroupProps::Text(a.signature), "default.sig");
  const GroupProps unknown = view.GetGroupPropsByName("no.such.group");
  EXPECT_EQ(unknown.Stored(), DefGroupProps::Get().Stored());
}

TEST_F(GroupPropsEditTest, OneGroupIsEditedWithTheDefaultsFilledInAndStoredOnOk) {
  GroupFileView view(docMgr);
  view.File().SetHighWater(2, 99);
  dialog.ok = false;
  dialog.edit = [](GroupProps& p) { p.selRetrieve = kSelOwn, p.sampleSize = 5; };
  // Index 7 has no group, so this counts as an edit of one group: the dialog gets real values and
  // kSelDefault, not the no-change marks used for several.
  view.File().EditProperties(SetOf({2, 7}));
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(GroupProps::Text(dialog.shown[0].signature), "default.sig");
  EXPECT_EQ(dialog.shown[0].selPosting, kSelDefault);
  EXPECT_EQ(dialog.shown[0].highWater, 99);
  EXPECT_EQ(StoredProps(2).sampleSize, 50);  // Cancel stores nothing

  dialog.ok = true;
  view.File().EditProperties(SetOf({2}));
  EXPECT_EQ(StoredProps(2).selRetrieve, kSelOwn);
  EXPECT_EQ(StoredProps(2).sampleSize, 5);
  EXPECT_EQ(view.File().GetHighWater(2), 99);
  EXPECT_EQ(StoredProps(1).sampleSize, 50);
  // Neither edit of a single group shows the wait cursor.
  EXPECT_EQ(cursor.pushes, 0);

  view.File().EditProperties(SetOf({9}));  // no such group: no dialog
  EXPECT_EQ(dialog.shown.size(), 2u);
}

TEST_F(GroupPropsEditTest, SeveralGroupsTakeOnlyTheChangedSectionsUnderTheWaitCursor) {
  StoreOwnSignature(0, "a.sig");
  GroupFileView view(docMgr);
  dialog.ok = false;
  view.File().EditProperties(SetOf({0, 1}));
  ASSERT_EQ(dialog.shown.size(), 1u);
  // This refers into dialog.shown, which grows with the next dialog and may move its elements, so
  // it is used only before that.
  const GroupProps& start = dialog.shown[0];
  for (std::uint16_t sel : {start.selMarkRead, start.selPurge, start.selText18, start.selRetrieve,
                            start.selPosting, start.selAttach}) {
    // Groups may differ, so the dialog starts with each section marked as unchanged, and a section
    // still marked so on OK is left alone in every group.
    EXPECT_EQ(sel, kSelNoChange);
  }
  for (std::uint16_t sel : start.fieldSel) EXPECT_EQ(sel, kSelNoChange);
  EXPECT_EQ(cursor.pushes, 0);

  dialog.ok = true;
  dialog.edit = [](GroupProps& p) { p.selRetrieve = kSelOwn, p.sampleSize = 8; };
  view.File().EditProperties(SetOf({0, 1}));
  // One push and one pop cover the whole set, not each group; the cancelled dialog before had
  // none.
  EXPECT_EQ(cursor.pushes, 1);
  EXPECT_EQ(cursor.pops, 1);
  for (std::int32_t g : {0, 1}) {
    EXPECT_EQ(StoredProps(g).selRetrieve, kSelOwn) << g;
    EXPECT_EQ(StoredProps(g).sampleSize, 8) << g;
  }
  // The Posting section was left alone: each group keeps what it had.
  EXPECT_EQ(StoredProps(0).GetSignatureName(), "a.sig");
  EXPECT_EQ(StoredProps(1).selPosting, kSelDefault);
  EXPECT_EQ(StoredProps(2).sampleSize, 50);
}
