#pragma once
// Text helpers used to build messages: bounded formatting, string resources,
// trimming, DOS error texts and the hashes that key the database's tables.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// Size of the buffer every formatted text is built in; longer results are cut.
constexpr std::size_t kFormatBufferSize = 512;

std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatString(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// FormatString with the format loaded from a string resource.  The format is
// the program's own text, so it is trusted.
std::string FormatResString(int formatId, ...);
std::string VFormatResString(int formatId, va_list args);

// The resource text (at most 255 characters); empty when there is none.
std::string LoadResString(int id);

// Without leading and trailing blanks, tabs, CR and LF.
std::string TrimString(const std::string& text);
// Copies at most size - 1 characters and always terminates; size 0 writes nothing.
char* CopyStringN(char* dest, const char* src, std::size_t size);
void AppendChar(std::string& text, char ch);

std::string DosErrorText(int dosError);
// DosErrorText of errno, turned into its DOS error number.
std::string LastDosErrorText();

std::int32_t HashString(const char* text);
// HashString of the first n characters (fewer when a NUL comes first).
std::int32_t HashStringN(const char* text, std::size_t n);
// One character of HashString: h * 128 + ch with 32-bit wrap-around, then
// the remainder (C's, taking the sign of the dividend) by 2^25 - 39.
// Because 2^25 leaves 39 modulo that number, the remainder needs no
// division: v = a * 2^25 + b (a = v >> 25, floored) leaves 39a + b, which
// lies within [-2496, 2^25 + 2457], one correction from the answer.
constexpr std::int32_t HashStringStep(std::int32_t h, char ch) {
  constexpr std::int32_t kModulus = 33554393;
  const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(h) * 128u +
                                           static_cast<std::uint32_t>(static_cast<signed char>(ch)));
  const std::int32_t y = (v >> 25) * 39 + (v & 0x1FFFFFF);
  // A negative v wants a remainder in (-kModulus, 0], a positive one in
  // [0, kModulus).
  return y >= (v < 0 ? 1 : kModulus) ? y - kModulus : y;
}
std::uint16_t HashString16(const char* text);
std::uint16_t HashBytes(const void* bytes, std::size_t count);
