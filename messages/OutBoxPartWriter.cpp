// WriteOutgoingPart: the writer of outgoing text over one message of the
// outbox.  The outbox document comes with the outbox branch; until both are
// in one tree this file has nothing to compile.
#if __has_include("messages/OutBox.h")

#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "messages/OutBox.h"
#include "messages/OutBoxRec.h"
#include "messages/OutgoingPartWriter.h"
#include "messages/OutgoingWriter.h"
#include "messages/StoredMessage.h"

namespace {

// Message i as the writer sees it: its stored text and its record's time.
class OutBoxMessage : public StoredMessage {
 public:
  OutBoxMessage(OutBox& box, std::int32_t i) : box_(box), i_(i) {}

  std::string ReadText() override {
    std::unique_ptr<OutBoxText> text = box_.OpenText(i_);
    if (!text) return std::string();
    std::ostringstream all;
    all << text->Stream().rdbuf();
    return all.str();
  }
  std::uint32_t Time() override {
    OutBoxRec rec;
    return box_.ReadRecord(i_, rec) ? rec.time : 0;
  }
  void SetTime(std::uint32_t seconds) override { box_.SetRecordTime(i_, seconds); }

 private:
  OutBox& box_;
  std::int32_t i_;
};

}  // namespace

int WriteOutgoingPart(OutBox& box, std::int32_t i, std::ostream& out, RecipientList* recipients,
                      PartCursor& cursor) {
  if (cursor.IsDone() || !box.IsValidIndex(i)) return 0;
  OutBoxMessage message(box, i);
  OutgoingPartWriter writer;
  return writer.WritePart(message, out, recipients, cursor);
}

#endif
