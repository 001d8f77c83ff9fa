/*
 * Checks the cabinets, the row lists laid over the group file, against changes made to that file.
 * The fixture merges groups a to e, and the tests open cabinets by document id through a
 * RecordingView. Calls on File() take group indexes while calls on a cabinet take rows, so most
 * lists here are chosen to make the two differ. The recorded notices carry a table from old rows
 * to new ones, which shows what moved. The last test installs hosts that stand for the header and
 * purge work and reads what reached them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/groups/GroupCabinet.h"
#include "database/groups/GroupHosts.h"
#include "support/GroupDbFixture.h"
#include "foundation/XError.h"
#include "support/ScriptedMessageBoxHost.h"

namespace {

class GroupCabinetTest : public GroupDbTest {
 protected:
  void SetUp() override {
    GroupDbTest::SetUp();
    // Groups are kept in name order, so a to e get the indexes 0 to 4 that the tests use as plain
    // numbers.
    Merge({"a", "b", "c", "d", "e"});
    groups = std::make_unique<GroupFileView>(docMgr);
  }
  void TearDown() override {
    // The view was opened on docMgr, so it is closed before the base class takes its own set-up
    // down.
    groups.reset();
    GroupDbTest::TearDown();
  }

  GroupFile& File() { return groups->File(); }

  // The cast is unchecked: pass only views that were opened on a cabinet id.
  static Cabinet& Of(View& view) { return *static_cast<Cabinet*>(view.GetDocument()); }

  std::vector<std::string> Rows(Cabinet& cabinet) {
    std::vector<std::string> rows;
    for (std::int32_t r = 0; r < cabinet.GetCount(); ++r) rows.push_back(cabinet.GetItem(r).name);
    return rows;
  }

  std::unique_ptr<GroupFileView> groups;
  ScriptedMessageBoxHost boxes;
};

}  // namespace

TEST_F(GroupCabinetTest, TheFactoryMakesTheThreeListsByKind) {
  RecordingView all(docMgr, DocId::ForCabinet(kCabinetAllGroups));
  RecordingView subscribed(docMgr, DocId::ForCabinet(kCabinetSubscribed));
  RecordingView fresh(docMgr, DocId::ForCabinet(kCabinetNewGroups));
  EXPECT_EQ(Of(all).GetDisplayName(), "All Groups");
  EXPECT_EQ(Of(subscribed).GetDisplayName(), "Subscribed Groups");
  EXPECT_EQ(Of(fresh).GetDisplayName(), "New Groups");
  EXPECT_EQ(Rows(Of(all)), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(Of(subscribed).GetCount(), 0);
  // The article list's cabinet of its group is a second all-groups list.
  RecordingView ofList(docMgr, DocId::ForCabinetOf(DocId::ForGroup(0, 1, 0)));
  EXPECT_NE(ofList.GetDocument(), all.GetDocument());
  EXPECT_EQ(Of(ofList).GetCount(), 5);
  // Kind 3 is none of the three constants; it is refused by an exception while the view opens, not
  // shown as an empty list.
  EXPECT_THROW({ RecordingView other(docMgr, DocId::ForCabinet(3)); }, XError);
}

TEST_F(GroupCabinetTest, SubscribingInsertsAndUnsubscribingRemovesOneRow) {
  RecordingView view(docMgr, DocId::ForCabinet(kCabinetSubscribed));
  Cabinet& subscribed = Of(view);
  File().Subscribe(SetOf({1, 3}), true);
  // Each subscribed group sends its own notice: b enters the empty list first, then d.
  ASSERT_EQ(view.notices.size(), 2u);
  // The position in changes is the old row and the value is the new one. Only b had a row before d
  // came, and it stays at 0.
  EXPECT_EQ(view.notices[1].changes, (std::vector<std::int32_t>{0}));  // d after b
  EXPECT_EQ(Rows(subscribed), (std::vector<std::string>{"b", "d"}));

  view.notices.clear();
  File().Subscribe(SetOf({2}), true);
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(view.notices[0].hint, HINT_LIST_CHANGED);
  // Old rows 0 and 1 go to 0 and 2; the number left out, 1, is the row of the inserted c.
  EXPECT_EQ(view.notices[0].changes, (std::vector<std::int32_t>{0, 2}));  // c between them
  view.notices.clear();
  subscribed.Subscribe(SetOf({0}), false);  // row 0 is b
  ASSERT_EQ(view.notices.size(), 1u);
  // A value of -1 means the row is gone: b leaves, c moves from 1 to 0 and d from 2 to 1.
  EXPECT_EQ(view.notices[0].changes, (std::vector<std::int32_t>{-1, 0, 1}));
  EXPECT_EQ(Rows(subscribed), (std::vector<std::string>{"c", "d"}));
}

TEST_F(GroupCabinetTest, ItemChangesReachOnlyTheListsThatShowTheGroup) {
  // Done before the views open, so it leaves no notice in either of them.
  File().Subscribe(SetOf({3}), true);
  RecordingView all(docMgr, DocId::ForCabinet(kCabinetAllGroups));
  RecordingView subscribed(docMgr, DocId::ForCabinet(kCabinetSubscribed));
  File().SetUnreadCount(1, 5);
  EXPECT_TRUE(subscribed.notices.empty());
  ASSERT_EQ(all.notices.size(), 1u);
  EXPECT_EQ(all.notices[0].arg, 1);
  File().SetUnreadCount(3, 2);
  ASSERT_EQ(subscribed.notices.size(), 1u);
  EXPECT_EQ(subscribed.notices[0].hint, HINT_ITEM_CHANGED);
  // The argument is the row in the receiving list: group 3 is row 0 here, being the only
  // subscribed one.
  EXPECT_EQ(subscribed.notices[0].arg, 0);
  EXPECT_EQ(Of(subscribed).GetItem(0).unread, 2);
}

TEST_F(GroupCabinetTest, AfterAMergeTheNewListHoldsExactlyTheNewGroups) {
  Merge({"a", "b", "b2", "c", "d", "e"});
  RecordingView fresh(docMgr, DocId::ForCabinet(kCabinetNewGroups));
  EXPECT_EQ(Rows(Of(fresh)), (std::vector<std::string>{"b2"}));
  // Groups missing from the list are deleted by this mode, b2 among them. Its old row maps to -1,
  // while a0 had no old row and so has no entry in the table.
  Merge({"a0", "e"}, EXTINCT_DELETE_ALL);
  EXPECT_EQ(Rows(Of(fresh)), (std::vector<std::string>{"a0"}));
  ASSERT_FALSE(fresh.notices.empty());
  EXPECT_EQ(fresh.notices.back().changes, (std::vector<std::int32_t>{-1}));
  // A group no longer new loses its row.
  Merge({"0first", "a0"});
  EXPECT_EQ(Rows(Of(fresh)), (std::vector<std::string>{"0first"}));
  EXPECT_EQ(fresh.notices.back().changes, (std::vector<std::int32_t>{-1}));
  Merge(std::vector<std::string>{});
  EXPECT_EQ(Of(fresh).GetCount(), 0);
  EXPECT_EQ(fresh.notices.back().changes, (std::vector<std::int32_t>{-1}));
}

TEST_F(GroupCabinetTest, RowsMapToGroupsInBothDirections) {
  File().Subscribe(SetOf({1, 3, 4}), true);
  RecordingView view(docMgr, DocId::ForCabinet(kCabinetSubscribed));
  auto& subscribed = static_cast<FilterGroupCabinet&>(Of(view));
  EXPECT_EQ(subscribed.RowToGroup(1), 3);
  EXPECT_EQ(subscribed.RowToGroup(3), 0xFFFF);
  std::int32_t row = -1;
  EXPECT_TRUE(subscribed.GroupToRow(4, row));
  EXPECT_EQ(row, 2);
  EXPECT_FALSE(subscribed.GroupToRow(2, row));
  // A failed lookup still sets the row, to the place where the group would go: group 2 falls
  // between group 1 in row 0 and group 3 in row 1.
  EXPECT_EQ(row, 1);
  // Row 7 does not exist and is dropped without an error; the next line does the same for group 0,
  // which has no row.
  EXPECT_EQ(Members(subscribed.RowsToGroups(SetOf({0, 2, 7}))), (std::vector<std::int32_t>{1, 4}));
  EXPECT_EQ(Members(subscribed.GroupsToRows(SetOf({0, 3, 4}))), (std::vector<std::int32_t>{1, 2}));
  // Row 1 is d, with id 4 and group index 3. The document id carries the group index, not the row.
  EXPECT_TRUE(subscribed.GetArticleListDocId(1).IsSame(DocId::ForGroup(0, 4, 3)));
  EXPECT_EQ(subscribed.GetArticleListDocId(1).arg1, 3);
  EXPECT_TRUE(subscribed.GetArticleListDocId(3).IsSame(DocId::ForNoGroup()));
  EXPECT_EQ(subscribed.GetItem(3).unread, 0xFFFF);
  EXPECT_TRUE(subscribed.IsValidRow(2));
  EXPECT_FALSE(subscribed.IsValidRow(3));
}

TEST_F(GroupCabinetTest, TheNextRowWithUnreadSkipsGroupsTheListLacks) {
  File().Subscribe(SetOf({1, 4}), true);
  File().SetUnreadCount(2, 9);  // not subscribed
  File().SetUnreadCount(4, 1);
  RecordingView view(docMgr, DocId::ForCabinet(kCabinetSubscribed));
  std::int32_t row = -1;
  // Group 2 has unread articles but no row, so the search passes on to group 4, which is row 1.
  EXPECT_TRUE(Of(view).NextRowWithUnread(0, row));
  EXPECT_EQ(row, 1);
  EXPECT_FALSE(Of(view).NextRowWithUnread(2, row));
  File().SetUnreadCount(4, 0);
  EXPECT_FALSE(Of(view).NextRowWithUnread(0, row));

  RecordingView all(docMgr, DocId::ForCabinet(kCabinetAllGroups));
  File().SetUnreadCount(4, 1);
  EXPECT_TRUE(Of(all).NextRowWithUnread(0, row));
  EXPECT_EQ(row, 2);
}

TEST_F(GroupCabinetTest, FindingAndDeletingWorkOnTheListsRows) {
  Merge({"x.one", "x.two"});
  File().Subscribe(SetOf({5, 6}), true);  // x.one and x.two
  RecordingView view(docMgr, DocId::ForCabinet(kCabinetSubscribed));
  Cabinet& subscribed = Of(view);
  std::int32_t row = -1;
  EXPECT_TRUE(subscribed.FindNext("TWO", 0, row));
  EXPECT_EQ(row, 1);
  // The search starts at the given row and does not wrap round to x.one in row 0.
  EXPECT_FALSE(subscribed.FindNext("one", 1, row));
  EXPECT_FALSE(subscribed.FindNext("a", 0, row));

  boxes.Answer({IDYES});
  EXPECT_TRUE(subscribed.DeleteGroups(SetOf({0})));
  EXPECT_EQ(Rows(subscribed), (std::vector<std::string>{"x.two"}));
  EXPECT_EQ(view.notices.back().changes, (std::vector<std::int32_t>{-1, 0}));
}

namespace {

// Takes the place of both hosts and keeps the arguments of the last call. The sets are copied, so
// a test can read them after the caller's own are gone.
class RecordingHosts : public HeaderTaskHost, public PurgeHost {
 public:
  void GetNewHeaders(std::uint16_t mode, const SetN& set) override {
    headerMode = mode;
    headerGroups = set;
  }
  void PurgeGroups(GroupFileView&, int mode, const SetN* set, bool compactAfter) override {
    purgeMode = mode;
    purgeGroups = set ? *set : SetN();
    // A null set stands for all groups, which is not the same as an empty set.
    purgeAll = set == nullptr;
    compact = compactAfter;
  }
  void CompactDatabases(GroupFileView&, bool interactive) override {
    compactInteractive = interactive;
  }

  std::uint16_t headerMode = 99;
  SetN headerGroups, purgeGroups;
  int purgeMode = -1;
  bool purgeAll = false, compact = false, compactInteractive = false;
};

}  // namespace

TEST_F(GroupCabinetTest, HeadersAndPurgesGoUpwardWithGroupIndexes) {
  RecordingHosts hosts;
  InstallHeaderTaskHost(&hosts);
  InstallPurgeHost(&hosts);
  File().Subscribe(SetOf({2, 4}), true);
  RecordingView view(docMgr, DocId::ForCabinet(kCabinetSubscribed));
  Of(view).GetNewHeaders(HDR_CATCH_UP, SetOf({1}));
  EXPECT_EQ(hosts.headerMode, HDR_CATCH_UP);
  // Row 1 of the subscribed list is group 4; the cabinet translates before it hands the set on.
  EXPECT_EQ(Members(hosts.headerGroups), (std::vector<std::int32_t>{4}));
  Of(view).Purge(SetOf({0, 1}));
  EXPECT_EQ(hosts.purgeMode, kPurgeGroupSet);
  EXPECT_EQ(Members(hosts.purgeGroups), (std::vector<std::int32_t>{2, 4}));
  EXPECT_TRUE(hosts.compact);
  groups->PurgeAll(false);
  EXPECT_EQ(hosts.purgeMode, kPurgeAllGroups);
  EXPECT_TRUE(hosts.purgeAll);
  EXPECT_FALSE(hosts.compact);
  groups->PurgeSubscribed();
  EXPECT_EQ(Members(hosts.purgeGroups), (std::vector<std::int32_t>{2, 4}));
  groups->Compact(true);
  EXPECT_TRUE(hosts.compactInteractive);
  // The hosts live on this test's stack, so they are taken out before it returns.
  InstallHeaderTaskHost(nullptr);
  InstallPurgeHost(nullptr);
}
