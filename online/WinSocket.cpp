#include "online/WinSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include "foundation/XError.h"
#include "online/ExceptionText.h"
#include "online/HostLookup.h"
#include "online/SockLog.h"
#include "online/SocketEvents.h"
#include "online/WinSockReceiver.h"
#include "online/WinSockSession.h"
#include "online/WinsockError.h"

namespace {

// A transfer that saw no event for this long is nudged with a made-up one.
constexpr std::uint64_t kNudgeAfterMs = 5000;

const char* EventName(std::uint16_t event) {
  switch (event) {
    case FD_READ: return "READ";
    case FD_WRITE: return "WRITE";
    case FD_ACCEPT: return "ACCEPT";
    case FD_CONNECT: return "CONNECT";
    case FD_CLOSE: return "CLOSE";
    default: return "????";
  }
}

void SetOption(int fd, int level, int option, int value) {
  if (setsockopt(fd, level, option, &value, sizeof value) != 0) ThrowWinsockError(WinsockErrorFromErrno(errno));
}

}  // namespace

std::string GetLocalHostName() {
  SockLog("SOCK gethostname()");
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) ThrowWinsockError(WinsockErrorFromErrno(errno));
  SockLog("SOCK    ret name=%s", name);
  return name;
}

WinSocket::WinSocket(WinSockSession& session, int kind) : WinSocket(session) { Create(kind); }

WinSocket::WinSocket(WinSockSession& session) : session_(session) { session_.AddSocket(this); }

WinSocket::~WinSocket() {
  alive_.reset();
  try {
    Close();
  } catch (...) {
    // The descriptor is gone whatever close said.
  }
  session_.RemoveSocket(this);
}

void WinSocket::Create(int kind) {
  if (serial_ != 0 || (kind != 0 && kind != 1)) XERR_INTERNAL(kErrCatApp, kModSockets);
  CancelOp();
  int type = kind == 0 ? SOCK_STREAM : SOCK_DGRAM;
  int protocol = kind == 0 ? IPPROTO_TCP : IPPROTO_UDP;
  SockLog("SOCK socket( type=%d prot=%d)", kind == 0 ? 1 : 2, protocol);
  int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    int code = WinsockErrorFromErrno(errno);
    ThrowWinsockError(code != 0 ? code : kWsaNoRecovery);
  }
  fd_ = fd;
  serial_ = session_.NextSerial();
  opDonePending_ = 0;
  peerClosed_ = false;
  SockLog("SOCK    ret s=%u", serial_);
  // Closing never waits for unsent bytes, and commands go out at once.
  linger off{};
  if (setsockopt(fd_, SOL_SOCKET, SO_LINGER, &off, sizeof off) != 0) {
    int code = WinsockErrorFromErrno(errno);
    Close();
    ThrowWinsockError(code);
  }
  if (kind == 0) SetOption(fd_, IPPROTO_TCP, TCP_NODELAY, 1);
}

void WinSocket::SetOp(SocketOp op, std::uint32_t timeout) {
  op_ = op;
  timeout_ = timeout;
  progress_.Restart();
  eventWatch_.Restart();
}

bool WinSocket::TimedOut() const { return timeout_ != 0 && progress_.Elapsed() > timeout_; }

void WinSocket::CancelOp() {
  if ((op_ == SOP_GETHOSTBYNAME || op_ == SOP_GETHOSTBYADDR) && lookupRequest_ != 0) {
    // The worker cannot be stopped; forgetting the request drops its result.
    SockLog("SOCK WSACancelAsyncRequest( task=%u)", lookupRequest_);
    lookupRequest_ = 0;
  }
  if (op_ == SOP_SEND) {
    stream_.reset();
    std::string().swap(sendBuffer_);
    sendCursor_ = 0;
    chunkLeft_ = 0;
    secretSend_ = false;
  }
  lookupDeferred_ = false;
  receiver_ = nullptr;
  op_ = SOP_IDLE;
  timeout_ = 0;
}

