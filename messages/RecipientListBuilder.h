#pragma once
// RecipientListBuilder: the recipient list of a mail part, read from the
// message's address fields by the address list parser.  The first entry is
// the envelope sender, the first mailbox of From; every mailbox of To, Cc and
// Bcc follows in header order, duplicates included.
#include <cstdint>
#include <string>

#include "messages/OutgoingWriter.h"
#include "msgformat/AddressHandler.h"

class MsgFields;

class RecipientListBuilder : public AddressHandler {
 public:
  RecipientListBuilder(const MsgFields& fields, RecipientList& list)
      : fields_(fields), list_(list) {}

  // Appends the sender and the recipients to the list.  Raises XError "The
  // From field holds no address to send from." and leaves the list as it
  // was when From names no usable mailbox: a recipient must never be taken
  // for the sender.
  void Build();

  void OnAddress(const std::string& local, const std::string& domain,
                 const std::string& phrase) override;

  // The entries this builder appended.
  std::uint16_t Count() const { return count_; }

 private:
  void ParseField(std::uint16_t row, bool firstOnly);

  const MsgFields& fields_;
  RecipientList& list_;
  std::uint16_t count_ = 0;
  bool firstOnly_ = false;  // From: its first mailbox must be the sender
  bool seen_ = false;       // the field being parsed reported a mailbox
  bool taken_ = false;      // and one of them was taken
};
