// The connection's own states: connecting, greeting, logging in, the idle
// timer with its keep-alive and disconnection, HELO, and saying goodbye.
#include <arpa/inet.h>

#include <algorithm>

#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "online/InternetHost.h"
#include "online/Task.h"
#include "online/TaskDialogue.h"
#include "online/TaskEvents.h"
#include "online/TaskMgr.h"
#include "online/TaskMgrX.h"
#include "online/TaskMgrXSocket.h"
#include "online/Timing.h"
#include "online/WinSockSession.h"

namespace {

// 10060 and 10061 are the Windows Sockets codes for a timed-out and a refused connection. Other
// errors end the attempts at once.
bool IsRetryableConnectError(std::uint16_t code) {
  return code == 10060 || code == 10061 || code == TaskMgrX::kErrTimeout;
}

}  // namespace

// --- opening -----------------------------------------------------------------------

void TaskMgrX::Connect() {
  if (state_ != kDisconnected) return;
  // The counter is reset here and not in OpenConnection(), because retries pass through there too
  // and must keep their count.
  attempts_ = 0;
  OpenConnection();
}

std::string TaskMgrX::AttemptText() const {
  const int retries = ParamTable::GetInt(kParamOnlineRetryConnectAttempts);
  if (retries <= 0) return "";
  // With 3 retries set, the first try (attempts_ 0) reads " (Attempt 1 of 4)": the first try is
  // counted besides the retries.
  return FormatString(" (Attempt %u of %u)", static_cast<unsigned>(attempts_ + 1), static_cast<unsigned>(retries + 1));
}

std::uint16_t TaskMgrX::ResolvePort() {
  // The setting holds 16 bits: a port above 32767 is kept as its bit pattern.
  std::uint16_t port = static_cast<std::uint16_t>(ParamTable::GetInt(service_.portSetting));
  // A setting of 0 stands for the service's default port.
  if (port == 0) port = service_.defaultPort;
  std::uint16_t network = htons(port);
  // Only the default port is looked up by service name. A port the user changed is taken
  // literally, and a failed lookup leaves the value from htons().
  if (port == service_.defaultPort) {
    try {
      network = socket_->GetServicePort(service_.name, "tcp");
    } catch (const XError&) {
      // No services entry: the configured number stands.
    }
  }
  return network;
}

void TaskMgrX::OpenConnection() {
  SetStatus("Loading winsock driver.");
  WinSockSession* session = owner_.LoadWinsock(slot_);
  // Without a session the connection parks in this state, and OnTimer() calls OpenConnection()
  // again on each tick.
  if (session == nullptr) {
    state_ = kWaitingForSession;
    return;
  }
  session_ = session;
  // The socket object is reused from attempt to attempt. It is made anew only on first use or
  // after HangUpForPause() destroyed it along with the session.
  if (!socket_) socket_ = std::make_unique<MySocket>(*session, *this);
  socket_->Close();
  socket_->Create(0);
  // A new session with the server: a HELO said on an earlier one (before a
  // failed task closed it) counts for nothing here.
  heloSent_ = 0;
  // Resolved before the branch below, because after a name lookup OnConnectingStates() connects
  // with the stored port_.
  port_ = ResolvePort();
  const std::string attempt = AttemptText();
  const std::string server = ParamTable::GetString(serverSetting_);
  std::uint32_t address = 0;
  // A dotted address needs no lookup and goes straight to kConnecting. Both branches set the state
  // before starting the socket operation, so that its report is handled in the state it belongs
  // to.
  if (ParseDottedAddress(server, address)) {
    SetStatus(FormatString("Connecting to server %.400s%s.", server.c_str(), attempt.c_str()));
    state_ = kConnecting;
    socket_->Connect(address, port_, TimingTimeoutMs(kParamTimingConnectTimeout));
  } else {
    SetStatus(FormatString("Looking up server %.400s%s.", server.c_str(), attempt.c_str()));
    state_ = kGettingHostName;
    socket_->LookupName(server, TimingTimeoutMs(kParamTimingGetHostByNameTimeout),
                        ParamTable::GetInt(kParamOnlineRetryGetHostName) != 0);
  }
}

