/*
 * Checks how positions in a list are carried over when the list changes. A ChangeList maps old
 * indexes to new ones, with -1 for a removed item. A ListSet holds indexes into a document's list
 * and renumbers both its members and its place in the walk when the document sends
 * HINT_LIST_CHANGED. The ListSet tests send such changes through a small document opened by a
 * DocMgr, and one more test covers BigArray's allocation.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "database/store/BigArray.h"
#include "database/docview/ChangeList.h"
#include "database/docview/DocMgr.h"
#include "database/docview/Document.h"
#include "database/docview/ListSet.h"

namespace {

std::vector<std::int32_t> Entries(const ChangeList& list) {
  std::vector<std::int32_t> out;
  for (std::uint32_t i = 0; i < list.OldCount(); ++i) out.push_back(list.Map(static_cast<std::int32_t>(i)));
  return out;
}

std::vector<std::int32_t> Members(const SetN& set) {
  std::vector<std::int32_t> out;
  SetNIterator it(set);
  for (std::int32_t m = it.Next(); m >= 0; m = it.Next()) out.push_back(m);
  return out;
}

SetN SetOf(std::initializer_list<std::uint32_t> members) {
  SetN set;
  for (std::uint32_t m : members) set.Add(m);
  return set;
}

}  // namespace

TEST(ChangeListTest, InsertionAndRemovalForms) {
  EXPECT_EQ(Entries(ChangeList(3)), (std::vector<std::int32_t>{-1, -1, -1}));
  // Old count, place and number inserted: with two items put in at 1, item 0 stays and items 1 to
  // 3 move up by 2.
  EXPECT_EQ(Entries(ChangeList(4, 1, 2)), (std::vector<std::int32_t>{0, 3, 4, 5}));
  EXPECT_EQ(Entries(ChangeList(4, 4, 2)), (std::vector<std::int32_t>{0, 1, 2, 3}));  // append
  // The fourth argument 0 makes it a removal: items 1 and 2 map to -1, and 3 and 4 move down to 1
  // and 2.
  EXPECT_EQ(Entries(ChangeList(5, 1, 2, 0)), (std::vector<std::int32_t>{0, -1, -1, 1, 2}));
  EXPECT_EQ(ChangeList(0).OldCount(), 0u);
}

TEST(ChangeListTest, MapNeverReadsOutsideTheList) {
  ChangeList list(5, 0, 1);
  EXPECT_EQ(list.Map(-1), -1);
  EXPECT_EQ(list.Map(5), -1);
  // One item is inserted in front, so the last old item, 4, maps to 5. That is a valid new index
  // even though it lies outside the old list.
  EXPECT_EQ(list.Map(4), 5);
  list.Set(7, 3);  // outside: ignored
  list.Set(2, -1);
  EXPECT_EQ(list.Map(2), -1);
}

TEST(ChangeListTest, MapClampedStaysNearARemovedItem) {
  ChangeList removed(5, 3, 2, 0);  // items 3 and 4 go, 3 remain
  // The second argument is the new count. Item 4 is gone and nothing after it remains, so the
  // result is the last new index, 3 - 1 = 2.
  EXPECT_EQ(removed.MapClamped(4, 3), 2);
  EXPECT_EQ(removed.MapClamped(1, 3), 1);
  EXPECT_EQ(removed.MapClamped(4, 0), 0);  // an empty new list
  EXPECT_EQ(removed.MapClamped(-5, 3), 0);
  EXPECT_EQ(removed.MapClamped(9, 3), 2);  // beyond the old list
  ChangeList middle(6, 1, 2, 0);
  EXPECT_EQ(middle.MapClamped(2, 4), 1);   // 2 - one removed below it
}

TEST(ChangeListTest, MapSetDropsRemovedMembers) {
  ChangeList list(6, 1, 2, 0);
  // Items 1 and 2 are removed, so 3 becomes 1 and 5 becomes 3. Member 40 in the next check lies
  // outside the list and is dropped like a removed one.
  EXPECT_EQ(Members(list.MapSet(SetOf({0, 1, 2, 3, 5}))), (std::vector<std::int32_t>{0, 1, 3}));
  EXPECT_TRUE(list.MapSet(SetOf({1, 2, 40})).IsEmpty());
}

TEST(BigArrayTest, EmptyArrayAllocatesNothingAndFailureNamesSizeAndCount) {
  BigArray<std::int32_t> empty(0);
  EXPECT_EQ(empty.Data(), nullptr);
  BigArray<std::int32_t> small(3);
  EXPECT_EQ(small[2], 0);
  using Huge = std::array<char, 1 << 20>;
  // 2^20 bytes times 4294967295 elements is about 4 PB, which is expected to fail; the message
  // must give the element size and the count.
  try {
    BigArray<Huge> huge(0xFFFFFFFFu);
    FAIL() << "allocated 4 PB";
  } catch (const std::bad_alloc& e) {
    EXPECT_STREQ(e.what(), "BigArray alloc failed size=1048576 count=4294967295");
  }
}

namespace {

class ListDoc : public Document {
 public:
  // The hint argument only refers to the list, which is enough because the views are told before
  // this returns; callers can pass a temporary.
  void Changed(const ChangeList& list) { NotifyViews(HINT_LIST_CHANGED, 0, ToHintArg(list)); }
};

class ListDocEntry : public DocIndexEntry {
 public:
  ListDocEntry() : DocIndexEntry(DOC_OUTBOX) {}
  // The manager takes over the new document and deletes it when its last view has gone.
  Document* Create(DocMgr&, const DocId&) override { return new ListDoc; }
};

class ListSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mgr.Register(std::make_unique<ListDocEntry>());
    // ListSet's constructor gets no manager, so the fixture's has to be set globally first.
    // TearDown clears it again, as mgr dies with the fixture.
    SetDocMgr(&mgr);
  }
  void TearDown() override { SetDocMgr(nullptr); }

  // Collects what is left from the current position on, without a rewind, and so moves the set to
  // its end.
  std::vector<std::int32_t> Rest(ListSet& set) {
    std::vector<std::int32_t> out;
    for (std::int32_t m = set.Next(); m >= 0; m = set.Next()) out.push_back(m);
    return out;
  }
  ListDoc& Doc(ListSet& set) { return *static_cast<ListDoc*>(set.GetDocument()); }

  DocMgr mgr;
};

}  // namespace

TEST_F(ListSetTest, NextWalksMembersAndRewindStartsAgain) {
  ListSet set(DocId::ForOutBox(), SetOf({2, 5, 9}));
  EXPECT_EQ(set.Next(), 2);
  // The position is one past the member last returned, and it stays there when the walk ends:
  // after 9 it is 10.
  EXPECT_EQ(set.Position(), 3);
  EXPECT_EQ(Rest(set), (std::vector<std::int32_t>{5, 9}));
  EXPECT_EQ(set.Next(), -1);
  EXPECT_EQ(set.Position(), 10);
  set.Rewind();
  EXPECT_EQ(set.Next(), 2);
}

TEST_F(ListSetTest, FollowsRenumberingAndIgnoresOtherHints) {
  ListSet set(DocId::ForOutBox(), SetOf({1, 4}));
  EXPECT_EQ(set.Next(), 1);
  Doc(set).NotifyViews(HINT_REPAINT, 0, 0);
  // Members 1 and 4 become 4 and 7 and position 2 becomes 5, so the member already returned, now
  // 4, does not come again.
  Doc(set).Changed(ChangeList(6, 0, 3));  // three inserted in front
  EXPECT_EQ(Members(set), (std::vector<std::int32_t>{4, 7}));
  EXPECT_EQ(set.Position(), 5);
  EXPECT_EQ(Rest(set), (std::vector<std::int32_t>{7}));
}

TEST_F(ListSetTest, PositionAtTheOldCountStaysAfterAnInsertionBeforeIt) {
  ListSet set(DocId::ForOutBox(), SetOf({0, 2}));
  EXPECT_EQ(Rest(set), (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(set.Position(), 3);
  // Members 0 and 2 become 1 and 3. Position 3 is outside the three old items, so it has no entry
  // to follow and stays where it is.
  Doc(set).Changed(ChangeList(3, 0, 1));
  EXPECT_EQ(set.Position(), 3);
  EXPECT_EQ(Rest(set), (std::vector<std::int32_t>{3}));  // the last member again
}

TEST_F(ListSetTest, AllMembersRemovedLeavesAnEmptySet) {
  ListSet set(DocId::ForOutBox(), SetOf({1, 2}));
  Doc(set).Changed(ChangeList(4, 1, 2, 0));
  EXPECT_TRUE(set.IsEmpty());
  EXPECT_EQ(set.Next(), -1);
}

TEST_F(ListSetTest, RemovingTheItemAtThePositionSkipsNoPendingMember) {
  ListSet set(DocId::ForOutBox(), SetOf({5, 7}));
  EXPECT_EQ(set.Next(), 5);  // position 6
  // Position 6 stands on an item that is removed. Members 5 and 7 become 4 and 5, so a position
  // left at 6 would pass over the pending member.
  ChangeList list(8);
  for (std::int32_t i : {0, 1, 2, 3, 5, 7}) list.Set(i, i < 5 ? i : i == 5 ? 4 : 5);  // 4 and 6 go
  Doc(set).Changed(list);
  EXPECT_EQ(Rest(set), (std::vector<std::int32_t>{5}));  // old 7
}

TEST_F(ListSetTest, AReorderingThatMovesAPendingMemberBelowThePositionStillReturnsIt) {
  ListSet set(DocId::ForOutBox(), SetOf({1, 6}));
  EXPECT_EQ(set.Next(), 1);  // position 2
  ChangeList list(8);
  // Members 1 and 6 change places, and position 2, which held item 2, would map to 5, beyond the
  // pending member at 1. Only the front is checked, which leaves open whether the member already
  // returned comes again.
  for (std::int32_t i = 0; i < 8; ++i) list.Set(i, 7 - i);  // reversed: old 6 becomes 1
  Doc(set).Changed(list);
  std::vector<std::int32_t> rest = Rest(set);
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.front(), 1);
}
