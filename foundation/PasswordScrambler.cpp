#include "foundation/PasswordScrambler.h"

#include <cstdint>
#include <cstdio>

namespace {

// Offsets added to the bytes in turn.  Settings files written by one build
// are read by every other, so these values must never change.
constexpr std::int8_t kScrambleTable[16] = {
    59, -81, 23, 109, -42, 69, -14, 114, 41, -102, 92, -51, 11, 97, -72, 31,
};

unsigned char Offset(std::size_t i) { return static_cast<unsigned char>(kScrambleTable[i % 16]); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The leading hex digits of a pair, as "%x" reads them; 0 when there is none.
unsigned char ReadHexPair(char high, char low) {
  int h = HexDigit(high);
  if (h < 0) return 0;
  int l = HexDigit(low);
  return static_cast<unsigned char>(l < 0 ? h : h * 16 + l);
}

}  // namespace

std::string ScramblePassword(const std::string& text) {
  std::string b = text;
  std::size_t n = b.size();
  for (std::size_t i = 1; i < n; i += 2) std::swap(b[i], b[i / 2]);
  for (std::size_t i = 1; i < n; ++i) b[i] = static_cast<char>(b[i] ^ b[i - 1]);
  std::string stored;
  stored.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    auto byte = static_cast<unsigned char>(static_cast<unsigned char>(b[i]) + Offset(i));
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", byte);
    stored += hex;
  }
  return stored;
}

std::string UnscramblePassword(const std::string& stored) {
  std::size_t n = stored.size() / 2;
  std::string b(n, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char byte = ReadHexPair(stored[2 * i], stored[2 * i + 1]);
    b[i] = static_cast<char>(static_cast<unsigned char>(byte - Offset(i)));
  }
  for (std::size_t i = n; i-- > 1;) b[i] = static_cast<char>(b[i] ^ b[i - 1]);
  if (n >= 2) {
    std::size_t i = (n - 1) % 2 == 1 ? n - 1 : n - 2;  // largest odd index below n
    for (;; i -= 2) {
      std::swap(b[i], b[i / 2]);
      if (i == 1) break;
    }
  }
  return b;
}