void WinSocket::Close() {
  CancelOp();
  connected_ = false;
  connectPending_ = false;
  if (serial_ == 0) return;
  std::uint32_t serial = serial_;
  int fd = fd_;
  // Forgotten first: messages still on their way find no socket.
  serial_ = 0;
  fd_ = -1;
  closeDeferred_ = false;
  // Messages on their way find no socket now: none of them is waited for.
  opDonePending_ = 0;
  reader_.Reset();
  Unwatch();
  SockLog("SOCK closesocket( s=%u)", serial);
  if (::close(fd) != 0 && errno != EINTR) ThrowWinsockError(WinsockErrorFromErrno(errno));
}

void WinSocket::CheckSocketError(int error) {
  int code = WinsockErrorFromErrno(error);
  if (code == kWsaeWouldBlock || code == kWsaeInProgress) {
    SockLog("SOCK    ret blocked");
    return;
  }
  ThrowWinsockError(code != 0 ? code : kWsaNoRecovery);
}

void WinSocket::PostSelect(std::uint16_t event) {
  session_.Window().Post(new SocketMsgEvent(WM_SOCKET_EVENT, serial_, MakeSocketParam(event, 0)));
}

void WinSocket::PostOpDone(SocketOp op, int error) {
  if (serial_ != 0) ++opDonePending_;
  session_.Window().Post(
      new SocketMsgEvent(WM_SOCKET_OP_DONE, serial_, MakeSocketParam(op, static_cast<std::uint16_t>(error))));
}

// --- Lookups ---------------------------------------------------------------

void WinSocket::LookupName(const std::string& name, std::uint32_t timeout, bool retry) {
  hostName_ = name;
  retryLookup_ = retry;
  CancelOp();
  StartLookup(SOP_GETHOSTBYNAME, timeout);
}

void WinSocket::LookupAddress(std::uint32_t address, std::uint32_t timeout) {
  lookupAddress_ = address;
  retryLookup_ = false;
  CancelOp();
  StartLookup(SOP_GETHOSTBYADDR, timeout);
}

void WinSocket::StartLookup(SocketOp op, std::uint32_t timeout) {
  lookupRequest_ = 0;
  SetOp(op, timeout);
  // One lookup at a time in the whole session; the others wait for the
  // 5-second check.
  if (session_.IsOtherLookupPending(this)) {
    lookupDeferred_ = true;
    return;
  }
  RequestLookup();
}

void WinSocket::RequestLookup() {
  lookupDeferred_ = false;
  std::uint32_t request = session_.NextSerial();
  try {
    if (op_ == SOP_GETHOSTBYNAME) {
      SockLog("SOCK WSAAsyncGetHostByName( name=%s)", hostName_.c_str());
      host_lookup::StartByName(session_.Window().Mailbox(), request, hostName_);
    } else {
      SockLog("SOCK WSAAsyncGetHostByAddr( IP=%s)", DottedAddress(lookupAddress_).c_str());
      host_lookup::StartByAddress(session_.Window().Mailbox(), request, lookupAddress_);
    }
  } catch (const std::exception&) {
    SockLog("SOCK    ret %s", GetWinsockErrorText(kWsaeNoBufs).c_str());
    PostOpDone(op_, kWsaeNoBufs);
    return;
  }
  lookupRequest_ = request;
  SockLog("SOCK    ret task=%u", request);
}

void WinSocket::OnLookupDone(int status, const InternetHost& host) {
  SockLog("SOCK AsyncMsg task=%u status=%d", lookupRequest_, status);
  lookupRequest_ = 0;
  SocketOp op = op_;
  if (status == 0) {
    resolved_ = host;
    op_ = SOP_IDLE;
    timeout_ = 0;
    OnOpDone(op);
    return;
  }
  bool retryable = status == kWsaHostNotFound || status == kWsaTryAgain;
  if (retryable && op == SOP_GETHOSTBYNAME && retryLookup_) {
    if (!TimedOut()) {
      RequestLookup();
      return;
    }
    op_ = SOP_IDLE;
    timeout_ = 0;
    OnTimeout(op);
    return;
  }
  op_ = SOP_IDLE;
  timeout_ = 0;
  OnOpError(op, status);
}

