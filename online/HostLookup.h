#pragma once
// Name and address lookups run on a worker thread of their own, because the
// resolver blocks.  The worker touches nothing of the program: it only posts
// its result, as a LookupDoneEvent, to the mailbox's target, and only while
// that target is alive.
#include <QObject>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class LookupMailbox {
 public:
  explicit LookupMailbox(QObject* target) : target_(target) {}
  // After this no result reaches the old target.
  void Close();
  // Posts the event to the target, or deletes it when the mailbox is closed.
  void Deliver(class QEvent* event);

 private:
  std::mutex mutex_;
  QObject* target_;
};

namespace host_lookup {

// Starts resolving `name` to its first IPv4 address and official name;
// the result carries `request`.  Raises std::system_error when no thread can
// be had.
void StartByName(std::shared_ptr<LookupMailbox> mailbox, std::uint32_t request, std::string name);
// Starts resolving the address (network order) to its host name.
void StartByAddress(std::shared_ptr<LookupMailbox> mailbox, std::uint32_t request, std::uint32_t address);

}  // namespace host_lookup
