/*
 * Runs one connection as a state machine. Tasks wait in queue_; RunNextTask moves the front one
 * into current_ and either starts its dialogue or connects first. Socket reports become inputs,
 * with any error text stored beforehand, and HandleInput passes them to the handler of the current
 * state or to the running task's dialogue. FinishTask and Fail both drop the running task and post
 * an event instead of starting the next one themselves. Once doomed_ is set, RunNextTask and
 * HandleInput return at once.
 */
#include "online/TaskMgrX.h"
#include "online/TaskMgrXSocket.h"

#include <arpa/inet.h>

#include <stdexcept>

#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "online/CommandLine.h"
#include "online/DebugLog.h"
#include "online/ExceptionText.h"
#include "online/InternetHost.h"
#include "online/Task.h"
#include "online/TaskDialogue.h"
#include "online/TaskEvents.h"
#include "online/TaskMgr.h"
#include "online/Timing.h"
#include "online/WinSockSession.h"
#include "online/WinsockError.h"

namespace {

// One shared empty reply lets Reply() return a reference even when there is no socket.
const ServerReply& NoReply() {
  static const ServerReply none;
  return none;
}

// A command's password never reaches the log, not even its length.
constexpr std::string_view kPassCommand = "AUTHINFO PASS";

}  // namespace

TaskMgrX::TaskMgrX(ConnectionSlot slot, TaskMgr& owner, int serverSetting, ServiceInfo service,
                   int disconnectSwitch, int idleTimeoutSetting)
    : WinTimer(1000),
      slot_(slot),
      owner_(owner),
      serverSetting_(serverSetting),
      service_(service),
      disconnectSwitch_(disconnectSwitch),
      idleTimeoutSetting_(idleTimeoutSetting) {}

// Tasks and the socket are destroyed before the session is given back, as the socket depends on
// it. A connection that holds no session has nothing to release.
TaskMgrX::~TaskMgrX() {
  queue_.clear();
  current_.reset();
  socket_.reset();
  if (session_ == nullptr) return;
  session_ = nullptr;
  // A connection freed after it was stopped may have a successor in its
  // slot: the slot's use of the session is the successor's then.
  const TaskMgrX* live = owner_.Connection(slot_);
  if (live == nullptr || live == this || !live->HoldsSession()) owner_.ReleaseWinsock(slot_);
}

// --- queue -------------------------------------------------------------------

void TaskMgrX::AddTask(std::unique_ptr<Task> task) {
  // Only queues and posts; the task starts later from RunNextTask, not inside the caller.
  queue_.push_back(std::move(task));
  PostRunNext();
}

// One running and two waiting tasks give 3. With no task at all, 0 means kIdle and -1 means some
// other state, such as kDisconnected.
int TaskMgrX::CountTasks() const {
  if (current_) return static_cast<int>(queue_.size()) + 1;
  // Tasks that wait for their TE_RUN_NEXT are pending all the same.
  if (!queue_.empty()) return static_cast<int>(queue_.size());
  return state_ == kIdle ? 0 : -1;
}

// True only while an ordinary task runs and no priority task waits in the queue; with nothing
// running it is false.
bool TaskMgrX::IsPriorityBusy() const {
  if (!current_ || current_->IsPriority()) return false;
  for (const auto& task : queue_)
    if (task->IsPriority()) return false;
  return true;
}

bool TaskMgrX::IdleStep() {
  if (state_ != kSavingBodyAsFile || !current_) return false;
  TaskDialogue* dialogue = FindTaskDialogue(current_->Kind());
  if (dialogue == nullptr) return false;
  try {
    return dialogue->IdleStep(*this, *current_);
  } catch (...) {
    FailOnException();
    return false;
  }
}

void TaskMgrX::PostRunNext() { owner_.PostTaskEvent(slot_, TE_RUN_NEXT); }

void TaskMgrX::RunNextTask() {
  if (doomed_) return;
  try {
    if (!current_ && !queue_.empty()) {
      // The task stays in current_ while the connection is being made, so a later call finds it
      // there and takes no second one from the queue.
      current_ = std::move(queue_.front());
      queue_.pop_front();
    }
    if (current_) {
      // kIdle does not prove that a socket is open: FinishTask sets it after local tasks too, and
      // Fail(kIdle) closes the socket. Falling back to kDisconnected here makes the next network
      // task connect again.
      if (state_ == kIdle && (!socket_ || !socket_->IsOpen())) state_ = kDisconnected;
      // A local task starts even while disconnected. In states other than kIdle and kDisconnected
      // neither branch applies, and the task waits in current_.
      if (state_ == kIdle || (state_ == kDisconnected && !current_->NeedsNetwork()))
        StartTask();
      else if (state_ == kDisconnected)
        Connect();
      return;
    }
    // Nothing is left to run and there is no usable connection, so the owner is told that the slot
    // is closed.
    if (state_ == kDisconnected) {
      if (socket_) socket_->Close();
      owner_.PostTaskEvent(slot_, TE_CLOSED);
    }
  } catch (...) {
    FailOnException();
  }
}

