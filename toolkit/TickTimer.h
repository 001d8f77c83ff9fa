#pragma once
// A periodic window timer measured on the program's millisecond tick
// (TickCount), so that a test that installs a clock of its own moves time
// itself and calls Poll, without sleeping.  A Qt timer of the event loop
// wakes it in real use.
#include <QTimer>
#include <cstdint>
#include <functional>

class TickTimer {
 public:
  explicit TickTimer(std::function<void()> onTimer);
  ~TickTimer();
  TickTimer(const TickTimer&) = delete;
  TickTimer& operator=(const TickTimer&) = delete;

  // (Re)starts: the first call comes intervalMs from now, then every intervalMs.
  void Start(unsigned intervalMs);
  void Stop();
  bool IsRunning() const { return running_; }
  unsigned IntervalMs() const { return interval_; }

  // Calls the handler when the time has come; the event loop calls it.
  void Poll();

 private:
  void Arm();

  std::function<void()> onTimer_;
  QTimer wake_;
  bool running_ = false;
  unsigned interval_ = 0;
  std::uint64_t due_ = 0;
};
