#pragma once
// The three private messages of the sockets layer, as posted Qt events that
// own their payloads.  A socket message names its socket by serial number
// and a lookup result its request by number: both are never reused, so a
// message that arrives after its socket or request went finds nobody.
#include <QEvent>
#include <cstdint>

#include "online/InternetHost.h"

enum : int {
  WM_HOST_LOOKUP_DONE = 0x040C,
  WM_SOCKET_EVENT = 0x040D,
  WM_SOCKET_OP_DONE = 0x040E,
};

// The select events of WM_SOCKET_EVENT's low word.
enum : std::uint16_t {
  FD_READ = 1,
  FD_WRITE = 2,
  FD_OOB = 4,
  FD_ACCEPT = 8,
  FD_CONNECT = 16,
  FD_CLOSE = 32,
};

constexpr std::uint32_t MakeSocketParam(std::uint16_t low, std::uint16_t high) {
  return static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
}

// WM_SOCKET_EVENT and WM_SOCKET_OP_DONE: the socket's serial and lParam.
class SocketMsgEvent : public QEvent {
 public:
  SocketMsgEvent(int message, std::uint32_t serial, std::uint32_t lParam)
      : QEvent(static_cast<QEvent::Type>(message)), serial_(serial), lParam_(lParam) {}
  std::uint32_t Serial() const { return serial_; }
  std::uint32_t LParam() const { return lParam_; }

 private:
  std::uint32_t serial_;
  std::uint32_t lParam_;
};

// WM_HOST_LOOKUP_DONE: the request, its Windows Sockets status and the host.
class LookupDoneEvent : public QEvent {
 public:
  LookupDoneEvent(std::uint32_t request, int status, InternetHost host)
      : QEvent(static_cast<QEvent::Type>(WM_HOST_LOOKUP_DONE)),
        request_(request), status_(status), host_(std::move(host)) {}
  std::uint32_t Request() const { return request_; }
  int Status() const { return status_; }
  const InternetHost& Host() const { return host_; }

 private:
  std::uint32_t request_;
  int status_;
  InternetHost host_;
};