std::uint16_t WinSocket::GetServicePort(const std::string& service, const std::string& protocol) {
  SockLog("SOCK getservbyname( name=%s proto=%s)", service.c_str(), protocol.c_str());
  servent entry{};
  servent* result = nullptr;
  char buffer[1024];
  if (getservbyname_r(service.c_str(), protocol.c_str(), &entry, buffer, sizeof buffer, &result) != 0 ||
      result == nullptr) {
    ThrowWinsockError(kWsaNoRecovery);
  }
  auto port = static_cast<std::uint16_t>(result->s_port);
  SockLog("SOCK    ret port=%hu", static_cast<unsigned short>(ntohs(port)));
  return port;
}

std::uint32_t WinSocket::GetLocalAddress() {
  SockLog("SOCK getsockname( s=%u)", serial_);
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (fd_ < 0) ThrowWinsockError(kWsaeNotSock);
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
    ThrowWinsockError(WinsockErrorFromErrno(errno));
  }
  SockLog("SOCK    ret= IP=%s port=%hu", DottedAddress(local.sin_addr.s_addr).c_str(),
          static_cast<unsigned short>(ntohs(local.sin_port)));
  return local.sin_addr.s_addr;
}

// --- Connect -----------------------------------------------------------------

void WinSocket::Connect(std::uint32_t address, std::uint16_t port, std::uint32_t timeout) {
  SockLog("SOCK WSAAsyncSelect( %u)", serial_);
  if (fd_ < 0) ThrowWinsockError(kWsaeNotSock);
  Watch();
  CancelOp();
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = port;
  peer.sin_addr.s_addr = address;
  SockLog("SOCK connect( s=%u IP=%s, port=%hu)", serial_, DottedAddress(address).c_str(),
          static_cast<unsigned short>(ntohs(port)));
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
    connected_ = true;
    SockLog("SOCK    ret OK");
    readNotifier_->setEnabled(true);
    PostOpDone(SOP_CONNECT, 0);
    return;
  }
  int code = WinsockErrorFromErrno(errno);
  if (code == kWsaeInProgress || code == kWsaeWouldBlock) {
    SockLog("SOCK    ret blocked");
    SetOp(SOP_CONNECT, timeout);
    connectPending_ = true;
    writeNotifier_->setEnabled(true);
    return;
  }
  SockLog("SOCK    ret %s", GetWinsockErrorText(code).c_str());
  connected_ = false;
  PostOpDone(SOP_CONNECT, code);
}

// --- Watching the descriptor ------------------------------------------------

void WinSocket::Watch() {
  if (readNotifier_ != nullptr) return;
  readNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read);
  writeNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write);
  readNotifier_->setEnabled(false);
  writeNotifier_->setEnabled(false);
  QObject::connect(readNotifier_, &QSocketNotifier::activated, [this] { OnNotifierReadable(); });
  QObject::connect(writeNotifier_, &QSocketNotifier::activated, [this] { OnNotifierWritable(); });
}

void WinSocket::Unwatch() {
  // A notifier may be the caller of this close: it goes only once it has
  // returned, and says nothing more meanwhile.
  for (QSocketNotifier** notifier : {&readNotifier_, &writeNotifier_}) {
    if (*notifier == nullptr) continue;
    (*notifier)->setEnabled(false);
    QObject::disconnect(*notifier, nullptr, nullptr, nullptr);
    (*notifier)->deleteLater();
    *notifier = nullptr;
  }
}

// Like a Windows Sockets read event, a readable notice is given once and
// re-armed by the next recv, so unread bytes do not spin the event loop.
void WinSocket::OnNotifierReadable() {
  readNotifier_->setEnabled(false);
  // A read in progress learns of the data, the close or the error from its
  // own recv: the probe is only for a socket that reads nothing now.
  if (op_ == SOP_READLINE || op_ == SOP_READDATA) {
    PostSelect(FD_READ);
    return;
  }
  char probe;
  ssize_t n = ::recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) {
    PostSelect(FD_READ);
  } else if (n == 0) {
    peerClosed_ = true;
    PostSelect(FD_CLOSE);
  } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
    readNotifier_->setEnabled(true);
  } else {
    peerClosed_ = true;
    session_.Window().Post(new SocketMsgEvent(
        WM_SOCKET_EVENT, serial_,
        MakeSocketParam(FD_CLOSE, static_cast<std::uint16_t>(WinsockErrorFromErrno(errno)))));
  }
}

