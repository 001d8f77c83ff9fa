#pragma once
// DATEScanner: the tokens of an RFC 822 date text (Date header values and the
// date field of overview lines).  Its tables and Lex() are generated from
// DATEScanner.rules.
#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "foundation/ScannerEngine.h"

// The token value: a zone offset in seconds east of GMT with its daylight
// flag, or a small number (digits, day of week, month).
struct DATESTYPE {
  std::int32_t value = 0;
  std::int16_t daylight = 0;
};

enum DateToken : int {
  DT_DAY = 257,
  DT_MONTH = 258,
  DT_NUM1 = 259,
  DT_NUM2 = 260,
  DT_NUM4 = 261,
  DT_ZONE = 262,
  DT_COMMENT_ZONE = 263,
  DT_MINUS = 264,
  DT_PLUS = 265,
  DT_COMMA = 266,
  DT_COLON = 267,
  DT_BAD = 268,
};

class DATEScanner : public GScanner<DATESTYPE> {
 public:
  static constexpr int kBufferSize = 128;

  explicit DATEScanner(std::istream& input) : GScanner(input, kBufferSize) {}
  int Lex() override;

  // A word's token by the keyword table (day, month and zone names, compared
  // without regard to ASCII case), with its value; DT_BAD for any other word.
  // The same lookup as the scanner's, for readers of date texts that do
  // without the scanner.
  static int LookUpWord(std::string_view word, DATESTYPE& value);

 private:
  int Number();
  int Keyword();
  // Reads a comment up to its matching ")"; a zone named by its first three
  // characters gives DT_COMMENT_ZONE, the end of the input DT_BAD, anything
  // else 0 (skipped).
  int Comment();
};
