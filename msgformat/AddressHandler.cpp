/*
 * Copies each reported mailbox over the last one and counts them.
 */
#include "msgformat/AddressHandler.h"

void CopyAddressHandler::OnAddress(const std::string& local, const std::string& domain,
                                   const std::string& phrase) {
  local_ = local;
  domain_ = domain;
  phrase_ = phrase;
  ++count_;
}
