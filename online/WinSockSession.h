#pragma once
// The sockets session: the one owner of the program's sockets layer.  Its
// hidden receiver takes the three socket messages and runs the 5-second
// check that enforces time-outs and nudges stalled transfers.
#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/WinTimer.h"

class LookupMailbox;
class WinSocket;
class WinSockSession;

// The hidden window of the session: the target of every socket message.
class WinSockSessionX : public QObject, public WinTimer {
 public:
  explicit WinSockSessionX(WinSockSession& owner);
  ~WinSockSessionX() override;

  bool event(QEvent* event) override;
  void OnTimer(std::uint64_t now) override;

  // Posts a message to this window; it owns the event.
  void Post(QEvent* event);
  // Where the lookup workers post their results.
  const std::shared_ptr<LookupMailbox>& Mailbox() const { return mailbox_; }

  void Add(WinSocket* socket);
  void Remove(WinSocket* socket);
  const std::vector<WinSocket*>& Sockets() const { return sockets_; }

 private:
  void OnLookupDone(class LookupDoneEvent& message);
  void OnSocketEvent(class SocketMsgEvent& message);
  void OnSocketOpDone(class SocketMsgEvent& message);
  WinSocket* FindBySerial(std::uint32_t serial) const;

  WinSockSession& owner_;
  std::vector<WinSocket*> sockets_;  // insertion order: the order of dispatch
  bool setChanged_ = false;
  std::uint64_t pass_ = 0;
  std::shared_ptr<LookupMailbox> mailbox_;
};

class WinSockSession {
 public:
  // The version asked for (the task manager asks 0x0101).  Raises XError
  // "Requested winsock version not supported" below 1.1.
  explicit WinSockSession(std::uint16_t version);
  virtual ~WinSockSession();
  WinSockSession(const WinSockSession&) = delete;
  WinSockSession& operator=(const WinSockSession&) = delete;

  void AddSocket(WinSocket* socket);
  void RemoveSocket(WinSocket* socket);
  // Whether a socket of the set waits for an asynchronous lookup.
  bool IsLookupPending() const;
  // The same, not counting `except`.
  bool IsOtherLookupPending(const WinSocket* except) const;

  WinSockSessionX& Window() { return *window_; }
  // Numbers for socket handles and lookup requests: never 0, never reused.
  std::uint32_t NextSerial() { return ++serial_; }

 protected:
  virtual void OnSocketAdded(WinSocket* /*socket*/) {}
  virtual void OnSocketRemoved(WinSocket* /*socket*/) {}

 private:
  std::unique_ptr<WinSockSessionX> window_;
  std::uint32_t serial_ = 0;
};
