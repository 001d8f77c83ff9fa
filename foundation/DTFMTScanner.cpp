#include "foundation/DTFMTScanner.h"

#include <utility>

bool IsDateToken(DtFmtToken t) {
  switch (t) {
    case DtFmtToken::kDay: case DtFmtToken::kDay2:
    case DtFmtToken::kWeekShort: case DtFmtToken::kWeekLong:
    case DtFmtToken::kMonth: case DtFmtToken::kMonth2:
    case DtFmtToken::kMonthAbbr: case DtFmtToken::kMonthName:
    case DtFmtToken::kYear2: case DtFmtToken::kYear4:
      return true;
    default:
      return false;
  }
}

bool IsTimeToken(DtFmtToken t) {
  switch (t) {
    case DtFmtToken::kHour12: case DtFmtToken::kHour12_2:
    case DtFmtToken::kHour24: case DtFmtToken::kHour24_2:
    case DtFmtToken::kMinutes: case DtFmtToken::kSeconds:
      return true;
    default:
      return false;
  }
}

DTFMTScanner::DTFMTScanner(std::string format, Mode mode)
    : format_(std::move(format)), mode_(mode) {}

std::size_t DTFMTScanner::RunLength(std::size_t pos) const {
  std::size_t end = pos;
  while (end < format_.size() && format_[end] == format_[pos]) ++end;
  return end - pos;
}

DtFmtToken DTFMTScanner::TokenAt(std::size_t pos, std::size_t& length) const {
  length = 0;
  if (pos >= format_.size()) return DtFmtToken::kLiteral;
  char c = format_[pos];
  if (c == '[') {
    length = 1;
    return DtFmtToken::kAmPm;
  }
  if (c == '>') {
    // Only directly before a token; a run of ">" is literal up to its last.
    std::size_t next;
    if (pos + 1 >= format_.size() || format_[pos + 1] == '>' ||
        TokenAt(pos + 1, next) == DtFmtToken::kLiteral)
      return DtFmtToken::kLiteral;
    length = 1;
    return DtFmtToken::kEndPrefix;
  }
  std::size_t run = RunLength(pos);
  auto pick = [&](std::size_t n, DtFmtToken t) {
    length = n;
    return t;
  };
  switch (c) {
    case 'h': return run >= 2 ? pick(2, DtFmtToken::kHour12_2) : pick(1, DtFmtToken::kHour12);
    case 'H': return run >= 2 ? pick(2, DtFmtToken::kHour24_2) : pick(1, DtFmtToken::kHour24);
    case 'm': return run >= 2 ? pick(2, DtFmtToken::kMinutes) : DtFmtToken::kLiteral;
    case 's': return run >= 2 ? pick(2, DtFmtToken::kSeconds) : DtFmtToken::kLiteral;
    default: break;
  }
  if (mode_ == kTimeOnly) return DtFmtToken::kLiteral;
  switch (c) {
    case 'd': {
      static constexpr DtFmtToken kDays[] = {DtFmtToken::kDay, DtFmtToken::kDay2,
                                            DtFmtToken::kWeekdayAbbr, DtFmtToken::kWeekdayName};
      std::size_t n = run < 4 ? run : 4;
      return pick(n, kDays[n - 1]);
    }
    case 'M': {
      static constexpr DtFmtToken kMonths[] = {DtFmtToken::kMonth, DtFmtToken::kMonth2,
                                              DtFmtToken::kMonthAbbr, DtFmtToken::kMonthName};
      std::size_t n = run < 4 ? run : 4;
      return pick(n, kMonths[n - 1]);
    }
    case 'w':
      if (run >= 4) return pick(4, DtFmtToken::kWeekLong);
      if (run == 3) return pick(3, DtFmtToken::kWeekShort);
      return DtFmtToken::kLiteral;
    case 'y':
      if (run >= 4) return pick(4, DtFmtToken::kYear4);
      if (run >= 2) return pick(2, DtFmtToken::kYear2);
      return DtFmtToken::kLiteral;
    default:
      return DtFmtToken::kLiteral;
  }
}

const DtFmtItem& DTFMTScanner::Next() {
  item_.text.clear();
  item_.pmText.clear();
  while (pos_ < format_.size() && format_[pos_] == '\n') ++pos_;
  if (pos_ >= format_.size()) {
    item_.token = DtFmtToken::kEnd;
    return item_;
  }
  std::size_t length;
  DtFmtToken t = TokenAt(pos_, length);
  if (t == DtFmtToken::kLiteral) {
    ReadLiteral();
    return item_;
  }
  item_.token = t;
  pos_ += length;
  if (t == DtFmtToken::kAmPm) ReadAmPm();
  return item_;
}

// Consecutive literal characters, escaped ones included, form one text.
void DTFMTScanner::ReadLiteral() {
  item_.token = DtFmtToken::kLiteral;
  std::size_t length;
  while (pos_ < format_.size()) {
    char c = format_[pos_];
    if (c == '\n') {
      ++pos_;
      continue;
    }
    if (c == '\\') {
      if (pos_ + 1 < format_.size()) ++pos_;
      item_.text += format_[pos_++];
      continue;
    }
    if (TokenAt(pos_, length) != DtFmtToken::kLiteral) break;
    item_.text += c;
    ++pos_;
  }
}

// After "[": the AM text up to the first ",", the PM text up to "]" (a
// further "," belongs to the PM text).  An unclosed section ends with the
// format.
void DTFMTScanner::ReadAmPm() {
  bool pm = false;
  while (pos_ < format_.size()) {
    char c = format_[pos_++];
    if (c == ']') break;
    if (c == '\n') continue;
    if (c == ',' && !pm) {
      pm = true;
      continue;
    }
    if (c == '\\' && pos_ < format_.size()) c = format_[pos_++];
    (pm ? item_.pmText : item_.text) += c;
  }
}
