#pragma once
// TaskMgrX: one server connection of the task manager.  It owns its task
// queue and socket and runs the state machine that speaks NNTP (BACK, FORG)
// or SMTP (MAIL), or runs local work without a server (IDLE).  Every socket
// report becomes one of four inputs; the handler of the current state sends
// the next command, starts the next read, hands the input to the current
// task's dialogue, or fails.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/StopWatch.h"
#include "foundation/WinTimer.h"
#include "online/ConnectionState.h"
#include "online/TaskKinds.h"
#include "online/TaskStream.h"
#include "online/WinSocket.h"

class Task;
class TaskMgr;
class WinSockSession;

// A server's service: its name, port setting and default port.
struct ServiceInfo {
  const char* name = nullptr;  // null for none (IDLE)
  int portSetting = 0;
  std::uint16_t defaultPort = 0;
};

class TaskMgrX : public WinTimer {
 public:
  // Error codes beside the Windows Sockets ones.
  static constexpr std::uint16_t kErrException = 20000;
  static constexpr std::uint16_t kErrTimeout = 20001;

  TaskMgrX(ConnectionSlot slot, TaskMgr& owner, int serverSetting, ServiceInfo service, int disconnectSwitch,
           int idleTimeoutSetting);
  ~TaskMgrX() override;

  // Appends and posts TE_RUN_NEXT.
  void AddTask(std::unique_ptr<Task> task);
  // With a current task: queued + 1; without: 0 when Idle, -1 otherwise.
  int CountTasks() const;
  // Only in Disconnected: starts connecting afresh.
  void Connect();
  // `keep` leaves an idle connected connection open.
  void Close(bool keep);
  void RunNextTask();
  // Busy with work that is no priority retrieval, none of which is queued:
  // a priority retrieval then runs on FORG.
  bool IsPriorityBusy() const;
  bool IdleStep();

  // --- services of the task dialogues ---
  void SetStatus(const std::string& text, bool done = false, bool quiet = false);
  void LogLine(const std::string& text);
  // Builds the command line (CommandLine) and sends it with the command
  // time-out; the state must have been set by the caller.
  void SendCommand(std::string_view head, std::initializer_list<std::string_view> arguments = {});
  // Enters SendingCmd; once the command has gone, `next` and a reply read.
  void SendCommandThen(ConnectionState next, std::string_view head,
                       std::initializer_list<std::string_view> arguments = {});
  // A reply line with the time-out of the Timing setting.
  void ReadReply(int timingSetting);
  // The rest of a multi-line reply into the receiver, with the reply
  // time-out.  The receiver must outlive the read.
  void ReadData(ReplyReceiver& receiver);
  // The task is deleted, the status set (done), Idle, TE_RUN_NEXT.  Quiet,
  // the text is only logged, so that an error text stays in the status bar.
  void FinishTask(const std::string& doneText, bool quiet = false);
  void PostRunNext();
  // True when the reply of this exchange lies in low..high; else the last
  // error says what the server said and the connection fails to `state`.
  bool CheckReply(std::uint16_t low, std::uint16_t high, ConnectionState state);
  bool CheckReply(std::uint16_t code, ConnectionState state) { return CheckReply(code, code + 9, state); }
  // Sets the state; aborts and deletes the current task, closes the socket
  // and posts TE_ERROR with TE_CLOSED (Disconnected) or TE_RUN_NEXT.
  void Fail(ConnectionState state);
  // The mail dialogue's HELO, before its first message on the connection.
  void StartHelo();
  bool HeloSent() const { return heloSent_ != 0; }
  // The exchange is logged line by line.
  bool Verbose() const;

  ConnectionSlot Slot() const { return slot_; }
  ConnectionState State() const { return state_; }
  void SetState(ConnectionState state) { state_ = state; }
  Task* CurrentTask() const { return current_.get(); }
  // The final reply of the exchange in progress: "no reply" once a command
  // has gone and until its answer came, so a time-out or socket error never
  // finds an earlier command's code.
  const ServerReply& Reply() const;
  std::optional<std::uint16_t> LastReplyCode() const { return Reply().Code(); }
  const std::string& LastErrorText() const { return lastErrorText_; }
  void SetLastError(const std::string& text, std::uint16_t code);
  std::uint16_t LastErrorCode() const { return lastErrorCode_; }
  const std::string& StatusText() const { return statusText_; }
  bool UseXHdr() const { return useXHdr_ != 0; }
  void SetUseXHdr(bool on) { useXHdr_ = on ? 1 : 0; }
  WinSocket* Socket() const;
  // Whether this connection counts as a user of the sockets session.
  bool HoldsSession() const { return session_ != nullptr; }

  // A modal dialog of this connection is running: the task manager must not
  // delete it now, only mark it doomed; it then does nothing more.
  bool InModal() const { return modal_ > 0; }
  void MarkDoomed() { doomed_ = true; }
  bool Doomed() const { return doomed_; }
  void OnTimer(std::uint64_t now) override;

 private:
  class MySocket;
  friend class MySocket;

  // Socket reports, as the machine sees them.
  void OnSocketDone(SocketOp op);
  void OnSocketTimeout();
  void OnSocketError(int error);
  void OnSocketException(const std::string& text);
  void OnServerClosed();
  void OnReplyLine();

  void HandleInput(ConnectionInput input);
  void Dispatch(ConnectionInput input);
  void FailOnException();
  void StartTask();

  void OpenConnection();
  void RetryConnect(bool retryable);
  // Online/RetryConnectCloseWinsock: the pause between attempts lets the
  // sockets session go, so a dial-up line can hang up.
  void HangUpForPause();
  void LoginStep();
  void LoginRefused();
  void LoginDone();
  void Closed();
  void DropTasks();
  bool IsNews() const { return slot_ == SLOT_BACK || slot_ == SLOT_FORG; }
  std::string AttemptText() const;
  std::uint16_t ResolvePort();

  void OnConnectingStates(ConnectionInput input);
  void OnLoginStates(ConnectionInput input);
  void OnIdleStates(ConnectionInput input);
  void OnAliveStates(ConnectionInput input);
  void OnHeloStates(ConnectionInput input);

  std::deque<std::unique_ptr<Task>> queue_;
  ConnectionSlot slot_;
  TaskMgr& owner_;
  int serverSetting_;
  ServiceInfo service_;
  std::uint16_t port_ = 0;  // network order
  std::unique_ptr<Task> current_;
  ConnectionState state_ = kDisconnected;
  ConnectionState nextState_ = kDisconnected;
  int disconnectSwitch_;
  int idleTimeoutSetting_;
  StopWatch activity_{true};
  StopWatch keepAlive_{true};
  std::string lastErrorText_;
  std::uint16_t useXHdr_ = 0;
  std::uint16_t heloSent_ = 0;
  std::uint16_t lastErrorCode_ = 0;
  SocketOp lastOp_ = SOP_IDLE;
  std::string statusText_;
  std::string password_;
  std::unique_ptr<MySocket> socket_;
  TaskStream aliveStream_;
  std::uint16_t attempts_ = 0;
  StopWatch retryWatch_;
  // The socket and the session are let go on the next tick, outside the
  // socket's own report that asked for the retry.
  bool hangUpPending_ = false;
  WinSockSession* session_ = nullptr;
  int modal_ = 0;
  bool doomed_ = false;
};
