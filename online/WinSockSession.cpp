/*
 * Models a Windows Sockets session on POSIX sockets and the Qt event loop. The session checks the
 * requested version and owns one hidden event receiver that keeps the list of its sockets. Posted
 * events carry a serial or a lookup request instead of a pointer; the receiver looks up the
 * matching socket and reports to it, and drops events that match none. A timer also gives each
 * socket a periodic check. Reports go through one guard, since they may throw or delete the very
 * socket they are for.
 */
#include "online/WinSockSession.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <algorithm>

#include "online/ExceptionText.h"
#include "online/HostLookup.h"
#include "online/SockLog.h"
#include "online/SocketEvents.h"
#include "online/WinSocket.h"
#include "online/WinsockError.h"

namespace {

constexpr std::uint32_t kCheckPeriodMs = 5000;
constexpr std::uint16_t kSupportedVersion = 0x0101;

// Qt must not see an exception, and a connection whose report raised must
// not wait for ever: whatever escapes a report fails the socket through
// OnException, and what escapes that is only logged.
template <typename Call>
void GuardedReport(WinSocket* socket, std::uint16_t event, Call call) {
  // The call may destroy the socket, so its life is tracked by the token and checked before
  // OnException() is called on it.
  std::weak_ptr<int> alive = socket->AliveToken();
  try {
    call();
    return;
  } catch (...) {
    std::string text = CurrentExceptionText();
    if (alive.expired()) {
      SockLog("SOCK exception after close: %s", text.c_str());
      return;
    }
    try {
      socket->OnException(event, text);
    } catch (...) {
      SockLog("SOCK exception in exception report: %s", CurrentExceptionText().c_str());
    }
  }
}

std::uint16_t MaxSockets() {
  rlimit limit{};
  // A descriptor limit of 1024 is returned as it is; an unlimited, larger or unreadable one
  // becomes 65535, the most 16 bits hold.
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur > 0xffff) return 0xffff;
  return static_cast<std::uint16_t>(limit.rlim_cur);
}

}  // namespace

WinSockSessionX::WinSockSessionX(WinSockSession& owner)
    : WinTimer(kCheckPeriodMs), owner_(owner), mailbox_(std::make_shared<LookupMailbox>(this)) {
  setObjectName(QStringLiteral("WinSockSession"));
  sockets_.reserve(29);
}

// The mailbox is shared and may outlive this object, to which it holds a plain pointer, so it is
// closed here.
WinSockSessionX::~WinSockSessionX() { mailbox_->Close(); }

// Qt takes ownership of the event, which must therefore be allocated with new. postEvent() may be
// called from any thread.
void WinSockSessionX::Post(QEvent* event) { QCoreApplication::postEvent(this, event); }

void WinSockSessionX::Add(WinSocket* socket) { sockets_.push_back(socket); }

void WinSockSessionX::Remove(WinSocket* socket) {
  auto it = std::find(sockets_.begin(), sockets_.end(), socket);
  if (it == sockets_.end()) return;
  sockets_.erase(it);
  // Tells a walk in OnTimer() that its index may now skip a socket. Add() needs no such flag,
  // because new sockets go to the end, where the walk still reaches them.
  setChanged_ = true;
}

WinSocket* WinSockSessionX::FindBySerial(std::uint32_t serial) const {
  if (serial == 0) return nullptr;
  for (WinSocket* socket : sockets_) {
    if (socket->Handle() == serial) return socket;
  }
  return nullptr;
}

bool WinSockSessionX::event(QEvent* event) {
  switch (static_cast<int>(event->type())) {
    case WM_HOST_LOOKUP_DONE: OnLookupDone(static_cast<LookupDoneEvent&>(*event)); return true;
    case WM_SOCKET_EVENT: OnSocketEvent(static_cast<SocketMsgEvent&>(*event)); return true;
    case WM_SOCKET_OP_DONE: OnSocketOpDone(static_cast<SocketMsgEvent&>(*event)); return true;
    default: return QObject::event(event);
  }
}