// attempts_ counts the retries already begun. With 3 retries, the first three failures raise it to
// 1, 2 and 3 and open again; the fourth finds 3 >= 3 and fails for good.
void TaskMgrX::RetryConnect(bool retryable) {
  const int retries = ParamTable::GetInt(kParamOnlineRetryConnectAttempts);
  if (!retryable || attempts_ >= retries) return Fail(kDisconnected);
  ++attempts_;
  socket_->Close();
  const int pause = ParamTable::GetInt(kParamOnlineRetryConnectPause);
  // Without a pause the next attempt starts right here, and the session is kept whatever the
  // hang-up setting says.
  if (pause <= 0) return OpenConnection();
  SetStatus(FormatString("Connection attempt %u of %u failed.  Pausing.", static_cast<unsigned>(attempts_),
                         static_cast<unsigned>(retries + 1)),
            false, true);
  hangUpPending_ = ParamTable::GetInt(kParamOnlineRetryConnectCloseWinsock) != 0;
  // From here OnTimer() drives the retry: it compares retryWatch_ with the pause and reopens when
  // the time is up.
  state_ = kRetryConnect;
  retryWatch_.Restart();
}

void TaskMgrX::HangUpForPause() {
  hangUpPending_ = false;
  // The socket was built on the session, so it goes first. session_ is cleared before the release,
  // so HoldsSession() is already false when the owner runs. OpenConnection() later loads a session
  // again.
  socket_.reset();
  if (session_ == nullptr) return;
  session_ = nullptr;
  owner_.ReleaseWinsock(slot_);
}

void TaskMgrX::OnConnectingStates(ConnectionInput input) {
  switch (state_) {
    case kGettingHostName:
      // A failed name lookup is final here; only connect errors and a greeting of 400 lead to
      // RetryConnect().
      if (input == OPERROR) return Fail(kDisconnected);
      if (input != OPDONE) return;
      SetStatus(FormatString("Connecting to server%s.", AttemptText().c_str()));
      state_ = kConnecting;
      socket_->Connect(socket_->GetResolvedHost().Address(), port_, TimingTimeoutMs(kParamTimingConnectTimeout));
      return;
    case kConnecting:
      if (input == OPERROR) return RetryConnect(IsRetryableConnectError(lastErrorCode_));
      if (input != OPDONE) return;
      // The mail server's greeting is its login: it is read where a news
      // server's answer to the password would be.
      state_ = slot_ == SLOT_MAIL ? kWaitingForAuthPasswordAck : kWaitingForGreeting;
      ReadReply(kParamTimingResponseTimeout);
      return;
    default:  // kWaitingForGreeting
      if (input == OPERROR) return Fail(kDisconnected);
      // Only a greeting of 400 is worth another attempt. Any other refusal, or a missing code,
      // makes RetryConnect() fail the connection whatever attempts are left.
      if (input == RESPONSE_ERROR) return RetryConnect(Reply().Code() == 400);
      if (input != RESPONSE) return;
      state_ = kSendingModeReader;
      SendCommand("MODE READER");
  }
}

// --- logging in ----------------------------------------------------------------------

void TaskMgrX::LoginStep() {
  // Taken from the setting at every login, so a value set through SetUseXHdr() lasts no longer
  // than the connection it was set on.
  useXHdr_ = ParamTable::GetInt(kParamOnlineXHdrOnly) != 0 ? 1 : 0;
  if (ParamTable::GetInt(kParamProfileDoAuthorization) != 0) {
    std::string password;
    // While modal_ is raised, InModal() tells the owner to mark this object doomed instead of
    // deleting it, so the members can still be read after the call.
    ++modal_;
    const bool known = owner_.GetPassword(password);
    --modal_;
    // The dialog ran the event loop: the connection may have been stopped,
    // or the server may have gone, while it was open.
    if (doomed_ || state_ != kWaitingForModeReaderAck) return;
    if (known) {
      password_ = password;
      SetStatus("Logging into server.");
      state_ = kSendingAuthUser;
      SendCommand("AUTHINFO USER", {ParamTable::GetString(kParamProfileUserName)});
      return;
    }
  }
  // Reached when authorization is off or no password was supplied: the connection then carries on
  // without logging in.
  LoginDone();
}

void TaskMgrX::LoginRefused() {
  // A server that does not know AUTHINFO lets this connection on without
  // it; the setting stays, since another server (or this one later) may.
  if (Reply().Accepts(500, 501)) return LoginDone();
  // A refused name or password (481, 482, or anything else) is asked again
  // next time, with authorization still on.
  owner_.ForgetPassword();
  password_.clear();
  Fail(kDisconnected);
}

void TaskMgrX::LoginDone() {
  password_.clear();
  state_ = kIdle;
  SetStatus("Connected.");
  // The state must be kIdle by now, since this is where queued work takes over from the login.
  RunNextTask();
}

