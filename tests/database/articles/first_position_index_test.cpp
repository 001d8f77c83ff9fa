// The flat index threading finds parents with, against the chained table
// it took the place of.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "database/articles/FastHashTable.h"
#include "database/articles/FirstPositionIndex.h"
#include "foundation/FastMem.h"

namespace {

struct HashAndPosition {
  std::int32_t hash;
  std::uint32_t position;
};

constexpr std::uint32_t kBuckets = 16001;

std::uint32_t Bucket(std::int32_t hash) {
  return FastHashTable<HashAndPosition>::BucketOf(static_cast<std::uint32_t>(hash), kBuckets);
}

TEST(FirstPositionIndexTest, EmptyAndFirstEnteredWins) {
  FirstPositionIndex index(0);
  EXPECT_EQ(index.Find(0), 0u);
  EXPECT_EQ(index.Find(1), 0u);
  FirstPositionIndex two(3);
  two.Insert(7, 2);
  two.Insert(7, 1);  // Later, though lower: the first entered stays.
  two.Insert(-7, 3);
  EXPECT_EQ(two.Find(7), 2u);
  EXPECT_EQ(two.Find(-7), 3u);
  EXPECT_EQ(two.Find(0), 0u);
}

// A generated group where many ids share a hash, many hashes share a bucket
// of the old table, and hashes neighbour one another: every lookup, of
// entered hashes and of others, answers as the old table's oldest match.
TEST(FirstPositionIndexTest, AnswersAsTheChainedTableOverManyCollisions) {
  std::mt19937 draw(20240611);
  for (std::uint32_t n : {1u, 7u, 8u, 9u, 1000u, 40000u}) {
    FastMem pool;
    FastHashTable<HashAndPosition> chained(pool, kBuckets);
    FirstPositionIndex flat(n);
    std::vector<std::int32_t> entered;
    for (std::uint32_t p = 1; p <= n; ++p) {
      std::int32_t hash;
      switch (draw() % 4) {
        case 0:  // An id hashed before.
          hash = entered.empty() ? 1 : entered[draw() % entered.size()];
          break;
        case 1:  // Another hash in the bucket of one before.
          hash = entered.empty() ? 2 : entered[draw() % entered.size()] + static_cast<std::int32_t>(kBuckets);
          break;
        case 2:  // A neighbouring hash, or a negative one.
          hash = static_cast<std::int32_t>(draw() % 64) - 32;
          break;
        default:
          hash = static_cast<std::int32_t>(draw() % 33554393);
      }
      entered.push_back(hash);
      chained.Insert(Bucket(hash), HashAndPosition{hash, p});
      flat.Insert(hash, p);
    }
    std::vector<std::int32_t> asked = entered;
    for (int k = 0; k < 2000; ++k) asked.push_back(static_cast<std::int32_t>(draw()));
    for (std::int32_t hash : asked) {
      const HashAndPosition* oldest = chained.FindFirstInserted(
          Bucket(hash), [hash](const HashAndPosition& node) { return node.hash == hash; });
      ASSERT_EQ(flat.Find(hash), oldest ? oldest->position : 0u) << "n " << n << " hash " << hash;
    }
  }
}

}  // namespace
