#include "online/TaskStream.h"

#include <algorithm>
#include <cstring>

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

std::size_t TaskStream::StoreRun(const char* data, std::size_t from, std::size_t length) {
  // Inside a line only a CR can start the pattern: the bytes before the
  // next one go into the line at once, in pieces where it overflows.
  const void* cr = std::memchr(data + from, '\r', length - from);
  const std::size_t end = cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : length;
  while (from < end) {
    if (length_ == kMaxLine) Pass(false);
    const std::size_t n = std::min<std::size_t>(end - from, kMaxLine - length_);
    std::memcpy(line_ + length_, data + from, n);
    length_ = static_cast<std::uint16_t>(length_ + n);
    from += n;
  }
  return end;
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
        i = StoreRun(data, i, length);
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