void TaskMgrX::OnLoginStates(ConnectionInput input) {
  const bool mail = slot_ == SLOT_MAIL;
  if (input == OPERROR) {
    // The comparison relies on the order of ConnectionState: states up to the MODE READER answer
    // come before any password is involved. A later error on a news connection also drops the
    // stored password and fails to kIdle, so queued tasks go on instead of the connection being
    // reported closed.
    if (state_ <= kWaitingForModeReaderAck || mail) return Fail(kDisconnected);
    owner_.ForgetPassword();
    return Fail(kIdle);
  }
  switch (state_) {
    case kSendingModeReader:
      if (input == OPDONE) state_ = kWaitingForModeReaderAck, ReadReply(kParamTimingResponseTimeout);
      return;
    case kWaitingForModeReaderAck:
      // A refused MODE READER counts as much as an accepted one; the login goes on either way.
      if (input == RESPONSE || input == RESPONSE_ERROR) LoginStep();
      return;
    case kSendingAuthUser:
      if (input == OPDONE) state_ = kWaitingForAuthUserAck, ReadReply(kParamTimingResponseTimeout);
      return;
    case kWaitingForAuthUserAck:
      if (input == RESPONSE_ERROR) return LoginRefused();
      if (input != RESPONSE) return;
      // 281: the name alone was enough.
      if (Reply().Accepts(280, 289)) return LoginDone();
      // Any other positive answer, such as 381, asks for the password that LoginStep() kept in
      // password_.
      state_ = kSendingAuthPassword;
      SendCommand("AUTHINFO PASS", {password_});
      return;
    case kSendingAuthPassword:
      if (input == OPDONE) state_ = kWaitingForAuthPasswordAck, ReadReply(kParamTimingResponseTimeout);
      return;
    default:  // kWaitingForAuthPasswordAck
      // On a mail connection this is the server's greeting, so LoginDone() follows without any
      // login command having been sent.
      if (input == RESPONSE) return LoginDone();
      if (input != RESPONSE_ERROR) return;
      // A mail server's refusal says nothing about the news login.
      if (mail) return Fail(kDisconnected);
      LoginRefused();
  }
}

// --- commands, goodbye, keep-alive, HELO ---------------------------------------------

void TaskMgrX::OnIdleStates(ConnectionInput input) {
  switch (state_) {
    case kSendingCmd:
      // Failing to kIdle gives up the current task only; the TE_RUN_NEXT that Fail() posts lets
      // the queue go on.
      if (input == OPERROR) return Fail(kIdle);
      // nextState_ was stored by SendCommandThen(). It must become the state before the read
      // starts, so that the reply reaches the handler that expects it.
      if (input == OPDONE) state_ = nextState_, ReadReply(kParamTimingResponseTimeout);
      return;
    case kSendingQuit:
      if (input == OPERROR) return Fail(kDisconnected);
      if (input == OPDONE) state_ = kWaitingForBye, ReadReply(kParamTimingResponseTimeout);
      return;
    default:  // kWaitingForBye: whatever comes, the connection is over
      Closed();
  }
}

void TaskMgrX::OnAliveStates(ConnectionInput input) {
  if (state_ == kSendingAliveCmd && input == OPDONE) {
    state_ = kWaitingForAlive;
    return ReadReply(kParamTimingResponseTimeout);
  }
  if (state_ == kWaitingForAlive && input == RESPONSE) {
    state_ = kReceivingAliveData;
    // The stream is reused for every keep-alive. Once it has seen a terminator it refuses all data
    // until Reset(), so without this the second help text would be cut off at once.
    aliveStream_.Reset();
    return ReadData(aliveStream_);
  }
  // The end of the read operation is not the reply itself; the state waits on for RESPONSE.
  if (input == OPDONE && state_ == kWaitingForAlive) return;
  // Everything else ends the keep-alive: the end of the help text, a refusal or an error. Tasks
  // added meanwhile get their turn through PostRunNext().
  state_ = kIdle;
  PostRunNext();
}

// The name for HELO is either this machine's own host name, sent at once, or the result of a
// reverse lookup of the socket's local address, which OnHeloStates() picks up. An empty name
// becomes "unknown" both ways.
void TaskMgrX::StartHelo() {
  if (ParamTable::GetInt(kParamOnlineUseGetHostName) != 0) {
    std::string name = GetLocalHostName();
    if (name.empty()) name = "unknown";
    return SendCommandThen(kWaitingForSMTPHeloAck, "HELO", {name});
  }
  state_ = kGettingLocalName;
  socket_->LookupAddress(socket_->GetLocalAddress(), TimingTimeoutMs(kParamTimingGetHostByNameTimeout));
}

