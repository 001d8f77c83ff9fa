#pragma once
// The writer of outgoing text: the wire text of one part of an outbox
// message, for the posting and mail tasks.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class OutBox;

// The results a posting or mail task reports for one part of a message.
enum : std::int16_t {
  SEND_OK = 0,
  SEND_FAILED = 1,
  SEND_ABANDONED = 2,
};

// The recipients of a mail part: route addresses, the envelope sender first.
struct RecipientList {
  std::vector<std::string> addresses;
  std::uint16_t Count() const { return static_cast<std::uint16_t>(addresses.size()); }
};

// Where a task stands in its message: 0 nothing written yet, k >= 1 part k
// is next, -1 every part written.
class PartCursor {
 public:
  static constexpr std::int32_t kDone = -1;

  PartCursor() = default;
  std::int32_t Get() const { return value_; }
  void Set(std::int32_t value) { value_ = value; }
  bool IsDone() const { return value_ < 0; }

 private:
  std::int32_t value_ = 0;
};

// Writes the next part of message i to `out` and advances the cursor; 1 when
// a part was written, 0 when nothing was.  `recipients` is given for a mail
// part, null for an article part.
// TODO(msg-writer): defined by the writer of outgoing text.
int WriteOutgoingPart(OutBox& box, std::int32_t i, std::ostream& out, RecipientList* recipients,
                      PartCursor& cursor);
