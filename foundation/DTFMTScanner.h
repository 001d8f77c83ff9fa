#pragma once
// DTFMTScanner: reads a date format ("ddd, dd MMM yyyy HH:mm:ss") into its
// tokens, longest match first.  The date-and-time mode knows every token;
// the time-only mode knows only the hour, minute, second and AM/PM tokens
// and takes every other letter as literal text.
#include <cstddef>
#include <string>

enum class DtFmtToken {
  kEnd,
  kLiteral,      // text: the characters, escapes resolved, newlines dropped
  kDay,          // d
  kDay2,         // dd
  kWeekdayAbbr,  // ddd
  kWeekdayName,  // dddd
  kWeekShort,    // www
  kWeekLong,     // wwww
  kMonth,        // M
  kMonth2,       // MM
  kMonthAbbr,    // MMM
  kMonthName,    // MMMM
  kYear2,        // yy
  kYear4,        // yyyy
  kHour12,       // h
  kHour12_2,     // hh
  kHour24,       // H
  kHour24_2,     // HH
  kMinutes,      // mm
  kSeconds,      // ss
  kAmPm,         // [am,pm]: text is the AM text, pmText the PM text
  kEndPrefix,    // > before a token: render it from the end of the interval
};

struct DtFmtItem {
  DtFmtToken token = DtFmtToken::kEnd;
  std::string text;
  std::string pmText;
};

bool IsDateToken(DtFmtToken t);
bool IsTimeToken(DtFmtToken t);

class DTFMTScanner {
 public:
  enum Mode { kDateTime, kTimeOnly };

  DTFMTScanner(std::string format, Mode mode);

  // The next token; kEnd at the end of the format.
  const DtFmtItem& Next();

 private:
  // The token starting at pos (kLiteral when none) and its length.
  DtFmtToken TokenAt(std::size_t pos, std::size_t& length) const;
  std::size_t RunLength(std::size_t pos) const;
  void ReadAmPm();
  void ReadLiteral();

  std::string format_;
  Mode mode_;
  std::size_t pos_ = 0;
  DtFmtItem item_;
};