void TaskMgrX::StartTask() {
  try {
    TaskDialogue* dialogue = FindTaskDialogue(current_->Kind());
    if (dialogue == nullptr) throw std::logic_error("task without a dialogue");
    dialogue->Start(*this, *current_);
  } catch (...) {
    FailOnException();
  }
}

void TaskMgrX::FinishTask(const std::string& doneText, bool quiet) {
  // The task is destroyed before doneText is used, so the text must not be a reference into the
  // task.
  current_.reset();
  if (quiet)
    LogLine(doneText);
  else
    SetStatus(doneText, true);
  state_ = kIdle;
  PostRunNext();
}

// Waiting tasks are simply destroyed; only the running one gets Abort, and an exception from it is
// swallowed so that the task is dropped regardless.
void TaskMgrX::DropTasks() {
  queue_.clear();
  if (current_) {
    try {
      current_->Abort();
    } catch (...) {
    }
    current_.reset();
  }
}

// --- status and log ------------------------------------------------------------

void TaskMgrX::SetStatus(const std::string& text, bool done, bool quiet) {
  statusText_ = text;
  owner_.SetStatusText(slot_, text, done, quiet);
}

void TaskMgrX::LogLine(const std::string& text) { owner_.Log(slot_, text); }

bool TaskMgrX::Verbose() const { return IsDebugLogOn() || ParamTable::GetInt(kParamDebuggingVerboseLog) != 0; }

void TaskMgrX::SetLastError(const std::string& text, std::uint16_t code) {
  lastErrorText_ = text;
  lastErrorCode_ = code;
}

WinSocket* TaskMgrX::Socket() const { return socket_.get(); }

const ServerReply& TaskMgrX::Reply() const { return socket_ ? socket_->Reader().Reply() : NoReply(); }

// --- sending and reading -----------------------------------------------------------

void TaskMgrX::SendCommand(std::string_view head, std::initializer_list<std::string_view> arguments) {
  const std::string line = CommandLine::Build(head, arguments);
  // The masking depends on an exact match of the head, so the password must be passed as an
  // argument and never as part of the head.
  const bool secret = head == kPassCommand;
  if (Verbose()) {
    if (secret)
      LogLine("   <AUTHINFO PASS ********");
    else
      LogLine("   <" + line.substr(0, line.size() - 2));
  }
  socket_->Reader().CommandSent();
  socket_->SendText(line, TimingTimeoutMs(kParamTimingSendTimeout), true, secret);
}

void TaskMgrX::SendCommandThen(ConnectionState next, std::string_view head,
                               std::initializer_list<std::string_view> arguments) {
  // Both states are set before the send, so that the report of its completion finds them in place.
  state_ = kSendingCmd;
  nextState_ = next;
  SendCommand(head, arguments);
}

void TaskMgrX::ReadReply(int timingSetting) {
  socket_->ReadLine(false, TimingTimeoutMs(timingSetting), state_ == kWaitingForAlive);
}

void TaskMgrX::ReadData(ReplyReceiver& receiver) {
  socket_->ReadData(&receiver, false, TimingTimeoutMs(kParamTimingResponseTimeout));
}

// On false the connection has already failed and the running task is destroyed, so the caller must
// return without touching the task. If no reply was read, the earlier error text is kept.
bool TaskMgrX::CheckReply(std::uint16_t low, std::uint16_t high, ConnectionState state) {
  if (Reply().Accepts(low, high)) return true;
  if (Reply().IsReply()) SetLastError(Reply().ErrorText(), lastErrorCode_);
  Fail(state);
  return false;
}

// Exceptions from Abort and Close are swallowed so that the closing event is always posted. With
// kIdle the event carries TE_RUN_NEXT, and the queue goes on over a new connection, since the
// socket was closed here; with kDisconnected it carries TE_CLOSED instead.
void TaskMgrX::Fail(ConnectionState state) {
  state_ = state;
  if (current_) {
    try {
      current_->Abort();
    } catch (...) {
    }
    current_.reset();
  }
  try {
    if (socket_) socket_->Close();
  } catch (...) {
  }
  owner_.PostTaskEvent(slot_, TE_ERROR | (state == kDisconnected ? TE_CLOSED : TE_RUN_NEXT));
}

// Called from catch blocks, as it takes its text from the current exception. The comparison relies
// on the login states standing before kIdle in the enum.
void TaskMgrX::FailOnException() {
  SetLastError(CurrentExceptionText(), kErrException);
  // Before the login the connection is of no use; after it, only the task is lost.
  Fail(state_ < kIdle ? kDisconnected : kIdle);
}

// --- socket reports ------------------------------------------------------------------

void TaskMgrX::OnSocketDone(SocketOp op) {
  lastOp_ = op;
  if (op == SOP_READLINE)
    OnReplyLine();
  else
    HandleInput(OPDONE);
}

void TaskMgrX::OnSocketTimeout() {
  SetLastError("Operation timed out.", kErrTimeout);
  HandleInput(OPERROR);
}

