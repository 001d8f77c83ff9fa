/*
 * Resolves names and IPv4 addresses with blocking calls on detached threads, each of which ends by
 * handing one LookupDoneEvent to a LookupMailbox. The thread shares ownership of the mailbox, so
 * the mailbox may outlive the object that asked. Close and Deliver take the same mutex, so the
 * target must close its mailbox before it is destroyed.
 */
#include "online/HostLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <cerrno>
#include <thread>

#include "online/SocketEvents.h"
#include "online/WinsockError.h"

void LookupMailbox::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  target_ = nullptr;
}

void LookupMailbox::Deliver(QEvent* event) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (target_ == nullptr) {
    delete event;
    return;
  }
  // postEvent takes ownership of the event and may be called from another thread. The lock is held
  // across it so that Close cannot return while a post is under way.
  QCoreApplication::postEvent(target_, event);
}

namespace {

LookupDoneEvent* ResolveName(std::uint32_t request, const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* result = nullptr;
  int rc = getaddrinfo(name.c_str(), nullptr, &hints, &result);
  // errno is read at once, before freeaddrinfo or another call can change it.
  int status = WinsockErrorFromLookup(rc, errno);
  InternetHost host;
  if (rc == 0) {
    if (result != nullptr && result->ai_addr != nullptr) {
      // The hints ask for AF_INET only, which makes this cast valid. Only the first result is
      // used.
      const auto* in = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
      host = InternetHost(result->ai_canonname ? result->ai_canonname : name, in->sin_addr.s_addr);
    } else {
      status = kWsaNoData;
    }
  }
  if (result != nullptr) freeaddrinfo(result);
  return new LookupDoneEvent(request, status, host);
}

LookupDoneEvent* ResolveAddress(std::uint32_t request, std::uint32_t address) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_addr.s_addr = address;
  char name[NI_MAXHOST] = {};
  // NI_NAMEREQD turns a missing name into an error; without it the dotted address would come back
  // as the name.
  int rc = getnameinfo(reinterpret_cast<const sockaddr*>(&in), sizeof in, name, sizeof name, nullptr, 0,
                       NI_NAMEREQD);
  int status = WinsockErrorFromLookup(rc, errno);
  return new LookupDoneEvent(request, status, rc == 0 ? InternetHost(name, address) : InternetHost());
}

}  // namespace

namespace host_lookup {

void StartByName(std::shared_ptr<LookupMailbox> mailbox, std::uint32_t request, std::string name) {
  std::thread([mailbox, request, name = std::move(name)] {
    mailbox->Deliver(ResolveName(request, name));
  }).detach();
}

void StartByAddress(std::shared_ptr<LookupMailbox> mailbox, std::uint32_t request, std::uint32_t address) {
  std::thread([mailbox, request, address] { mailbox->Deliver(ResolveAddress(request, address)); }).detach();
}

}  // namespace host_lookup
