/*
 * Turns the reports of a WinSocket into calls on the connection that owns it, so the state machine
 * never handles the socket layer's callback signatures.
 */
#pragma once
// Inside the connection only.
#include "online/TaskMgrX.h"

// The socket of a connection: every report goes to the machine.
class TaskMgrX::MySocket : public WinSocket {
 public:
  MySocket(WinSockSession& session, TaskMgrX& connection) : WinSocket(session), connection_(connection) {}
  ~MySocket() override = default;

  void OnException(std::uint16_t, const std::string& text) override { connection_.OnSocketException(text); }
  void OnSelectError(std::uint16_t, std::uint16_t error) override { connection_.OnSocketError(error); }
  // OnServerClosed() may destroy this socket. The token is taken first, and the base class runs
  // only while the object still exists.
  void OnClose() override {
    std::weak_ptr<int> alive = AliveToken();
    connection_.OnServerClosed();
    if (!alive.expired()) WinSocket::OnClose();
  }
  void OnOpDone(SocketOp op) override { connection_.OnSocketDone(op); }
  void OnTimeout(SocketOp) override { connection_.OnSocketTimeout(); }
  void OnOpError(SocketOp, int error) override { connection_.OnSocketError(error); }

 private:
  TaskMgrX& connection_;
};
