/*
 * Converts IPv4 addresses between network-order numbers and dotted text, leaving the caller's
 * address untouched when parsing fails.
 */
#include "online/InternetHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>

std::string DottedAddress(std::uint32_t address) {
  in_addr in{};
  in.s_addr = address;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &in, text, sizeof text);
  return text;
}

std::string InternetHost::AddressText() const { return DottedAddress(address_); }

bool ParseDottedAddress(const std::string& text, std::uint32_t& address) {
  std::size_t start = text.find_first_not_of(" \t[");
  if (start == std::string::npos) return false;
  // The closing bracket of "[10.0.0.1]" ends the address, as a blank does.
  std::size_t end = text.find_first_of(" \t]", start);
  std::string dotted = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  in_addr_t result = inet_addr(dotted.c_str());
  if (result == INADDR_NONE) return false;
  address = result;
  return true;
}
