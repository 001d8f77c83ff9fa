/*
 * Checks error codes and their texts, bounded formatting, small string helpers, DOS error texts
 * and the string hashes. Texts are compared exactly, down to the double space in one of the
 * table's entries. The hashes are checked against plainer forms of the same recurrence, h = (h *
 * 128 + c) % 33554393 with 32-bit wrapping: one for whole texts and one for a single step.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "foundation/TextHelpers.h"
#include "foundation/XError.h"

TEST(XErrorTest, InternalErrorCarriesBracketedCode) {
  XError e(MakeErrorCode(kErrCatApp, kModParamTable, 288), -1);
  // The bracket shows category, module and number in decimal, padded to three, three and five
  // digits. Both negative message ids used here give this internal form.
  EXPECT_EQ(e.Text(), "Internal error [016.023.00288]");
  XError e2(MakeErrorCode(kErrCatApp, kModParamTable, 1), -2);
  EXPECT_EQ(e2.Text(), "Internal error [016.023.00001]");
}

TEST(XErrorTest, ResourceTextHasNoCodeAndMissingResourceIsUnknown) {
  XError e(MakeErrorCode(kErrCatLib, kModTimerService, 5), 4291);
  // A message found in the resources stands alone; without one the code is shown, so that the
  // error can still be identified. A text passed in directly wins over both.
  EXPECT_EQ(e.Text(), "No Windows timers available");
  XError unknown(MakeErrorCode(kErrCatLib, kModScannerEngine, 703), 1);
  EXPECT_EQ(unknown.Text(), "Unknown error [048.006.00703]");
  XError ready(7, -1, "ready text");
  EXPECT_EQ(ready.Text(), "ready text");
  EXPECT_EQ(ready.MessageId(), -1);
}

TEST(XErrorTest, CloneAndThrowKeepCodeAndText) {
  XError e(MakeErrorCode(kErrCatLib, kModIniLayer, 9), 4260, "x");
  auto c = e.Clone();
  EXPECT_EQ(c->Code(), e.Code());
  EXPECT_EQ(c->Text(), "x");
  try {
    c->Throw();
    // Reached only if Throw returns. FAIL records a failure and leaves the function, so the
    // handler below cannot hide it.
    FAIL();
  } catch (const XError& t) {
    EXPECT_EQ(t.Code(), e.Code());
  }
}

TEST(FormatStringTest, TruncatesAtBufferSize) {
  std::string big(2000, 'a');
  std::string r = FormatString("%s-%s", big.c_str(), "tail");
  // The terminator takes one place of the buffer, so the 2000 letters are cut and "-tail" is lost.
  EXPECT_EQ(r.size(), kFormatBufferSize - 1);
  EXPECT_EQ(r, std::string(kFormatBufferSize - 1, 'a'));
  EXPECT_EQ(FormatString("%.3s|%d", "abcdef", 42), "abc|42");
}

TEST(FormatStringTest, ResourceFormat) {
  EXPECT_EQ(FormatResString(4260, "/x/vorel.ini"), "Unable to write INI file \"/x/vorel.ini\".");
  // A number without a resource gives an empty text, not an error.
  EXPECT_EQ(LoadResString(9), "");
}

TEST(TextHelpersTest, TrimCopyAppend) {
  EXPECT_EQ(TrimString(" \t\r\n a b \n\r\t "), "a b");
  EXPECT_EQ(TrimString("    "), "");
  char buf[4] = {'x', 'x', 'x', 'x'};
  // The size includes the terminator: with 1 only the NUL fits, and the rest of the buffer is not
  // padded. With 4 three letters fit, and with 0 nothing may be written, not even the NUL.
  CopyStringN(buf, "hello", 1);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[1], 'x');
  CopyStringN(buf, "hello", 4);
  EXPECT_STREQ(buf, "hel");
  buf[0] = 'q';
  CopyStringN(buf, "hello", 0);
  EXPECT_EQ(buf[0], 'q');
  std::string s = "ab";
  AppendChar(s, 'c');
  EXPECT_EQ(s, "abc");
}

TEST(DosErrorTest, TableAndErrnoMapping) {
  EXPECT_EQ(DosErrorText(2), "No such file or no space left on device");
  EXPECT_EQ(DosErrorText(28), "No space left  on device");
  // A number missing from the table falls back to the number itself.
  EXPECT_EQ(DosErrorText(4), "DOS error 4");
  // The text is taken from errno, so it is set right before each call. On Linux ENOENT is 2 and
  // ENOSPC is 28, which gives the same texts as the direct lookups above.
  errno = ENOENT;
  EXPECT_EQ(LastDosErrorText(), "No such file or no space left on device");
  errno = ENOSPC;
  EXPECT_EQ(LastDosErrorText(), "No space left  on device");
  errno = EACCES;
  EXPECT_EQ(LastDosErrorText(), "Permission denied");
  errno = ENOTDIR;
  EXPECT_EQ(LastDosErrorText(), "Path not found");
}

namespace {
// The defining recurrence in 64-bit arithmetic, as an independent reference.
std::int32_t ReferenceHash(const std::string& s) {
  std::int64_t h = 0;
  for (char c : s) {
    // Bytes above 127 count as negative whether or not plain char is signed on the platform.
    std::int64_t t = h * 128 + static_cast<signed char>(c);
    // Keeps the low 32 bits and reads them as signed, which is the wrapping that the tested hash
    // must reproduce.
    std::int32_t wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(t & 0xffffffff));
    // The remainder takes the sign of the dividend, so h may be negative but stays within 33554392
    // of zero.
    h = wrapped % 33554393;
  }
  // Zero is replaced only at the end; inside a text it is an ordinary state.
  return h == 0 ? 1 : static_cast<std::int32_t>(h);
}
}  // namespace

TEST(HashTest, StringHash) {
  EXPECT_EQ(HashString(""), 1);
  EXPECT_EQ(HashString("a"), 97);
  EXPECT_EQ(HashString("ab"), 97 * 128 + 98);
  // 33554393 = 0x1FFFFD9: a text whose value is a multiple gives 1.
  // 262143 * 128 + 217 = 33554521 ... choose bytes giving exactly 33554393.
  // 262143*128 = 33554304; +89 ('Y') = 33554393.
  // 262143 = 2047*128 + 127, 2047 = 15*128+127, so "\x0f\x7f\x7fY".
  EXPECT_EQ(HashString("\x0f\x7f\x7fY"), 1);
  // 0xE9 is 233, and 233 - 256 is -23.
  EXPECT_EQ(HashString("\xe9"), -23);  // above 127 counts negative
  for (std::string s : {"comp.lang.c++", "<1234@news.example.com>", "Re: hello w\xf6rld",
                        "a.very.long.group.name.that.wraps.the.multiplication.many.times"})
    EXPECT_EQ(HashString(s.c_str()), ReferenceHash(s)) << s;
}

// The division-free step against the recurrence as first written, on every
// character for hash values at the edges (0, the extremes, near every
// multiple of 2^25 and of the modulus, and where h * 128 wraps), then on
// random ones; and whole random texts against the 64-bit reference.
TEST(HashTest, StepMatchesDivision) {
  constexpr std::int32_t kModulus = 33554393;
  auto divided = [](std::int32_t h, char c) {
    // Unsigned arithmetic makes the overflow wrap instead of being undefined; the signed remainder
    // follows.
    const std::uint32_t t = static_cast<std::uint32_t>(h) * 128u +
                            static_cast<std::uint32_t>(static_cast<signed char>(c));
    return static_cast<std::int32_t>(t) % kModulus;
  };
  std::vector<std::int32_t> states;
  // At 2^24 the product h * 128 is exactly 2^31, where the signed 32-bit value turns negative.
  for (std::int64_t centre : {std::int64_t{0}, std::int64_t{kModulus - 1}, -std::int64_t{kModulus - 1},
                              std::int64_t{1} << 24, -(std::int64_t{1} << 24)}) {
    for (std::int64_t d = -300; d <= 300; ++d) states.push_back(static_cast<std::int32_t>(centre + d));
  }
  // h * 128 + c near k * 2^25, near k * kModulus, and at the 2^31 wrap.
  for (std::int64_t k = -64; k <= 64; ++k) {
    for (std::int64_t target : {k << 25, k * kModulus, (std::int64_t{1} << 31) + (k << 25)}) {
      for (std::int64_t d = -3; d <= 3; ++d) {
        // Undoes the step: for the target 2^25 this gives h = 262144, and the 256 characters then
        // spread the sums around the target.
        const std::int64_t h = target / 128 + d;
        // Keeps only states that a previous step can have left behind.
        if (h > -kModulus && h < kModulus) states.push_back(static_cast<std::int32_t>(h));
      }
    }
  }
  // A fixed seed, so that a failure can be repeated.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<std::int32_t> anyState(-(kModulus - 1), kModulus - 1);
  for (int k = 0; k < 200000; ++k) states.push_back(anyState(rng));
  // Counted and checked once, because the loop makes more than 51 million comparisons.
  std::size_t mismatches = 0;
  for (std::int32_t h : states) {
    for (int c = -128; c < 128; ++c) {
      if (HashStringStep(h, static_cast<char>(c)) != divided(h, static_cast<char>(c))) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0u);

  // Bytes start at 1 because a NUL would end the text for HashStringN but not for the reference.
  // Length 0 includes the empty text.
  std::uniform_int_distribution<int> length(0, 120), byte(1, 255);
  for (int k = 0; k < 300000; ++k) {
    std::string s(static_cast<std::size_t>(length(rng)), ' ');
    for (char& c : s) c = static_cast<char>(byte(rng));
    ASSERT_EQ(HashStringN(s.data(), s.size()), ReferenceHash(s)) << k;
  }
  // The length bound and an embedded NUL both end the text.
  EXPECT_EQ(HashStringN("abcdef", 2), HashString("ab"));
  EXPECT_EQ(HashStringN("ab\0cd", 5), HashString("ab"));
  EXPECT_EQ(HashStringN(nullptr, 4), 1);
}

TEST(HashTest, ShortHashes) {
  std::int32_t h = HashString("alt.test");
  auto u = static_cast<std::uint32_t>(h);
  // The two halves of the 32-bit hash are joined with OR, not XOR.
  EXPECT_EQ(HashString16("alt.test"), static_cast<std::uint16_t>((u & 0xffff) | (u >> 16)));
  unsigned char one = 0xab, two[2] = {0x34, 0x12}, three[3] = {1, 2, 3};
  EXPECT_EQ(HashBytes(&one, 1), 0xab);
  // Two bytes are read as a little-endian number, low byte first. Longer input goes through a
  // multiply-by-37 hash instead: 1, 2, 3 gives 39 * 37 + 3 = 1446.
  EXPECT_EQ(HashBytes(two, 2), 0x1234);
  EXPECT_EQ(HashBytes(three, 3), (1 * 37 + 2) * 37 + 3);
}
