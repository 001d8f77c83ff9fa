/*
 * Checks a growable bit set kept in 32-bit words. Most tests build a set with Of, change it, and
 * read it back through Members, so a break in Add or in the iterator shows up across the whole
 * suite. Word counts are compared beside the members because they are behaviour too: Add grows the
 * storage, Fill and WordBuffer resize it, while Remove and Clear leave its size alone. Copies
 * share their words until one is changed, which the tests observe by comparing Words pointers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "foundation/SetN.h"
#include "foundation/XError.h"

namespace {

// The highest member decides the word count, which several tests rely on: Of({1, 100}) has four
// words, since 100 / 32 is 3.
SetN Of(std::initializer_list<std::uint32_t> members) {
  SetN set;
  for (std::uint32_t m : members) set.Add(m);
  return set;
}

// The iterator walks upward and reports each member once, so the expected lists must be sorted and
// free of duplicates.
std::vector<std::int32_t> Members(const SetN& set) {
  std::vector<std::int32_t> out;
  SetNIterator it(set);
  for (std::int32_t m = it.Next(); m != -1; m = it.Next()) out.push_back(m);
  return out;
}

// A set of `words` words with every bit set.
SetN FullWords(std::uint32_t words) {
  // Fill(n) makes the members 0 to n - 1, so a multiple of 32 leaves no free bit in the stored
  // words: two words hold 0 to 63.
  SetN set;
  set.Fill(words * 32);
  return set;
}

}  // namespace

TEST(SetNTest, ConstructionSizesTheWords) {
  // Even a set sized for nothing keeps one word. Asking for or removing a number far past it must
  // neither read beyond the words nor grow them.
  SetN empty(0);
  EXPECT_EQ(empty.WordCount(), 1u);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_FALSE(empty.Contains(5000));
  empty.Remove(5000);
  EXPECT_EQ(empty.WordCount(), 1u);

  // The single argument is a number of bits, rounded up to whole words: 64 fit in two, 65 need a
  // third.
  EXPECT_EQ(SetN(64).WordCount(), 2u);
  EXPECT_EQ(SetN(65).WordCount(), 3u);
  // With a flag the argument is a member instead: 70 lies in word 70 / 32 = 2, so three words are
  // made whether or not it is put in.
  SetN holds(70, true);
  EXPECT_EQ(holds.WordCount(), 3u);
  EXPECT_EQ(Members(holds), std::vector<std::int32_t>{70});
  SetN room(70, false);
  EXPECT_EQ(room.WordCount(), 3u);
  EXPECT_TRUE(room.IsEmpty());
}

TEST(SetNTest, AddGrowsToExactlyTheMembersWord) {
  SetN set;
  set.Add(100);
  EXPECT_EQ(set.WordCount(), 4u);
  EXPECT_TRUE(set.Contains(100));
  EXPECT_FALSE(set.Contains(99));
  set.Set(3, true);
  // Set with false removes the member but keeps the words grown for it.
  set.Set(100, false);
  EXPECT_EQ(Members(set), std::vector<std::int32_t>{3});
  EXPECT_EQ(set.WordCount(), 4u);
}

TEST(SetNTest, GrowingPastTheWordLimitRaisesAndKeepsTheSet) {
  SetN set = Of({1, 2});
  // The last bit of the last permitted word. One number higher would need a word too many.
  const std::uint32_t lastMember = SetN::kMaxWords * 32 - 1;
  set.Add(lastMember);
  EXPECT_EQ(set.WordCount(), SetN::kMaxWords);
  EXPECT_THROW(set.Add(lastMember + 1), XError);
  EXPECT_THROW(set.Add(0xFFFFFFFFu), XError);
  // Fill takes a count, so lastMember + 1 would still fit exactly; one more is the first count
  // that fails.
  EXPECT_THROW(set.Fill(lastMember + 2), XError);
  // WordBuffer takes bytes, hence the factor 4 for one word over the limit.
  EXPECT_THROW(set.WordBuffer((SetN::kMaxWords + 1) * 4), XError);
  EXPECT_THROW(SetN(0xFFFFFFFFu, true), XError);
  // Each refused call must leave the set as it was: 1, 2 and lastMember, in the full number of
  // words.
  EXPECT_EQ(set.Count(), 3u);
  EXPECT_EQ(set.WordCount(), SetN::kMaxWords);
  // That this call throws is established above, so here only the error's contents matter. The
  // category sits in the top eight bits of the code.
  try {
    set.Add(lastMember + 1);
  } catch (const XError& e) {
    EXPECT_EQ(e.MessageId(), -1);
    EXPECT_EQ(e.Code() >> 24, kErrCatLib);
  }
}

TEST(SetNTest, CopiesShareUntilOneChanges) {
  SetN original = Of({1, 40});
  SetN copy(original);
  // Equal pointers prove that the copy took no storage of its own. Add must separate the two
  // before it writes, or 2 would appear in the original as well.
  EXPECT_EQ(copy.Words(), original.Words());
  copy.Add(2);
  EXPECT_NE(copy.Words(), original.Words());
  EXPECT_EQ(Members(original), (std::vector<std::int32_t>{1, 40}));
  EXPECT_EQ(Members(copy), (std::vector<std::int32_t>{1, 2, 40}));

  SetN assigned;
  assigned = original;
  // The alias gives a self-assignment that compilers do not warn about. It must not release the
  // words it is about to take over.
  SetN& same = assigned;
  assigned = same;
  EXPECT_EQ(assigned.Words(), original.Words());
  // Even a change that changes nothing unshares.
  assigned.Remove(7);
  EXPECT_NE(assigned.Words(), original.Words());
  original.Clear();
  EXPECT_EQ(Members(assigned), (std::vector<std::int32_t>{1, 40}));
  EXPECT_EQ(original.WordCount(), 2u);
}

TEST(SetNTest, FillMakesExactlyTheFirstNumbers) {
  // Member 200 needs seven words, so Fill has to shrink the set here. The 33 members 0 to 32 fill
  // word 0 and take just bit 0 of word 1.
  SetN set = Of({200});
  set.Fill(33);
  EXPECT_EQ(set.WordCount(), 2u);
  EXPECT_EQ(set.Words()[0], 0xFFFFFFFFu);
  EXPECT_EQ(set.Words()[1], 1u);
  set.Fill(64);
  EXPECT_EQ(set.WordCount(), 2u);
  EXPECT_EQ(set.Count(), 64u);
  set.Fill(0);
  EXPECT_EQ(set.WordCount(), 1u);
  EXPECT_TRUE(set.IsEmpty());
}

TEST(SetNTest, TruncateAlwaysDropsMembersAtOrAboveN) {
  // The expected word count is n / 32 rounded up, but at least one and at most the three there
  // already. For n = 40, two words stay and word 1 keeps only bits 0 to 7 (32 to 39), so 40 itself
  // goes.
  struct Case {
    std::uint32_t n;
    std::uint32_t words;
    std::vector<std::int32_t> members;
  };
  // Starting set {0, 5, 31, 32, 40, 95}: three words.
  const Case cases[] = {
      {96, 3, {0, 5, 31, 32, 40, 95}},  // room for all: unchanged
      {200, 3, {0, 5, 31, 32, 40, 95}},  // never grows
      {90, 3, {0, 5, 31, 32, 40}},      // same word count, member 95 still goes
      {40, 2, {0, 5, 31, 32}},
      {32, 1, {0, 5, 31}},
      {5, 1, {0}},
      {0, 1, {}},
  };
  for (const Case& c : cases) {
    SetN set = Of({0, 5, 31, 32, 40, 95});
    set.Truncate(c.n);
    EXPECT_EQ(set.WordCount(), c.words) << "n=" << c.n;
    EXPECT_EQ(Members(set), c.members) << "n=" << c.n;
  }
}

TEST(SetNTest, InPlaceOperatorsFollowTheWordCounts) {
  SetN a = Of({1, 2, 70});  // three words
  SetN b = Of({2, 3});      // one word
  // This copy shares its words with a, as orSet and xorSet do with b, so the checks on a and b at
  // the end also prove that the operators separate before writing.
  SetN andSet = a;
  // Words that b lacks count as zero: 70 is dropped, yet the third word stays.
  andSet &= b;
  EXPECT_EQ(andSet.WordCount(), 3u);
  EXPECT_EQ(Members(andSet), std::vector<std::int32_t>{2});

  SetN orSet = b;
  // The left side is the shorter one and must grow to three words to take in 70.
  orSet |= a;
  EXPECT_EQ(orSet.WordCount(), 3u);
  EXPECT_EQ(Members(orSet), (std::vector<std::int32_t>{1, 2, 3, 70}));

  SetN xorSet = b;
  xorSet ^= a;
  EXPECT_EQ(Members(xorSet), (std::vector<std::int32_t>{1, 3, 70}));
  SetN& same = xorSet;
  // A set combined with itself must come out empty, so the operand has to be read correctly while
  // it is being overwritten.
  xorSet ^= same;
  EXPECT_TRUE(xorSet.IsEmpty());
  EXPECT_EQ(Members(a), (std::vector<std::int32_t>{1, 2, 70}));
  EXPECT_EQ(Members(b), (std::vector<std::int32_t>{2, 3}));
}

TEST(SetNTest, BinaryOperatorsLeaveTheirOperandsAlone) {
  SetN a = Of({1, 2});
  SetN b = Of({2, 3, 70});
  EXPECT_EQ(Members(a & b), std::vector<std::int32_t>{2});
  // The result has the word count of the longer operand, here the right one, although its only
  // member is 2.
  EXPECT_EQ((a & b).WordCount(), 3u);
  EXPECT_EQ(Members(a | b), (std::vector<std::int32_t>{1, 2, 3, 70}));
  EXPECT_EQ(Members(a ^ b), (std::vector<std::int32_t>{1, 3, 70}));
  EXPECT_EQ(Members(a), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(Members(b), (std::vector<std::int32_t>{2, 3, 70}));
}

TEST(SetNTest, AnyInRange) {
  // The second argument is an exclusive end: 11 to 64 misses 64 and 11 to 65 finds it. When the
  // end is not above the start, the start alone is tested, so (10, 3) finds 10. Ends beyond the
  // stored words must be cut to them before any word is read.
  SetN set = Of({10, 64});
  EXPECT_TRUE(set.AnyInRange(10, 10));
  EXPECT_FALSE(set.AnyInRange(11, 11));
  EXPECT_TRUE(set.AnyInRange(10, 3));
  EXPECT_FALSE(set.AnyInRange(11, 64));
  EXPECT_TRUE(set.AnyInRange(11, 65));
  EXPECT_TRUE(set.AnyInRange(0, 11));
  EXPECT_FALSE(set.AnyInRange(0, 10));
  EXPECT_FALSE(set.AnyInRange(65, 100000));
  EXPECT_FALSE(set.AnyInRange(100000, 200000));
  EXPECT_TRUE(set.AnyInRange(0, 0xFFFFFFFFu));
}

TEST(SetNTest, CountAndUsedBytes) {
  // Seven words are allocated, but UsedBytes counts only up to the last word with a member. Member
  // 33 is in word 1, giving 2 * 4 = 8 bytes; 199 is in word 6, giving 7 * 4 = 28.
  SetN set(200);
  EXPECT_EQ(set.Count(), 0u);
  EXPECT_EQ(set.UsedBytes(), 0u);
  set.Add(33);
  EXPECT_EQ(set.UsedBytes(), 8u);
  set.Add(0);
  set.Add(199);
  EXPECT_EQ(set.Count(), 3u);
  EXPECT_EQ(set.UsedBytes(), 28u);
  set.Fill(1000);
  EXPECT_EQ(set.Count(), 1000u);
}

TEST(SetNTest, WordBufferResizesPrivately) {
  SetN set = Of({1, 100});
  SetN shared(set);
  // Nine bytes round up to three words, which cuts off word 3 and member 100 with it. The caller
  // may write through the pointer, so the words must no longer be shared.
  std::uint32_t* words = set.WordBuffer(9);  // three words
  EXPECT_EQ(set.WordCount(), 3u);
  EXPECT_EQ(words, set.Words());
  // Bit 31 of word 2 is member 2 * 32 + 31 = 95.
  words[2] = 0x80000000u;
  EXPECT_EQ(Members(set), (std::vector<std::int32_t>{1, 95}));
  EXPECT_EQ(Members(shared), (std::vector<std::int32_t>{1, 100}));
  set.WordBuffer(0);
  EXPECT_EQ(set.WordCount(), 1u);
  EXPECT_EQ(Members(set), std::vector<std::int32_t>{1});
}

TEST(SetNTest, FindFree) {
  // The cases fix the search order: the word of `from`, starting at its lowest free bit, then the
  // words above, then those below, and last the first number past the stored words. The limit is
  // exclusive throughout, and -1 means that nothing below it is free.
  struct Case {
    const char* what;
    SetN set;
    std::uint32_t from;
    std::uint32_t limit;
    std::int32_t expected;
  };
  SetN tenMembers;
  tenMembers.Fill(10);
  SetN hole5 = FullWords(2);
  hole5.Remove(5);
  SetN holeAt70 = FullWords(3);
  holeAt70.Remove(70);
  // 33 is below the start 40 but in the same word, so it is found without wrapping round.
  SetN lowInFromWord = FullWords(2);
  lowInFromWord.Remove(33);
  // 50 shares word 1 with the limit 45, so the search meets a free bit there that it must refuse.
  SetN highInLastWord = FullWords(2);
  highInLastWord.Remove(50);
  const Case cases[] = {
      {"limit 0", SetN(), 0, 0, -1},
      {"two full words: just past them", FullWords(2), 40, 100, 64},
      {"four full words", FullWords(4), 40, 100, -1},
      {"{0..9} below 10", tenMembers, 0, 10, -1},
      {"{0..9} below 11", tenMembers, 0, 11, 10},
      {"hole above from", holeAt70, 40, 100, 70},
      {"lowest free of from's word", lowInFromWord, 40, 64, 33},
      {"wraps below from", hole5, 40, 64, 5},
      {"free bit past the limit in the last word, wraps", [&] {
         // Works on a copy, because the next case needs the set without a hole at 3.
         SetN s = highInLastWord;
         s.Remove(3);
         return s;
       }(), 40, 45, 3},
      {"free bit past the limit only", highInLastWord, 40, 45, -1},
      {"from past the limit stays below it", [] {
         SetN s = FullWords(3);
         s.Remove(70);
         return s;
       }(), 1000, 10, -1},
      {"from past the limit finds below it", hole5, 1000, 10, 5},
      {"from past the stored words reuses a hole first", hole5, 500, 1000, 5},
      {"past the stored words when they are full", FullWords(1), 500, 1000, 32},
      {"empty set", SetN(), 17, 100, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.set.FindFree(c.from, c.limit), c.expected) << c.what;
}

TEST(SetNTest, IteratorWalksInOrderAndRestarts) {
  // Members on the first and last bits of words, where a wrong shift or a missed step to the next
  // word would show.
  SetN set = Of({0, 31, 32, 63, 95});
  EXPECT_EQ(Members(set), (std::vector<std::int32_t>{0, 31, 32, 63, 95}));
  SetNIterator it(set);
  // 33 lies inside word 1, so the bit for 32 must be masked out of the first word read.
  it.Restart(33);
  EXPECT_EQ(it.Next(), 63);
  EXPECT_EQ(it.Next(), 95);
  EXPECT_EQ(it.Next(), -1);
  // An exhausted iterator keeps answering -1 until it is restarted.
  EXPECT_EQ(it.Next(), -1);
  it.Restart(96);
  EXPECT_EQ(it.Next(), -1);
  it.Restart();
  EXPECT_EQ(it.Next(), 0);
  EXPECT_TRUE(Members(SetN(100)).empty());
}

TEST(SetNTest, IteratorKeepsTheMembersItStartedWith) {
  std::vector<std::int32_t> seen;
  {
    SetN set = Of({1, 5, 9});
    // The iterator holds on to the shared words. Removing 5 therefore gives the set new words, and
    // the walk still meets 5 and never sees 200.
    SetNIterator it(set);
    EXPECT_EQ(it.Next(), 1);
    set.Remove(5);
    set.Add(200);
    set = SetN();  // even the set's last own reference goes
    for (std::int32_t m = it.Next(); m != -1; m = it.Next()) seen.push_back(m);
  }
  EXPECT_EQ(seen, (std::vector<std::int32_t>{5, 9}));
}
