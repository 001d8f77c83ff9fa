/*
 * Keeps a list of steps and runs them when the event dispatcher signals that it is about to block.
 * Add connects to the dispatcher on demand and returns a Registration whose end removes the step
 * by its handle. While running_ is set, a nested loop cannot enter the steps again, and
 * wakePending_ limits the wake-up timers to one at a time.
 */
#include "toolkit/IdleProcessor.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <algorithm>

#include "toolkit/SafeCall.h"

IdleProcessor::Registration::Registration(Registration&& other) noexcept
    : handle_(other.handle_) {
  // Zero means no registration, so the moved-from object removes nothing when it ends.
  other.handle_ = 0;
}

IdleProcessor::Registration& IdleProcessor::Registration::operator=(
    Registration&& other) noexcept {
  if (this != &other) {
    Reset();
    handle_ = other.handle_;
    other.handle_ = 0;
  }
  return *this;
}

IdleProcessor::Registration::~Registration() { Reset(); }

void IdleProcessor::Registration::Reset() {
  if (handle_ != 0) IdleProcessor::Instance().Remove(handle_);
  handle_ = 0;
}

IdleProcessor& IdleProcessor::Instance() {
  static IdleProcessor processor;
  return processor;
}

IdleProcessor::Registration IdleProcessor::Add(Step step) {
  ConnectToLoop();
  int handle = nextHandle_++;
  steps_.push_back({handle, std::move(step)});
  return Registration(handle);
}

void IdleProcessor::Remove(int handle) {
  auto it = std::find_if(steps_.begin(), steps_.end(),
                         [handle](const Entry& e) { return e.handle == handle; });
  if (it != steps_.end()) steps_.erase(it);
}

bool IdleProcessor::RunIdleStep() {
  if (running_) return false;
  running_ = true;
  bool more = false;
  // Steps may add or remove steps: walk by handle, not by position.
  std::vector<int> handles;
  handles.reserve(steps_.size());
  for (const Entry& e : steps_) handles.push_back(e.handle);
  for (int handle : handles) {
    auto it = std::find_if(steps_.begin(), steps_.end(),
                           [handle](const Entry& e) { return e.handle == handle; });
    if (it == steps_.end()) continue;
    Step step = it->step;  // the entry may go while the step runs
    // The call stands before the || so that an earlier true does not keep this step from running.
    GuardedCall([&] { more = step() || more; });
  }
  running_ = false;
  return more;
}

void IdleProcessor::ConnectToLoop() {
  if (link_ || !QCoreApplication::instance()) return;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) return;
  link_ = new QObject(QCoreApplication::instance());
  // A timer pending on an earlier link object went with it; a flag left set would block every
  // later wake-up.
  wakePending_ = false;
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, link_.data(),
                   [this] { OnAboutToBlock(); });
}

void IdleProcessor::OnAboutToBlock() {
  if (running_ || steps_.empty()) return;
  // The steps run even while a wake-up is pending; only a second timer is held back.
  if (!RunIdleStep() || wakePending_) return;
  // The loop would now sleep until the next event: give it one, so that it
  // comes round to the steps again.
  wakePending_ = true;
  QTimer::singleShot(0, link_.data(), [this] { wakePending_ = false; });
}