void TaskMgrX::OnSocketError(int error) {
  SetLastError(FormatString("Error reported by winsock driver: %.400s", GetWinsockErrorText(error).c_str()),
               static_cast<std::uint16_t>(error));
  HandleInput(OPERROR);
}

void TaskMgrX::OnSocketException(const std::string& text) {
  SetLastError(text, kErrException);
  HandleInput(OPERROR);
}

void TaskMgrX::OnReplyLine() {
  const ServerReply& line = socket_->LastReply();
  if (Verbose()) LogLine(line.LogText());
  // A reply of several lines produces no input until its final line; each earlier one only starts
  // the next read.
  if (!line.IsFinal()) {
    // The rest of the reply is bound by the same time-out: a server that
    // goes silent after a first line must not hold the connection forever.
    try {
      ReadReply(kParamTimingResponseTimeout);
    } catch (...) {
      FailOnException();
    }
    return;
  }
  if (line.IsError()) {
    SetLastError(line.ErrorText(), lastErrorCode_);
    HandleInput(RESPONSE_ERROR);
  } else {
    HandleInput(RESPONSE);
  }
}

void TaskMgrX::OnServerClosed() {
  switch (state_) {
    case kIdle:
      // The state stays kIdle on purpose: RunNextTask then finds the socket closed, changes to
      // kDisconnected and connects for the waiting task.
      if (!queue_.empty()) {
        // Queued work reconnects instead of going down with the connection.
        try {
          socket_->Close();
        } catch (...) {
        }
        PostRunNext();
        return;
      }
      [[fallthrough]];
    case kDisconnected:
    case kSendingQuit:
    case kWaitingForBye:
      if (current_) {
        current_->Abort();
        current_.reset();
      }
      // A new connection has to send its greeting again.
      heloSent_ = 0;
      state_ = kDisconnected;
      LogLine("Connection closed by server.");
      Closed();
      return;
    // In any other state the close interrupts work or login, so it is reported as an error and the
    // running task is aborted.
    default:
      SetLastError("Connection closed unexpectedly by server.", lastErrorCode_);
      Fail(kDisconnected);
  }
}

void TaskMgrX::Closed() {
  state_ = kDisconnected;
  SetStatus("", true);
  if (socket_) socket_->Close();
  owner_.PostTaskEvent(slot_, TE_CLOSED);
}

// --- dispatch ------------------------------------------------------------------------

void TaskMgrX::HandleInput(ConnectionInput input) {
  if (doomed_) return;
  // Kept so that the arrival in kIdle can be told from having been there already.
  const ConnectionState old = state_;
  if (Verbose()) {
    std::string detail;
    if (input == OPDONE) detail = SocketOpName(lastOp_);
    if (input == OPERROR || input == RESPONSE_ERROR) detail = lastErrorText_;
    if (input == RESPONSE) detail = FormatString("%u", static_cast<unsigned>(Reply().Code().value_or(0)));
    LogLine(FormatString("State:%s Input:%s %s", ConnectionStateName(state_), ConnectionInputName(input),
                         detail.c_str()));
  }
  try {
    Dispatch(input);
  } catch (...) {
    FailOnException();
  }
  // The flag may have been set during Dispatch, so it is checked again before logging or
  // restarting timers.
  if (doomed_) return;
  if (Verbose()) LogLine(FormatString("NewState:%s", ConnectionStateName(state_)));
  // A finished command restarts both timers, while going from kWaitingForAlive to kIdle restarts
  // only keepAlive_.
  if (old != kIdle && state_ == kIdle) {
    keepAlive_.Restart();
    // Keep-alive traffic is no activity of the user's.
    if (old != kSendingAliveCmd && old != kWaitingForAlive && old != kReceivingAliveData) activity_.Restart();
  }
}

void TaskMgrX::Dispatch(ConnectionInput input) {
  switch (state_) {
    case kGettingHostName:
    case kConnecting:
    case kWaitingForGreeting:
      return OnConnectingStates(input);
    case kSendingModeReader:
    case kWaitingForModeReaderAck:
    case kSendingAuthUser:
    case kWaitingForAuthUserAck:
    case kSendingAuthPassword:
    case kWaitingForAuthPasswordAck:
      return OnLoginStates(input);
    case kSendingCmd:
    case kSendingQuit:
    case kWaitingForBye:
      return OnIdleStates(input);
    case kSendingAliveCmd:
    case kWaitingForAlive:
    case kReceivingAliveData:
      return OnAliveStates(input);
    case kGettingLocalName:
    case kWaitingForSMTPHeloAck:
      return OnHeloStates(input);
    default:
      break;
  }
  // An input that arrives after its task has gone, for example once Fail has cleared current_, is
  // dropped without an error.
  if (!IsTaskDialogueState(state_) || !current_) return;
  TaskDialogue* dialogue = FindTaskDialogue(current_->Kind());
  if (dialogue == nullptr) throw std::logic_error("task without a dialogue");
  dialogue->OnInput(*this, *current_, state_, input);
}
