#include "online/TaskStream.h"

namespace {
constexpr char kTerminator[5] = {'\r', '\n', '.', '\r', '\n'};
}

void TaskStream::Reset() {
  lineCount_ = 0;
  match_ = stored_ ? 0 : 2;
  length_ = 0;
  ended_ = false;
  line_[0] = '\0';
}

void TaskStream::SetStoredText(bool stored) {
  stored_ = stored;
  Reset();
}

void TaskStream::OnLine(std::string_view, bool) {}

void TaskStream::Pass(bool complete) {
  line_[length_] = '\0';
  const std::uint16_t length = length_;
  length_ = 0;
  if (complete) ++lineCount_;
  OnLine(std::string_view(line_, length), complete);
}

void TaskStream::Store(char c) {
  if (length_ == kMaxLine) Pass(false);
  line_[length_++] = c;
}

bool TaskStream::Write(const char* data, std::size_t length) {
  if (ended_) return false;
  for (std::size_t i = 0; i < length;) {
    const char c = data[i];
    if (c == kTerminator[match_]) {
      ++i;
      if (match_ == 1) {
        Pass(true);
        match_ = stored_ ? 0 : 2;
      } else if (match_ == 4) {
        ended_ = true;
        return false;
      } else {
        // A "." at the start of a line is swallowed here: either it is the
        // stuffing of a line that began with a dot, or the terminator.
        ++match_;
      }
      continue;
    }
    switch (match_) {
      case 0:
        Store(c);
        ++i;
        break;
      case 1:
      case 4:
        // The CR taken for the pattern was part of the line after all.
        Store('\r');
        match_ = 0;
        break;
      default:
        match_ = 0;
        break;
    }
  }
  return true;
}
