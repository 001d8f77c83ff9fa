#pragma once
// What takes the bytes of a socket's data read.
#include <cstddef>
#include <cstdint>

class WinSockReceiver {
 public:
  virtual ~WinSockReceiver() = default;
  // Nonzero to go on receiving, 0 when it has had all it wants.
  virtual std::uint16_t Write(const char* data, std::size_t length) = 0;
};
