// Byte counts as the purge and compaction messages show them.
#include <gtest/gtest.h>

#include "app/ByteSize.h"

namespace {

TEST(FormatByteSizeTest, DecimalCutByDigitCount) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},
      {999, "999 bytes"},
      {1000, "1.0K bytes"},
      {12345, "12.3K bytes"},
      {999999, "999.9K bytes"},  // cut, not rounded up to 1.0M
      {1234567, "1.2M bytes"},
      {1000000000, "1.0G bytes"},
      {12884901888, "12.8G bytes"},  // past 32 bits
      {1000000000000, "1.0G bytes"},  // more digits still count in G
  };
  for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.bytes), c.text) << c.bytes;
}

}  // namespace
