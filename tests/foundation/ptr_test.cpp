/*
 * Checks that Ptr and PtrA delete a shared object once, when the last owner lets go, and that
 * Detach hands it over undeleted. Tracked counts destructor calls, and the fixture compares the
 * live allocation count before and after a test, so a leak shows even where no destructor count is
 * checked. The destructor count is shared by all tests, so SetUp has to clear it before a test
 * makes its first object.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/Memory.h"
#include "foundation/Ptr.h"

namespace {

// Counts its destructions, so that a double or a missing delete shows.
struct Tracked {
  static int destroyed;
  explicit Tracked(int v = 0) : value(v) {}
  ~Tracked() { ++destroyed; }
  int value;
};
int Tracked::destroyed = 0;

class PtrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tracked::destroyed = 0;
    allocationsBefore_ = LiveAllocationCount();
  }
  // Every object and record made in a test is gone at its end.
  void TearDown() override { EXPECT_EQ(LiveAllocationCount(), allocationsBefore_); }

 private:
  std::int32_t allocationsBefore_ = 0;
};

}  // namespace

TEST_F(PtrTest, LastCopyDeletesTheObjectOnce) {
  // The first owner lives on the heap so that it can be destroyed while the copy goes on.
  auto* first = new Ptr<Tracked>(new Tracked(7));
  Ptr<Tracked> copy(*first);
  EXPECT_EQ(copy.UseCount(), 2u);
  EXPECT_EQ(copy.Get(), first->Get());
  delete first;
  EXPECT_EQ(Tracked::destroyed, 0);
  EXPECT_EQ(copy->value, 7);
  EXPECT_EQ((*copy).value, 7);
  EXPECT_EQ(copy.UseCount(), 1u);
  copy.Reset();
  EXPECT_EQ(Tracked::destroyed, 1);
  EXPECT_TRUE(copy.IsNull());
  EXPECT_FALSE(copy);
}

TEST_F(PtrTest, AssignmentDropsTheOldObjectAndShares) {
  Ptr<Tracked> a(new Tracked(1));
  Ptr<Tracked> b(new Tracked(2));
  a = b;
  EXPECT_EQ(Tracked::destroyed, 1);
  EXPECT_EQ(a->value, 2);
  EXPECT_EQ(b.UseCount(), 2u);
  Ptr<Tracked>& same = a;
  a = same;
  a = b;  // already shares it
  EXPECT_EQ(b.UseCount(), 2u);
  EXPECT_EQ(Tracked::destroyed, 1);
  Ptr<Tracked> empty;
  a = empty;
  EXPECT_TRUE(a.IsNull());
  EXPECT_EQ(b.UseCount(), 1u);
}

TEST_F(PtrTest, AssignOnASoleOwnerReusesTheRecord) {
  Ptr<Tracked> p(new Tracked(1));
  // The flag tells whether a sole owner deletes its old object: true destroys object 1 here, while
  // the call with false below leaves object 2 to the caller, who must delete it.
  p.Assign(new Tracked(2), true);
  EXPECT_EQ(Tracked::destroyed, 1);
  EXPECT_EQ(p->value, 2);
  Tracked* kept = p.Get();
  p.Assign(new Tracked(3), false);
  EXPECT_EQ(Tracked::destroyed, 1);
  delete kept;
  EXPECT_EQ(p.UseCount(), 1u);
}

TEST_F(PtrTest, AssignOnASharedPointerLeavesTheOldObjectToTheOthers) {
  Ptr<Tracked> a(new Tracked(1));
  Ptr<Tracked> b(a);
  b.Reset(new Tracked(2));
  EXPECT_EQ(Tracked::destroyed, 0);
  EXPECT_EQ(a->value, 1);
  EXPECT_EQ(b->value, 2);
  EXPECT_EQ(a.UseCount(), 1u);
  EXPECT_EQ(b.UseCount(), 1u);
}

TEST_F(PtrTest, ResettingToTheOwnedObjectChangesNothing) {
  Ptr<Tracked> sole(new Tracked(5));
  // Deleting the old object without first comparing the pointers would leave sole dangling.
  sole.Reset(sole.Get());
  sole.Assign(sole.Get(), true);
  EXPECT_EQ(Tracked::destroyed, 0);
  EXPECT_EQ(sole->value, 5);

  Ptr<Tracked> shared(sole);
  // The count must stay shared; a second, separate count for the same object would lead to a
  // double delete.
  shared.Reset(sole.Get());
  EXPECT_EQ(sole.UseCount(), 2u);
  EXPECT_EQ(Tracked::destroyed, 0);
  sole.Reset();
  shared.Reset();
  EXPECT_EQ(Tracked::destroyed, 1);
}

TEST_F(PtrTest, DetachGivesUpTheObjectWithoutDeletingIt) {
  Ptr<Tracked> a(new Tracked(1));
  Ptr<Tracked> b(a);
  // The other owner still holds the object, so the caller must not delete it; after detaching from
  // a sole owner, as with c below, the caller must.
  Tracked* detached = b.Detach();
  EXPECT_EQ(detached, a.Get());
  EXPECT_TRUE(b.IsNull());
  EXPECT_EQ(a.UseCount(), 1u);

  EXPECT_EQ(Tracked::destroyed, 0);

  Ptr<Tracked> c(new Tracked(3));
  Tracked* own = c.Detach();
  EXPECT_EQ(own->value, 3);
  EXPECT_EQ(c.Detach(), nullptr);
  EXPECT_EQ(Tracked::destroyed, 0);
  delete own;
}

TEST_F(PtrTest, PtrADeletesAnArray) {
  {
    PtrA<Tracked> array(new Tracked[3]);
    array[1].value = 9;
    PtrA<Tracked> copy(array);
    EXPECT_EQ(copy[1].value, 9);
  }
  EXPECT_EQ(Tracked::destroyed, 3);
  PtrA<char> text(new char[4]{'a', 'b', 'c', 0});
  text.Reset(new char[2]{'x', 0});
  EXPECT_STREQ(text.Get(), "x");
}

TEST_F(PtrTest, CountHoldsMoreThanSixteenBitsOfOwners) {
  Ptr<Tracked> p(new Tracked(1));
  {
    // With p itself that makes 70001 owners; a 16-bit count would wrap and show 4465.
    std::vector<Ptr<Tracked>> owners(70000, p);
    EXPECT_EQ(p.UseCount(), 70001u);
  }
  EXPECT_EQ(p.UseCount(), 1u);
  EXPECT_EQ(Tracked::destroyed, 0);
}
