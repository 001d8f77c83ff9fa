/*
 * Parses the whole list into a handler whose final state is the last mailbox reported, so two
 * mailboxes yield the second.
 */
#include "database/articles/ProfileAddress.h"

#include "msgformat/ADRSParser.h"
#include "msgformat/AddressHandler.h"

bool LastMailboxOf(const std::string& text, std::string& local, std::string& domain,
                   std::string& phrase) {
  CopyAddressHandler last;
  ADRSParser parser;
  parser.ParseString(text, last);  // the mailboxes before an error count
  local = last.Local();
  domain = last.Domain();
  phrase = last.Phrase();
  return last.Count() > 0;
}