void WinSocket::OnNotifierWritable() {
  writeNotifier_->setEnabled(false);
  if (!connectPending_) {
    PostSelect(FD_WRITE);
    return;
  }
  connectPending_ = false;
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  if (error == 0) readNotifier_->setEnabled(true);
  session_.Window().Post(new SocketMsgEvent(
      WM_SOCKET_EVENT, serial_, MakeSocketParam(FD_CONNECT, static_cast<std::uint16_t>(WinsockErrorFromErrno(error)))));
}

// --- Select events ------------------------------------------------------------

void WinSocket::OnSelectMsg(std::uint32_t lParam, bool madeUp) {
  auto event = static_cast<std::uint16_t>(lParam & 0xffff);
  auto error = static_cast<std::uint16_t>(lParam >> 16);
  if (madeUp) {
    if (eventWatch_.Elapsed() < kNudgeAfterMs) return;
    if (op_ == SOP_SEND) {
      event = FD_WRITE;
    } else if (op_ == SOP_READLINE || op_ == SOP_READDATA) {
      event = FD_READ;
    } else {
      return;
    }
    error = 0;
  }
  eventWatch_.Restart();
  if (!madeUp) SockLog("SOCK SelectMsg s=%u %s e=%d", serial_, EventName(event), error);
  std::weak_ptr<int> alive = alive_;
  try {
    OnSelectEvent(event, error);
    if (alive.expired()) return;
    if (error != 0 && event != FD_CLOSE) {
      OnSelectError(event, error);
      return;
    }
    switch (event) {
      case FD_READ: OnRead(); break;
      case FD_WRITE: OnWrite(); break;
      case FD_ACCEPT: OnAccept(); break;
      case FD_CONNECT: OnConnect(); break;
      case FD_CLOSE:
        if (!connected_) break;
        // A server may answer and hang up at once: what it said before the
        // close is read first, and the close comes after it.  Reports
        // already on their way go first too.
        if (!closeDeferred_) {
          closeDeferred_ = true;
          PostSelect(FD_CLOSE);
          break;
        }
        if (opDonePending_ > 0 || DeliverHeldBeforeClose()) {
          PostSelect(FD_CLOSE);
          break;
        }
        OnClose();
        break;
      default: break;
    }
  } catch (...) {
    std::string text = CurrentExceptionText();
    if (!alive.expired()) OnException(event, text);
  }
}

void WinSocket::OnPeriodicCheck() {
  std::weak_ptr<int> alive = alive_;
  OnIdle();
  if (alive.expired()) return;
  if (op_ != SOP_IDLE && TimedOut()) {
    SocketOp op = op_;
    CancelOp();
    OnTimeout(op);
    if (alive.expired()) return;
  }
  if (lookupDeferred_ && (op_ == SOP_GETHOSTBYNAME || op_ == SOP_GETHOSTBYADDR) &&
      !session_.IsOtherLookupPending(this)) {
    RequestLookup();
  }
  OnSelectMsg(0, true);
}

void WinSocket::OnException(std::uint16_t, const std::string&) {}
void WinSocket::OnSelectEvent(std::uint16_t, std::uint16_t) {}
void WinSocket::OnSelectError(std::uint16_t, std::uint16_t) {}
void WinSocket::OnAccept() {}
void WinSocket::OnOpDone(SocketOp) {}
void WinSocket::OnTimeout(SocketOp) {}
void WinSocket::OnOpError(SocketOp, int) {}
void WinSocket::OnIdle() {}

void WinSocket::OnConnect() {
  connected_ = true;
  if (op_ != SOP_CONNECT) return;
  op_ = SOP_IDLE;
  timeout_ = 0;
  OnOpDone(SOP_CONNECT);
}

