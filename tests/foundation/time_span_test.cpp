/*
 * Checks a signed span of seconds held in 32 bits, above all at both ends of its range. A result
 * that does not fit must raise an XError instead of wrapping, and ExpectOverflow checks the text,
 * message id and module of that error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "foundation/TimeSpan.h"
#include "foundation/XError.h"

namespace {
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
void ExpectOverflow(TimeSpan (*op)()) {
  try {
    op();
    FAIL() << "no overflow";
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "Overflow in DateTime calculation.");
    EXPECT_EQ(e.MessageId(), 4199);
    // The module number occupies nine bits of the code, starting at bit 15.
    EXPECT_EQ((e.Code() >> 15) & 0x1ff, kModTimeSpan);
  }
}
}  // namespace

TEST(TimeSpanTest, ComponentsCarryTheSign) {
  // 90061 is 86400 + 3600 + 60 + 1, so each part is 1 and takes the minus sign.
  TimeSpan back(-90061);
  EXPECT_EQ(back.Days(), -1);
  EXPECT_EQ(back.Hours(), -1);
  EXPECT_EQ(back.Minutes(), -1);
  EXPECT_EQ(back.SecondsPart(), -1);
  TimeSpan forward(2, 3, 4, 5);
  EXPECT_EQ(forward.Seconds(), 2 * 86400 + 3 * 3600 + 4 * 60 + 5);
  EXPECT_EQ(forward.Days(), 2);
  EXPECT_EQ(forward.Hours(), 3);
  EXPECT_EQ(forward.Minutes(), 4);
  EXPECT_EQ(forward.SecondsPart(), 5);
}

TEST(TimeSpanTest, SumsAndDifferencesNearTheLimits) {
  ExpectOverflow([] { return TimeSpan(kMax) + TimeSpan(1); });
  ExpectOverflow([] { return TimeSpan(kMin) + TimeSpan(-1); });
  ExpectOverflow([] { return TimeSpan(kMax) - TimeSpan(-1); });
  ExpectOverflow([] { return TimeSpan(0) - TimeSpan(kMin); });
  ExpectOverflow([] { return -TimeSpan(kMin); });
  // 24856 days are 2147558400 seconds, just over the limit of 2147483647.
  ExpectOverflow([] { return TimeSpan(24856, 0, 0, 0); });
  EXPECT_EQ((TimeSpan(kMax) + TimeSpan(kMin)).Seconds(), -1);
  // The result fits although -kMin alone does not, so subtraction cannot be done by adding the
  // negated span.
  EXPECT_EQ((TimeSpan(-1) - TimeSpan(kMin)).Seconds(), kMax);
  EXPECT_EQ((TimeSpan(kMin) - TimeSpan(kMin)).Seconds(), 0);
  EXPECT_EQ((-TimeSpan(kMax)).Seconds(), kMin + 1);
  EXPECT_EQ(TimeSpan(24855, 3, 14, 7).Seconds(), kMax);
}

TEST(TimeSpanTest, FailedArithmeticKeepsTheValue) {
  TimeSpan s(kMax);
  // The sum must be checked before it is stored, or the span would be damaged when the error is
  // raised.
  EXPECT_THROW(s += TimeSpan(1), XError);
  EXPECT_EQ(s.Seconds(), kMax);
  s -= TimeSpan(kMax);
  EXPECT_EQ(s, TimeSpan(0));
  EXPECT_LT(TimeSpan(-5), TimeSpan(3));
  EXPECT_NE(TimeSpan(1).Hash(), TimeSpan(2).Hash());
}
