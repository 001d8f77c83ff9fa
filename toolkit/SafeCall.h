#pragma once
// Qt's libraries are built without exceptions: an exception must never
// travel through Qt's frames.  Every handler of ours that Qt calls (event
// overrides, slots, timers, idle steps) runs through GuardedCall, which hands
// an escaping exception to the application's error handler (AppHooks.h).
#include <utility>

#include "toolkit/AppHooks.h"

template <class F>
void GuardedCall(F&& f) noexcept {
  try {
    std::forward<F>(f)();
  } catch (...) {
    ReportCurrentException();
  }
}

// A guarded copy of a functor, for QObject::connect and QTimer.
template <class F>
auto Guarded(F f) {
  return [f = std::move(f)](auto&&... args) mutable {
    GuardedCall([&] { f(std::forward<decltype(args)>(args)...); });
  };
}