void WinSocket::OnClose() {
  // The descriptor goes with the handle: a peer's close must not leak it.
  connected_ = false;
  Close();
}

// --- Sending -----------------------------------------------------------------

void WinSocket::SendText(const std::string& text, std::uint32_t timeout, bool clear, bool secret) {
  SendBuffer(text.data(), text.size(), timeout, clear, secret);
}

void WinSocket::SendBuffer(const char* data, std::size_t length, std::uint32_t timeout, bool clear, bool secret) {
  CancelOp();
  sendBuffer_.assign(data, length);
  chunkLeft_ = length;
  StartSend(timeout, clear, secret);
}

void WinSocket::SendStream(std::unique_ptr<std::istream> stream, std::uint32_t timeout, bool clear) {
  CancelOp();
  stream_ = std::move(stream);
  chunkLeft_ = 0;
  StartSend(timeout, clear, false);
}

void WinSocket::StartSend(std::uint32_t timeout, bool clear, bool secret) {
  if (clear) reader_.Clear();
  sendCursor_ = 0;
  secretSend_ = secret;
  SetOp(SOP_SEND, timeout);
  PostSelect(FD_WRITE);
}

// The next chunk of the stream when the current one is used up; true when
// nothing more will come.
bool WinSocket::FillChunk() {
  if (!stream_) return true;
  if (chunkLeft_ == 0 && stream_->good()) {
    sendBuffer_.resize(chunkSize_);
    stream_->read(sendBuffer_.data(), chunkSize_);
    chunkLeft_ = static_cast<std::size_t>(stream_->gcount());
    sendBuffer_.resize(chunkLeft_);
    sendCursor_ = 0;
  }
  // A stream that failed without reaching its end sends no more either.
  return !stream_->good();
}

void WinSocket::OnWrite() {
  if (op_ != SOP_SEND) return;
  bool finished = FillChunk();
  if (chunkLeft_ > 0) {
    if (!secretSend_) SockLog("SOCK send( s=%u, len=%d)", serial_, static_cast<int>(chunkLeft_));
    ssize_t sent = ::send(fd_, sendBuffer_.data() + sendCursor_, chunkLeft_, MSG_NOSIGNAL);
    if (sent < 0) {
      int error = errno;
      CheckSocketError(error);
      writeNotifier_->setEnabled(true);  // the write event comes when there is room
      return;
    }
    if (!secretSend_) SockLog("SOCK    ret sent=%d", static_cast<int>(sent));
    sendCursor_ += static_cast<std::size_t>(sent);
    chunkLeft_ -= static_cast<std::size_t>(sent);
    progress_.Restart();
    if (chunkLeft_ > 0 || !finished) {
      PostSelect(FD_WRITE);
      return;
    }
  } else if (!finished) {
    PostSelect(FD_WRITE);
    return;
  }
  CancelOp();
  PostOpDone(SOP_SEND, 0);
}

// --- Reading ---------------------------------------------------------------

void WinSocket::ResetRead(bool clear) {
  CancelOp();
  if (clear) reader_.Clear();
}

void WinSocket::ReadLine(bool clear, std::uint32_t timeout, bool hundredIsFinal) {
  ResetRead(clear);
  hundredIsFinal_ = hundredIsFinal;
  SetOp(SOP_READLINE, timeout);
  // Lines already held are found without waiting for new bytes.
  PostSelect(FD_READ);
}

void WinSocket::ReadData(WinSockReceiver* receiver, bool clear, std::uint32_t timeout) {
  ResetRead(clear);
  receiver_ = receiver;
  SetOp(SOP_READDATA, timeout);
  // Bytes that came with the reply line before are handed over at once.
  PostSelect(FD_READ);
}

void WinSocket::Wait(std::uint32_t timeout) {
  CancelOp();
  SetOp(SOP_TIMER, timeout);
}

