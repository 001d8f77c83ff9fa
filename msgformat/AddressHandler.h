#pragma once
// Receivers of the mailboxes that the address list parser recognises.
#include <string>

class AddressHandler {
 public:
  virtual ~AddressHandler() = default;
  // One mailbox, reported in input order as soon as it is complete.
  virtual void OnAddress(const std::string& local, const std::string& domain,
                         const std::string& phrase) = 0;
};

// Keeps the last mailbox reported, and counts them.
class CopyAddressHandler : public AddressHandler {
 public:
  void OnAddress(const std::string& local, const std::string& domain,
                 const std::string& phrase) override;

  const std::string& Local() const { return local_; }
  const std::string& Domain() const { return domain_; }
  const std::string& Phrase() const { return phrase_; }
  int Count() const { return count_; }

 private:
  std::string local_;
  std::string domain_;
  std::string phrase_;
  int count_ = 0;
};
