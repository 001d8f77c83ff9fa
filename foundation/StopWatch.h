#pragma once
// StopWatch: milliseconds of the tick count (platform/TickCount.h) spent
// while running, accumulated over starts and stops.
#include <cstdint>

class StopWatch {
 public:
  explicit StopWatch(bool start = false);

  // Starting a running stopwatch changes nothing.
  void Start();
  void Stop();
  // Back to zero, running.
  void Restart();
  // The accumulated milliseconds, plus those since the start while running.
  std::uint64_t Elapsed() const;
  bool IsRunning() const { return running_; }

 private:
  std::uint64_t startTick_ = 0;
  std::uint64_t accumulated_ = 0;
  bool running_ = false;
};