void TaskMgrX::OnHeloStates(ConnectionInput input) {
  if (state_ == kGettingLocalName) {
    // A failed or timed-out lookup gives an empty name rather than a failure, so mail can still be
    // sent.
    std::string name = input == OPDONE ? socket_->GetResolvedName() : "";
    if (name.empty()) name = "unknown";
    return SendCommandThen(kWaitingForSMTPHeloAck, "HELO", {name});
  }
  if (input != RESPONSE) return Fail(kIdle);
  // Codes 250 to 259 pass. On any other code CheckReply() has already failed the connection, so
  // nothing more may be done here.
  if (!CheckReply(250, kIdle)) return;
  heloSent_ = 1;
  TaskDialogue* dialogue = current_ ? FindTaskDialogue(current_->Kind()) : nullptr;
  // The answer is passed on to the current task's dialogue, which had to wait for HELO and now
  // starts its own exchange.
  if (dialogue != nullptr) dialogue->OnInput(*this, *current_, kWaitingForSMTPHeloAck, RESPONSE);
}

// --- closing ---------------------------------------------------------------------------

void TaskMgrX::Close(bool keep) {
  // Cleared even when `keep` leaves the connection open, so HeloSent() is false until HELO has
  // been accepted again.
  heloSent_ = 0;
  // kIdle alone does not mean connected, since Fail(kIdle) closes the socket but keeps that state.
  // Only an open idle connection says QUIT; OnIdleStates() then finishes the goodbye and calls
  // Closed().
  if (state_ == kIdle && socket_ && socket_->IsOpen()) {
    if (keep) return;
    SetStatus("Closing connection with server.");
    state_ = kSendingQuit;
    try {
      SendCommand("QUIT");
    } catch (...) {
      FailOnException();
    }
    return;
  }
  // In any other case the connection is cut without a goodbye and its tasks are dropped. Errors
  // from closing the socket are swallowed so that TE_CLOSED is still posted.
  state_ = kDisconnected;
  DropTasks();
  try {
    if (socket_) socket_->Close();
  } catch (...) {
  }
  SetStatus("", true);
  owner_.PostTaskEvent(slot_, TE_CLOSED);
}

// --- the one-second tick -----------------------------------------------------------------

void TaskMgrX::OnTimer(std::uint64_t) {
  if (doomed_) return;
  try {
    switch (state_) {
      case kRetryConnect:
        // The hang-up comes before the time check, so even a pause that is already over releases
        // the session and loads it again.
        if (hangUpPending_) HangUpForPause();
        if (retryWatch_.Elapsed() >= static_cast<std::uint64_t>(ParamTable::GetInt(kParamOnlineRetryConnectPause)) * 1000)
          OpenConnection();
        return;
      case kWaitingForSession:
        OpenConnection();
        return;
      case kDisconnected:
      // A keep-alive in progress leaves activity_ running: it must not count as activity, or it
      // would put off the idle disconnection for ever.
      case kSendingAliveCmd:
      case kWaitingForAlive:
      case kReceivingAliveData:
        return;
      case kIdle:
        break;
      default:
        activity_.Restart();  // busy time is no idle time
        return;
    }
    // Work waiting for its turn keeps the connection.
    if (current_ || !queue_.empty()) return;
    // Negative settings are raised to 0 before the cast, which would otherwise make them huge. A
    // setting of -5 acts as 0 and disconnects on the first idle tick if the switch is on.
    const auto idleMs = static_cast<std::uint64_t>(std::max<int>(0, ParamTable::GetInt(idleTimeoutSetting_))) * 1000;
    if (ParamTable::GetInt(disconnectSwitch_) != 0 && activity_.Elapsed() >= idleMs) return Close(false);
    if (slot_ != SLOT_BACK || ParamTable::GetInt(kParamOnlineSendKeepAliveMsgs) == 0) return;
    // After Fail(kIdle) the state is idle but the socket closed, and there is nothing to keep
    // alive.
    if (!socket_ || !socket_->IsOpen()) return;
    const auto periodMs = static_cast<std::uint64_t>(std::max<int>(0, ParamTable::GetInt(kParamOnlineKeepAlivePeriod))) * 1000;
    if (keepAlive_.Elapsed() < periodMs) return;
    // Restarted before sending, so the period runs from one HELP to the next.
    keepAlive_.Restart();
    state_ = kSendingAliveCmd;
    SendCommand("HELP");
  } catch (...) {
    FailOnException();
  }
}
