#pragma once
// What the posting and mail tasks hand the outbox when they ask for the text
// of a message one part at a time: the part cursor, the mail task's
// recipient list, and the results they record afterwards.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class OutBox;

// The route addresses ("<local@domain>") of a mail part in the order the
// header names them.  The first is the envelope sender (the first mailbox of
// From); "RCPT To:" goes to the ones after it.
struct RecipientList {
  std::vector<std::string> addresses;
  std::uint16_t Count() const { return static_cast<std::uint16_t>(addresses.size()); }
};

// Which part of a message a task writes next: 0 nothing written yet, k >= 1
// part k, -1 every part written.
class PartCursor {
 public:
  static constexpr std::int32_t kDone = -1;

  PartCursor() = default;
  explicit PartCursor(std::int32_t value) : value_(value) {}

  std::int32_t Value() const { return value_; }
  void Set(std::int32_t value) { value_ = value; }
  bool IsDone() const { return value_ < 0; }

 private:
  std::int32_t value_ = 0;
};

// The result of sending one part, recorded by OutBox::RecordSendResult.
enum : int {
  SEND_OK = 0,
  SEND_FAILED = 1,
  SEND_ABANDONED = 2,
};

// Writes the next part of outbox message i to `out` and advances `cursor`.
// `recipients` is the mail task's list (the mail part), null for the
// article part.  1 when a part was written, 0 when nothing was.
int WriteOutgoingPart(OutBox& box, std::int32_t i, std::ostream& out, RecipientList* recipients,
                      PartCursor& cursor);
