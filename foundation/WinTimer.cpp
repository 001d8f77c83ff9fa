#include "foundation/WinTimer.h"

#include <algorithm>

#include "foundation/XError.h"
#include "platform/TickCount.h"
#include "platform/TickSource.h"

namespace {
constexpr unsigned kTickIntervalMs = 1000;
constexpr int kNoTimersId = 4291;  // "No Windows timers available"
}  // namespace

WinTimer::WinTimer(std::uint32_t periodMs) : period_(periodMs) {
  if (periodMs == 0) XERR_INTERNAL(kErrCatLib, kModTimerService);
  due_ = TickCount() + period_;
  WinTimerStatics::Instance().Register(this);
}

WinTimer::~WinTimer() { WinTimerStatics::Instance().Unregister(this); }

void WinTimer::OnTimer(std::uint64_t) {}

void WinTimer::SetPeriod(std::uint32_t periodMs) {
  if (periodMs == 0) XERR_INTERNAL(kErrCatLib, kModTimerService);
  period_ = periodMs;
}

WinTimerStatics& WinTimerStatics::Instance() {
  static WinTimerStatics* statics = new WinTimerStatics;
  return *statics;
}

void WinTimerStatics::Register(WinTimer* timer) {
  if (source_ == nullptr) {
    TickSource* source = GetTickSource();
    if (source == nullptr || !source->Start(kTickIntervalMs, &WinTimerTick))
      throw XError(XERR_CODE(kErrCatLib, kModTimerService), kNoTimersId);
    source_ = source;
  }
  timers_.push_back(timer);
  ++live_;
}

void WinTimerStatics::Unregister(WinTimer* timer) {
  auto it = std::find(timers_.begin(), timers_.end(), timer);
  if (it == timers_.end()) return;
  // During a walk the slot is only emptied, so that the walk's positions stay valid.
  if (busy_)
    *it = nullptr;
  else
    timers_.erase(it);
  if (--live_ == 0 && source_ != nullptr) {
    TickSource* source = source_;
    source_ = nullptr;
    source->Stop();
  }
}

void WinTimerStatics::Compact() { std::erase(timers_, nullptr); }

void WinTimerStatics::Tick() {
  if (!enabled_ || busy_) return;
  busy_ = true;
  // Clears busy and drops emptied slots however the walk ends.
  struct WalkEnd {
    WinTimerStatics& statics;
    ~WalkEnd() {
      statics.busy_ = false;
      statics.Compact();
    }
  } walkEnd{*this};
  // Timers registered during the walk wait for the next tick.
  const std::size_t count = timers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    WinTimer* timer = timers_[i];
    if (timer == nullptr) continue;
    std::uint64_t now = TickCount();
    if (timer->due_ > now) continue;
    try {
      timer->OnTimer(now);
    } catch (...) {
      if (timers_[i] != nullptr) timer->due_ = now + timer->period_;
      throw;
    }
    // OnTimer may have destroyed its own timer.
    if (timers_[i] != nullptr) timer->due_ = now + timer->period_;
  }
}

void WinTimerTick() { WinTimerStatics::Instance().Tick(); }
