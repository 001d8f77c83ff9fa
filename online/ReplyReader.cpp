#include "online/ReplyReader.h"

#include <algorithm>
#include <cstring>

std::size_t ReplyReader::Feed(const char* data, std::size_t length) {
  const std::size_t taken = std::min(length, Room());
  if (taken) std::memcpy(buffer_.data() + held_, data, taken);
  held_ += taken;
  return taken;
}

void ReplyReader::Clear() {
  held_ = 0;
  scanned_ = 0;
  skipping_ = false;
}

void ReplyReader::Reset() {
  Clear();
  reply_ = ServerReply();
}

void ReplyReader::Drop(std::size_t count) {
  std::memmove(buffer_.data(), buffer_.data() + count, held_ - count);
  held_ -= count;
  scanned_ = 0;
}

// A full buffer without CR LF: the line is too long to be a reply.  A CR at
// the very end is kept, since its LF may be the next byte to arrive.
void ReplyReader::DiscardOverlong() {
  const bool crLast = held_ > 0 && buffer_[held_ - 1] == '\r';
  held_ = 0;
  if (crLast) buffer_[held_++] = '\r';
  skipping_ = true;
}

std::optional<std::string> ReplyReader::TakeLine() {
  for (;;) {
    const char* begin = buffer_.data();
    const char* end = begin + held_;
    const char* crlf = nullptr;
    for (const char* p = begin + scanned_; p + 1 < end; ++p) {
      if (p[0] == '\r' && p[1] == '\n') {
        crlf = p;
        break;
      }
    }
    if (!crlf) {
      if (held_ == kCapacity || skipping_) DiscardOverlong();
      // What is held has no CR LF; only a CR at its end may start one.
      scanned_ = held_ ? held_ - 1 : 0;
      return std::nullopt;
    }
    const std::size_t length = static_cast<std::size_t>(crlf - begin);
    std::string line(begin, length);
    Drop(length + 2);
    if (skipping_) {
      skipping_ = false;
      continue;
    }
    return line;
  }
}

std::optional<ServerReply> ReplyReader::TakeReply(bool hundredIsFinal) {
  std::optional<std::string> line = TakeLine();
  if (!line) return std::nullopt;
  ServerReply reply = ServerReply::Interpret(*line, hundredIsFinal);
  if (reply.IsFinal()) reply_ = reply;
  return reply;
}

bool ReplyReader::HandOn(ReplyReceiver& receiver) {
  const std::size_t count = held_;
  Clear();
  return receiver.Write(buffer_.data(), count);
}
