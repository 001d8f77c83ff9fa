#include "foundation/StopWatch.h"

#include "platform/TickCount.h"

StopWatch::StopWatch(bool start) {
  if (start) Start();
}

void StopWatch::Start() {
  if (running_) return;
  startTick_ = TickCount();
  running_ = true;
}

void StopWatch::Stop() {
  if (!running_) return;
  accumulated_ = Elapsed();
  running_ = false;
}

void StopWatch::Restart() {
  accumulated_ = 0;
  running_ = false;
  Start();
}

std::uint64_t StopWatch::Elapsed() const {
  if (!running_) return accumulated_;
  // An installed clock could be set back; that must not give a huge span.
  std::uint64_t now = TickCount();
  return accumulated_ + (now > startTick_ ? now - startTick_ : 0);
}
