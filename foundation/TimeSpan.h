#pragma once
// TimeSpan: a signed count of seconds that refuses to overflow its 32 bits.
#include <compare>
#include <cstdint>

class TimeSpan {
 public:
  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int32_t seconds) : seconds_(seconds) {}
  // days * 86400 + hours * 3600 + minutes * 60 + seconds; a total beyond 32
  // bits raises "Overflow in DateTime calculation.".
  TimeSpan(std::int32_t days, std::int32_t hours, std::int32_t minutes, std::int32_t seconds);

  // A 64-bit count of seconds as a span; raises the overflow error when it
  // does not fit.
  static TimeSpan Checked(std::int64_t seconds);

  constexpr std::int32_t Seconds() const { return seconds_; }
  // The components carry the span's sign (truncating division).
  constexpr std::int32_t Days() const { return seconds_ / 86400; }
  constexpr std::int32_t Hours() const { return (seconds_ % 86400) / 3600; }
  constexpr std::int32_t Minutes() const { return (seconds_ % 3600) / 60; }
  constexpr std::int32_t SecondsPart() const { return seconds_ % 60; }

  TimeSpan& operator+=(TimeSpan other);
  TimeSpan& operator-=(TimeSpan other);
  TimeSpan operator-() const;

  friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return a += b; }
  friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return a -= b; }
  friend constexpr bool operator==(TimeSpan a, TimeSpan b) = default;
  friend constexpr auto operator<=>(TimeSpan a, TimeSpan b) = default;

  std::uint16_t Hash() const;

 private:
  std::int32_t seconds_ = 0;
};

// Raises "Overflow in DateTime calculation." (shared by the date types).
[[noreturn]] void ThrowDateTimeOverflow(std::uint32_t code);
