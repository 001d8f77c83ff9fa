#pragma once
// OutBoxItem: one message as the outbox window lists it.
#include <cstdint>
#include <string>

struct OutBoxItem {
  std::string subject;
  // The To value of an e-mail, the Newsgroups value of an article.
  std::string destination;
  std::uint32_t time = 0;    // seconds since 1970 GMT of the last save
  std::uint16_t state = 0;   // OUTBOX_HELD ... OUTBOX_SENDING
  std::uint16_t failed = 0;  // 1 when the last send of a part failed
};
