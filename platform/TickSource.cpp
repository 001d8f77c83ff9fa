/*
 * Keeps the program's one tick source as a plain pointer without locking, and implements the
 * scripted source, whose handler pointer doubles as its running state.
 */
#include "platform/TickSource.h"

namespace {
TickSource* g_source = nullptr;
}  // namespace

TickSource* SetTickSource(TickSource* source) {
  TickSource* previous = g_source;
  g_source = source;
  return previous;
}

TickSource* GetTickSource() { return g_source; }

bool ScriptedTickSource::Start(unsigned intervalMs, TickHandler handler) {
  // A refusal leaves handler, interval and start count untouched.
  if (refuse_) return false;
  handler_ = handler;
  intervalMs_ = intervalMs;
  ++starts_;
  return true;
}

void ScriptedTickSource::Stop() { handler_ = nullptr; }

bool ScriptedTickSource::Fire() {
  if (handler_ == nullptr) return false;
  handler_();
  return true;
}
