#pragma once
// WinSocket: an asynchronous TCP socket that performs one operation at a
// time (host lookup, connect, send, read a line, read data) and reports the
// end of each through exactly one of OnOpDone, OnTimeout or OnOpError, or
// not at all when it is cancelled.  Nothing blocks: the descriptor is
// non-blocking and watched by socket notifiers, whose activity arrives as
// select events posted to the session's hidden window.
#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "foundation/StopWatch.h"
#include "online/InternetHost.h"
#include "online/ReplyReader.h"
#include "online/WinSockReceiver.h"

class QSocketNotifier;
class WinSockSession;

enum SocketOp : std::uint16_t {
  SOP_IDLE = 0,
  SOP_GETHOSTBYNAME = 1,
  SOP_GETHOSTBYADDR = 2,
  SOP_CONNECT = 3,
  SOP_SEND = 4,
  SOP_READLINE = 5,
  SOP_READDATA = 6,
  SOP_TIMER = 7,
};

// The text of gethostname.
std::string GetLocalHostName();

class WinSocket {
 public:
  static constexpr std::size_t kReceiveBufferSize = ReplyReader::kCapacity;
  static constexpr std::uint16_t kSendChunkSize = 1024;

  // Registers with the session and creates a handle of the kind (0 TCP, 1 UDP).
  WinSocket(WinSockSession& session, int kind);
  // Registers without a handle.
  explicit WinSocket(WinSockSession& session);
  virtual ~WinSocket();
  WinSocket(const WinSocket&) = delete;
  WinSocket& operator=(const WinSocket&) = delete;

  void Create(int kind);
  // Time-outs in milliseconds, 0 for none.
  void LookupName(const std::string& name, std::uint32_t timeout, bool retry);
  void LookupAddress(std::uint32_t address, std::uint32_t timeout);
  InternetHost GetResolvedHost() const { return resolved_; }
  std::string GetResolvedName() const { return resolved_.Name(); }
  // Network order; raises the error of code 11003 when the service is unknown.
  std::uint16_t GetServicePort(const std::string& service, const std::string& protocol);
  std::uint32_t GetLocalAddress();

  // The address and port in network order.
  void Connect(std::uint32_t address, std::uint16_t port, std::uint32_t timeout);
  // `clear` also forgets received bytes not yet read.  A secret send (the
  // password command) leaves no trace in the log, not even its length.
  void SendText(const std::string& text, std::uint32_t timeout, bool clear, bool secret = false);
  void SendBuffer(const char* data, std::size_t length, std::uint32_t timeout, bool clear, bool secret = false);
  void SendStream(std::unique_ptr<std::istream> stream, std::uint32_t timeout, bool clear);
  // `hundredIsFinal`: a 100 line answers the command (the keep-alive HELP).
  void ReadLine(bool clear, std::uint32_t timeout, bool hundredIsFinal = false);
  // The receiver is not owned; it must outlive the operation.
  void ReadData(WinSockReceiver* receiver, bool clear, std::uint32_t timeout);
  // Ends only in OnTimeout.
  void Wait(std::uint32_t timeout);
  void CancelOp();
  void Close();

  bool IsOpen() const { return serial_ != 0; }
  bool IsConnected() const { return connected_; }
  SocketOp Op() const { return op_; }
  // The line of the last finished ReadLine, without its CR LF.
  const std::string& LastLine() const { return lastReply_.Line(); }
  // What the line of the last finished ReadLine means.
  const ServerReply& LastReply() const { return lastReply_; }
  // Every received byte passes through it; it also keeps the final reply of
  // the exchange in progress (CommandSent starts a new one).
  ReplyReader& Reader() { return reader_; }
  const ReplyReader& Reader() const { return reader_; }
  // The handle: the serial number the socket's messages carry, 0 for none.
  std::uint32_t Handle() const { return serial_; }
  std::uint32_t LookupRequest() const { return lookupRequest_; }
  // Expires when the socket is destroyed: callers of callbacks test it.
  std::weak_ptr<int> AliveToken() const { return alive_; }

  // Called by the session's window.
  void OnSelectMsg(std::uint32_t lParam, bool madeUp);
  // A WM_SOCKET_OP_DONE of this socket is being delivered.
  void OpDoneDelivered() {
    if (opDonePending_ > 0) --opDonePending_;
  }
  void OnLookupDone(int status, const InternetHost& host);
  void OnPeriodicCheck();

  // Reports; the base versions of the first four and of OnOpDone, OnTimeout,
  // OnOpError and OnIdle do nothing.
  virtual void OnException(std::uint16_t event, const std::string& text);
  virtual void OnSelectEvent(std::uint16_t event, std::uint16_t error);
  virtual void OnSelectError(std::uint16_t event, std::uint16_t error);
  virtual void OnRead();
  virtual void OnWrite();
  virtual void OnAccept();
  virtual void OnConnect();
  virtual void OnClose();
  virtual void OnOpDone(SocketOp op);
  virtual void OnTimeout(SocketOp op);
  virtual void OnOpError(SocketOp op, int error);
  virtual void OnIdle();

  // The session's 5-second pass serves each socket once.
  std::uint64_t lastPass = 0;

 private:
  void SetOp(SocketOp op, std::uint32_t timeout);
  bool TimedOut() const;
  void StartLookup(SocketOp op, std::uint32_t timeout);
  void RequestLookup();
  void StartSend(std::uint32_t timeout, bool clear, bool secret);
  void PostSelect(std::uint16_t event);
  void PostOpDone(SocketOp op, int error);
  // Would-block and in-progress are logged; anything else raises.
  void CheckSocketError(int error);
  void Watch();
  void Unwatch();
  void OnNotifierReadable();
  void OnNotifierWritable();
  // What one recv brought.
  enum class Received { kNothing, kSome, kFull, kEnded, kFailed };
  // Chunks of one data burst before the event loop gets its turn.
  static constexpr int kChunksPerBurst = 64;
  Received ReceiveChunk();
  void QuickAck();
  // True when the peer has closed: nothing more will come.
  bool ReadIntoBuffer();
  bool ReadDataBurst();
  void TakeLine();
  // A read in progress gets the bytes held when the peer closed; true when
  // they answered it, and the close is to be told afterwards.
  bool DeliverHeldBeforeClose();
  bool FillChunk();
  void ResetRead(bool clear);

  WinSockSession& session_;
  int fd_ = -1;
  std::uint32_t serial_ = 0;
  SocketOp op_ = SOP_IDLE;
  std::uint32_t timeout_ = 0;
  StopWatch progress_;
  StopWatch eventWatch_;
  std::uint32_t lookupRequest_ = 0;
  bool connected_ = false;
  bool connectPending_ = false;
  bool peerClosed_ = false;
  bool closeDeferred_ = false;
  // Reports posted and not yet delivered: a close waits behind them, so a
  // reply read just before it is not lost.
  int opDonePending_ = 0;
  std::unique_ptr<std::istream> stream_;
  std::string sendBuffer_;
  std::size_t sendCursor_ = 0;
  std::uint16_t chunkSize_ = kSendChunkSize;
  std::size_t chunkLeft_ = 0;
  bool secretSend_ = false;
  ReplyReader reader_;
  WinSockReceiver* receiver_ = nullptr;
  ServerReply lastReply_;
  bool hundredIsFinal_ = false;
  std::string hostName_;
  bool retryLookup_ = false;
  std::uint32_t lookupAddress_ = 0;
  bool lookupDeferred_ = false;
  InternetHost resolved_;
  QSocketNotifier* readNotifier_ = nullptr;
  QSocketNotifier* writeNotifier_ = nullptr;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
