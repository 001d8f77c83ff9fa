/*
 * Keeps a due time on the tick count and uses a single-shot Qt timer, armed anew after each poll,
 * only to wake up.
 */
#include "toolkit/TickTimer.h"

#include <algorithm>

#include "platform/TickCount.h"
#include "toolkit/SafeCall.h"

TickTimer::TickTimer(std::function<void()> onTimer) : onTimer_(std::move(onTimer)) {
  wake_.setSingleShot(true);
  QObject::connect(&wake_, &QTimer::timeout, [this] { GuardedCall([this] { Poll(); }); });
}

TickTimer::~TickTimer() { Stop(); }

void TickTimer::Start(unsigned intervalMs) {
  running_ = true;
  interval_ = intervalMs;
  due_ = TickCount() + intervalMs;
  Arm();
}

void TickTimer::Stop() {
  running_ = false;
  wake_.stop();
}

void TickTimer::Poll() {
  if (!running_) return;
  std::uint64_t now = TickCount();
  if (now >= due_) {
    // Counted from now, so a late poll causes one call, not a burst; set before the handler, so
    // that a Start inside it wins.
    due_ = now + interval_;
    // The handler may stop or restart the timer (but not delete it).
    onTimer_();
  }
  Arm();
}

void TickTimer::Arm() {
  if (!running_) return;
  std::uint64_t now = TickCount();
  std::uint64_t wait = due_ > now ? due_ - now : 0;
  wake_.start(static_cast<int>(std::min<std::uint64_t>(wait, 1u << 30)));
}
