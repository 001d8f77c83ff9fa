#include "messages/RecipientListBuilder.h"

#include <limits>

#include "foundation/XError.h"
#include "msgformat/ADRSParser.h"
#include "msgformat/MsgFields.h"

namespace {

constexpr std::uint32_t kNoSenderLine = 1;
constexpr std::size_t kMaxEntries = std::numeric_limits<std::uint16_t>::max();

}  // namespace

void RecipientListBuilder::Build() {
  const std::size_t before = list_.addresses.size();
  ParseField(kFieldFrom, true);
  if (!taken_) {
    list_.addresses.resize(before);
    count_ = 0;
    throw XError(MakeErrorCode(kErrCatApp, kModMsgWriter, kNoSenderLine), -1,
                 "The From field holds no address to send from.");
  }
  for (std::uint16_t row : {kFieldTo, kFieldCc, kFieldBcc}) ParseField(row, false);
}

void RecipientListBuilder::ParseField(std::uint16_t row, bool firstOnly) {
  const std::string* value = fields_.Find(row);
  firstOnly_ = firstOnly;
  taken_ = false;
  seen_ = false;
  if (!value) return;
  // A syntax error ends the field; the mailboxes before it have been taken.
  ADRSParser parser;
  (void)parser.ParseString(*value, *this);
}

void RecipientListBuilder::OnAddress(const std::string& local, const std::string& domain,
                                     const std::string& /*phrase*/) {
  // The first mailbox of From is the sender; when it cannot be used, no later
  // one stands in for it (the part then fails).  Further mailboxes of From
  // are recipients like those of To, Cc and Bcc.
  if (firstOnly_ && seen_ && !taken_) return;
  seen_ = true;
  // The count is 16 bits wide wherever the list travels.
  if (list_.addresses.size() >= kMaxEntries) return;
  // Empty for a mailbox that could not stand in an SMTP command line.
  std::string route = MakeRouteAddress(local, domain);
  if (route.empty()) return;
  list_.addresses.push_back(std::move(route));
  ++count_;
  taken_ = true;
}
