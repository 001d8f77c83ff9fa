#pragma once
// The one periodic tick of the program (1000 ms), started while any timer
// of the timer service exists.  The program installs the window system's
// implementation; tests install a scripted one and fire its ticks themselves.

using TickHandler = void (*)();

class TickSource {
 public:
  virtual ~TickSource() = default;
  // Calls `handler` every `intervalMs` milliseconds from the event loop until
  // Stop; false when no periodic timer can be had.
  virtual bool Start(unsigned intervalMs, TickHandler handler) = 0;
  virtual void Stop() = 0;
};

// Installs the tick source (null: none); returns the previous one.
TickSource* SetTickSource(TickSource* source);
TickSource* GetTickSource();

// A tick source that ticks only when told to, for tests.
class ScriptedTickSource : public TickSource {
 public:
  bool Start(unsigned intervalMs, TickHandler handler) override;
  void Stop() override;

  // Calls the handler once, as a tick of the running timer would; false when stopped.
  bool Fire();
  bool IsRunning() const { return handler_ != nullptr; }
  unsigned IntervalMs() const { return intervalMs_; }
  int StartCount() const { return starts_; }
  // While set, Start refuses, as a system without a free timer does.
  void SetRefuse(bool refuse) { refuse_ = refuse; }

 private:
  TickHandler handler_ = nullptr;
  unsigned intervalMs_ = 0;
  int starts_ = 0;
  bool refuse_ = false;
};
