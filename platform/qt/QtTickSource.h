#pragma once
// The program's tick source: a QTimer of the event loop of the thread that
// starts it (the user-interface thread).
#include <exception>
#include <functional>
#include <memory>

#include "platform/TickSource.h"

class QTimer;

class QtTickSource : public TickSource {
 public:
  QtTickSource();
  ~QtTickSource() override;

  bool Start(unsigned intervalMs, TickHandler handler) override;
  void Stop() override;
  bool IsRunning() const;

  // Qt must not see an exception: one leaving the handler goes here (by
  // default it is written to the warning log).
  void SetErrorHandler(std::function<void(std::exception_ptr)> onError);

 private:
  void OnTimeout();

  std::unique_ptr<QTimer> timer_;
  TickHandler handler_ = nullptr;
  std::function<void(std::exception_ptr)> onError_;
};
