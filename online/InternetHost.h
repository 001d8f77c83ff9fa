#pragma once
// A host as a lookup gives it: its official name and one IPv4 address.
#include <cstdint>
#include <string>

class InternetHost {
 public:
  InternetHost() = default;
  // The address in network order.
  explicit InternetHost(std::uint32_t address) : address_(address) {}
  InternetHost(std::string name, std::uint32_t address) : name_(std::move(name)), address_(address) {}

  const std::string& Name() const { return name_; }
  std::uint32_t Address() const { return address_; }
  // The address in dotted form.
  std::string AddressText() const;

 private:
  std::string name_;
  std::uint32_t address_ = 0;
};

// The dotted form of an address in network order.
std::string DottedAddress(std::uint32_t address);

// Blanks, tabs and '[' before the address are passed over (a server written
// "[10.0.0.1]"); false unless the rest is an address inet_addr reads, the
// broadcast address excepted, as it reads the same as a failure.
bool ParseDottedAddress(const std::string& text, std::uint32_t& address);