WinSocket::Received WinSocket::ReceiveChunk() {
  std::size_t room = reader_.Room();
  if (room == 0 || fd_ < 0) return Received::kNothing;
  SockLog("SOCK recv( s=%u, len=%d)", serial_, static_cast<int>(room));
  char bytes[kReceiveBufferSize];
  ssize_t n = ::recv(fd_, bytes, room, 0);
  int error = errno;
  if (n < 0) {
    if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) {
      SockLog("SOCK    ret blocked");
      return Received::kNothing;
    }
    // Told as the probe of the notifier tells it: a close with its error,
    // after whatever was read before it.
    peerClosed_ = true;
    session_.Window().Post(new SocketMsgEvent(
        WM_SOCKET_EVENT, serial_,
        MakeSocketParam(FD_CLOSE, static_cast<std::uint16_t>(WinsockErrorFromErrno(error)))));
    return Received::kFailed;
  }
  SockLog("SOCK    ret len=%d", static_cast<int>(n));
  // The end of the stream is told by the reader itself, after what it read
  // before it: a re-armed notifier would tell it ahead of that.
  if (n == 0) {
    peerClosed_ = true;
    return Received::kEnded;
  }
  reader_.Feed(bytes, static_cast<std::size_t>(n));
  progress_.Restart();
  return static_cast<std::size_t>(n) == room ? Received::kFull : Received::kSome;
}

bool WinSocket::ReadIntoBuffer() {
  const Received got = ReceiveChunk();
  if (got == Received::kEnded) return true;
  if (readNotifier_ != nullptr && !peerClosed_) readNotifier_->setEnabled(true);
  if (got == Received::kSome || got == Received::kFull) QuickAck();
  return false;
}

void WinSocket::QuickAck() {
  int on = 1;
  // Replies are small and answered at once: acknowledging them late only
  // slows the dialogue down.
  setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

// A multi-line reply is read on until the network has nothing more for now,
// each buffer handed on as it fills, so that one readable notice moves a
// whole burst instead of one buffer.  The loop yields to the event loop
// after a while; a posted read event carries on where it stopped.
bool WinSocket::ReadDataBurst() {
  std::weak_ptr<int> alive = alive_;
  bool acked = false;
  for (int chunk = 0;; ++chunk) {
    const Received got = reader_.Room() == 0 ? Received::kFull : ReceiveChunk();
    if (got == Received::kFailed) return false;
    if ((got == Received::kSome || got == Received::kFull) && !acked) {
      QuickAck();
      acked = true;
    }
    // What came before the end of the stream is handed on before it is told.
    if (reader_.Held() > 0) {
      bool more = reader_.HandOn(*receiver_);
      if (alive.expired()) return false;
      if (!more && op_ == SOP_READDATA) {
        CancelOp();
        PostOpDone(SOP_READDATA, 0);
      }
    }
    if (got == Received::kEnded) return true;
    if (got == Received::kNothing || op_ != SOP_READDATA || fd_ < 0) break;
    if (chunk + 1 == kChunksPerBurst) {
      PostSelect(FD_READ);
      break;
    }
  }
  if (readNotifier_ != nullptr && !peerClosed_) readNotifier_->setEnabled(true);
  return false;
}

void WinSocket::TakeLine() {
  std::optional<ServerReply> reply = reader_.TakeReply(hundredIsFinal_);
  if (!reply) return;
  lastReply_ = std::move(*reply);
  CancelOp();
  PostOpDone(SOP_READLINE, 0);
}

bool WinSocket::DeliverHeldBeforeClose() {
  if (reader_.Held() == 0) return false;
  if (op_ == SOP_READLINE) {
    TakeLine();
    return op_ == SOP_IDLE;
  }
  if (op_ == SOP_READDATA) {
    OnRead();
    return true;
  }
  return false;
}

void WinSocket::OnRead() {
  if (op_ != SOP_READLINE && op_ != SOP_READDATA) return;
  std::weak_ptr<int> alive = alive_;
  bool ended = false;
  if (op_ == SOP_READDATA) {
    ended = ReadDataBurst();
    if (alive.expired()) return;
  } else {
    ended = ReadIntoBuffer();
    TakeLine();
  }
  // Told after the answer read with it.
  if (ended) PostSelect(FD_CLOSE);
}
