/*
 * Calls a plain handler at each timeout of a QTimer and hands what it throws to onError_, so the
 * exception does not travel into Qt's event loop. Start stores the handler before the timer runs;
 * Stop and a failed Start clear it.
 */
#include "platform/qt/QtTickSource.h"

#include <QTimer>
#include <QtGlobal>

namespace {
void WarnAboutError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    qWarning("Error in the timer tick: %s", e.what());
  } catch (...) {
    qWarning("Error in the timer tick");
  }
}
}  // namespace

QtTickSource::QtTickSource() : timer_(std::make_unique<QTimer>()), onError_(&WarnAboutError) {
  timer_->setTimerType(Qt::CoarseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { OnTimeout(); });
}

// Defaulted here because deleting the timer needs the complete QTimer, which the header only
// forward-declares.
QtTickSource::~QtTickSource() = default;

bool QtTickSource::Start(unsigned intervalMs, TickHandler handler) {
  handler_ = handler;
  timer_->start(static_cast<int>(intervalMs));
  // Without an event loop in this thread Qt refuses the timer.
  if (timer_->timerId() > 0) return true;
  timer_->stop();
  handler_ = nullptr;
  return false;
}

void QtTickSource::Stop() {
  timer_->stop();
  handler_ = nullptr;
}

bool QtTickSource::IsRunning() const { return timer_->isActive(); }

void QtTickSource::SetErrorHandler(std::function<void(std::exception_ptr)> onError) {
  // An empty function brings back the default, as calling an empty std::function would throw.
  onError_ = onError ? std::move(onError) : std::function<void(std::exception_ptr)>(&WarnAboutError);
}

void QtTickSource::OnTimeout() {
  if (handler_ == nullptr) return;
  try {
    handler_();
  } catch (...) {
    onError_(std::current_exception());
  }
}
