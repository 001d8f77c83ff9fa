/*
 * Overrides the report functions of WinSocket so that a test can check which events came and in
 * what order. Each override appends a word and its numbers to a shared list, which Has searches or
 * the test reads directly.
 */
#pragma once
// A socket that writes down every report it gets, as short texts.
#include <functional>
#include <string>
#include <vector>

#include "online/WinSocket.h"

class RecordingSocket : public WinSocket {
 public:
  using WinSocket::WinSocket;

  void OnException(std::uint16_t event, const std::string& text) override {
    reports.push_back("exception " + std::to_string(event) + " " + text);
  }
  void OnSelectError(std::uint16_t event, std::uint16_t error) override {
    reports.push_back("selecterror " + std::to_string(event) + " " + std::to_string(error));
  }
  // The one report that is also passed on to the base class, so its own close handling still runs.
  void OnClose() override {
    reports.push_back("close");
    WinSocket::OnClose();
  }
  // Recorded before the callback runs, so reports caused by an operation started there come after
  // this one.
  void OnOpDone(SocketOp op) override {
    reports.push_back("done " + std::to_string(op));
    if (onDone) onDone(op);
  }
  void OnTimeout(SocketOp op) override { reports.push_back("timeout " + std::to_string(op)); }
  void OnOpError(SocketOp op, int error) override {
    reports.push_back("error " + std::to_string(op) + " " + std::to_string(error));
  }

  // Compares the whole text, numbers included; a prefix does not match.
  bool Has(const std::string& report) const {
    for (const auto& r : reports) if (r == report) return true;
    return false;
  }

  std::vector<std::string> reports;
  std::function<void(SocketOp)> onDone;
};