void WinSockSessionX::OnLookupDone(LookupDoneEvent& message) {
  // Zero means no lookup; without this test it would match the first socket that has none running.
  if (message.Request() == 0) return;
  for (WinSocket* socket : sockets_) {
    if (socket->LookupRequest() != message.Request()) continue;
    GuardedReport(socket, 0, [&] { socket->OnLookupDone(message.Status(), message.Host()); });
    // The report may have changed sockets_, so the loop must not go on.
    return;
  }
}

void WinSockSessionX::OnSocketEvent(SocketMsgEvent& message) {
  // OnSelectMsg hands its own callbacks' exceptions to OnException.
  if (WinSocket* socket = FindBySerial(message.Serial())) {
    GuardedReport(socket, static_cast<std::uint16_t>(message.LParam() & 0xffff),
                  [&] { socket->OnSelectMsg(message.LParam(), false); });
  }
}

void WinSockSessionX::OnSocketOpDone(SocketMsgEvent& message) {
  WinSocket* socket = FindBySerial(message.Serial());
  if (socket == nullptr) return;
  // Noted before the report, which may start the next operation or delete the socket.
  socket->OpDoneDelivered();
  // The low word holds the operation, the high word the error: 0x274D0002 is operation 2 with
  // error 10061.
  auto op = static_cast<SocketOp>(message.LParam() & 0xffff);
  int error = static_cast<int>(message.LParam() >> 16);
  GuardedReport(socket, 0, [&] {
    if (error != 0) {
      socket->OnOpError(op, error);
    } else {
      socket->OnOpDone(op);
    }
  });
}

void WinSockSessionX::OnTimer(std::uint64_t /*now*/) {
  // Callbacks may delete sockets or make new ones; when the set changed the
  // walk starts again from the front, passing over those already served.
  ++pass_;
  setChanged_ = false;
  for (std::size_t i = 0; i < sockets_.size(); ++i) {
    WinSocket* socket = sockets_[i];
    if (socket->lastPass == pass_) continue;
    socket->lastPass = pass_;
    GuardedReport(socket, 0, [&] { socket->OnPeriodicCheck(); });
    if (setChanged_) {
      setChanged_ = false;
      // The loop's ++i wraps this to 0. Sockets already served carry the current pass number and
      // are skipped, so none is checked twice in one tick.
      i = static_cast<std::size_t>(-1);
    }
  }
}

WinSockSession::WinSockSession(std::uint16_t version) {
  SockLog("SOCK WSAStartup( ver=%hx)", version);
  // Major byte low, minor byte high, as the version word has it.
  bool supported = (version & 0xff) > 1 || ((version & 0xff) == 1 && (version >> 8) >= 1);
  // Version 1.1 and later pass: 0x0002 (2.0) by its major byte alone, while 0x0001 (1.0) is
  // refused.
  int result = supported ? 0 : kWsaVerNotSupported;
  SockLog("SOCK    ret=%d ver=%hx hi=%hx des=%.100s stat=%.100s maxsock=%hu", result, kSupportedVersion,
          kSupportedVersion, "POSIX sockets", "Running", MaxSockets());
  // Raised before the window is made, so a refused version leaves none behind.
  ThrowWinsockError(result);
  window_ = std::make_unique<WinSockSessionX>(*this);
}

WinSockSession::~WinSockSession() { SockLog("SOCK WSACleanup()"); }

void WinSockSession::AddSocket(WinSocket* socket) {
  window_->Add(socket);
  OnSocketAdded(socket);
}

void WinSockSession::RemoveSocket(WinSocket* socket) {
  // Taken off the list first, so OnSocketRemoved() sees the set without this socket.
  window_->Remove(socket);
  OnSocketRemoved(socket);
}

bool WinSockSession::IsLookupPending() const { return IsOtherLookupPending(nullptr); }

bool WinSockSession::IsOtherLookupPending(const WinSocket* except) const {
  for (const WinSocket* socket : window_->Sockets()) {
    // A lookup counts only while an operation is running and a request number is set.
    if (socket != except && socket->Op() != SOP_IDLE && socket->LookupRequest() != 0) return true;
  }
  return false;
}
