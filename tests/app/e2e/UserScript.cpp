/*
 * Runs a test's script from a repeating timer, so that it goes on inside whichever event loop is
 * current. A tick looks for the forbidden sights first and then takes at most one step from the
 * front of the queue. Giving up stops the timer and leaves the event loop with kGaveUp.
 */
#include "app/e2e/UserScript.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {
constexpr int kTickMs = 10;
}  // namespace

UserScript::UserScript(int stepWaitMs) : stepWaitMs_(stepWaitMs) {
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

UserScript& UserScript::Then(std::string what, std::function<bool()> ready, std::function<void()> act) {
  steps_.push_back({std::move(what), std::move(ready), std::move(act)});
  return *this;
}

UserScript& UserScript::Never(std::string what, std::function<bool()> seen, std::function<void()> undo) {
  forbidden_.push_back({std::move(what), std::move(seen), std::move(undo)});
  return *this;
}

void UserScript::Start() {
  sinceStep_.start();
  timer_.start();
}

std::string UserScript::Pending() const {
  std::string text;
  for (const Step& step : steps_) text += (text.empty() ? "" : ", ") + step.what;
  return text.empty() ? "nothing" : text;
}

void UserScript::GiveUp() {
  timer_.stop();
  acting_ = false;
  QCoreApplication::exit(kGaveUp);
}

void UserScript::Tick() {
  // An action may run a nested loop of its own; its ticks wait for it,
  // but not for ever.
  if (acting_) {
    if (sinceStep_.elapsed() > stepWaitMs_) {
      ADD_FAILURE() << "did not come back from: " << current_;
      GiveUp();
    }
    return;
  }
  acting_ = true;
  for (const Step& sight : forbidden_)
    if (sight.ready()) {
      ADD_FAILURE() << "seen: " << sight.what;
      sight.act();
      GiveUp();
      return;
    }
  // The tick that finds the queue empty has already looked for forbidden sights once more after
  // the last step.
  if (steps_.empty()) {
    timer_.stop();
  } else if (steps_.front().ready()) {
    // The step leaves the queue before it acts, so Finished() already holds while the last action
    // closes the program. The restarted clock covers this action and then the wait for the next
    // step.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    sinceStep_.restart();
    current_ = step.what;
    step.act();
  } else if (sinceStep_.elapsed() > stepWaitMs_) {
    ADD_FAILURE() << "waited in vain for: " << steps_.front().what;
    GiveUp();
    return;
  }
  acting_ = false;
}
