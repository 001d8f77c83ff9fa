#pragma once
// StoredMessage: what the writer of outgoing text needs of one outbox
// message, so that it does not depend on how the outbox keeps it.
#include <cstdint>
#include <string>

class StoredMessage {
 public:
  virtual ~StoredMessage() = default;
  // The stored text: the header lines as MsgFields::WriteAll writes them, an
  // empty line, the body with CR LF line ends, not dot-stuffed.
  virtual std::string ReadText() = 0;
  // The record's time, seconds since 1970-01-01 00:00:00 GMT.
  virtual std::uint32_t Time() = 0;
  // Rewrites the record's time and tells the views.
  virtual void SetTime(std::uint32_t seconds) = 0;
};
