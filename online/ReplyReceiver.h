#pragma once
// What a multi-line read is fed with: the bytes of the reply as they arrive,
// in chunks cut wherever the network cut them.
#include <cstddef>

class ReplyReceiver {
 public:
  virtual ~ReplyReceiver() = default;
  // True to go on receiving; false once the receiver has all it wants, and
  // the read then ends.
  virtual bool Write(const char* data, std::size_t length) = 0;
};
