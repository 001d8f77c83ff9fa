/*
 * Checks that scrambling a password to hexadecimal text and back gives the same bytes, that the
 * stored form stays fixed, and that damaged stored text still yields a result.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/PasswordScrambler.h"

namespace {

TEST(PasswordScramblerTest, UnscrambleInvertsScrambleForEveryLength) {
  for (std::size_t length : {0u, 1u, 2u, 3u, 15u, 16u, 17u, 40u, 127u}) {
    std::string password;
    // Gives printable characters from '!' to 'z'. As 7 and 90 share no factor, the sequence
    // repeats only after 90 characters, so just the length of 127 wraps round.
    for (std::size_t i = 0; i < length; ++i) password += static_cast<char>('!' + (i * 7) % 90);
    EXPECT_EQ(UnscramblePassword(ScramblePassword(password)), password) << length;
  }
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  EXPECT_EQ(UnscramblePassword(ScramblePassword(allBytes)), allBytes);
}

TEST(PasswordScramblerTest, StoredFormIsUpperCaseHexTwiceAsLong) {
  std::string stored = ScramblePassword("abcde");
  ASSERT_EQ(stored.size(), 10u);
  EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos) << stored;
  EXPECT_EQ(ScramblePassword(""), "");
  EXPECT_NE(ScramblePassword("secret"), "736563726574");  // not the plain bytes
}

TEST(PasswordScramblerTest, StoredFormIsTheSameInEveryBuild) {
  // Settings files move between builds: these must never change.
  EXPECT_EQ(ScramblePassword("secret"), "A0C67A7D4B5B");
  EXPECT_EQ(ScramblePassword("a"), "9C");
  // Starts with 9C just as "a" does, although the first letters differ, so a byte's code depends
  // on more than its own value.
  EXPECT_EQ(ScramblePassword("Password123"), "9CB49907F05BF7C508C2F2");
  EXPECT_EQ(UnscramblePassword("A0C67A7D4B5B"), "secret");
  EXPECT_EQ(UnscramblePassword("a0c67a7d4b5b"), "secret");
}

TEST(PasswordScramblerTest, DamagedStoredTextGivesSomeTextWithoutFailing) {
  EXPECT_EQ(UnscramblePassword("A0C67A7D4B5B7"), "secret");  // trailing odd character
  EXPECT_EQ(UnscramblePassword("Z").size(), 0u);
  // Six characters make three pairs, hence three bytes, even though none is a hexadecimal digit.
  EXPECT_EQ(UnscramblePassword("ZZ!!\"\"").size(), 3u);
}

}  // namespace
