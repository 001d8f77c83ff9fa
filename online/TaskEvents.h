#pragma once
// WM_TASK_EVENT: what a connection tells the task manager, always through
// the event loop, so that no task starts or ends inside the call that
// caused it.
#include <QEvent>
#include <cstdint>

enum : int { WM_TASK_EVENT = 0x0410 };

enum : std::uint32_t {
  TE_RUN_NEXT = 1,
  TE_CLOSED = 2,
  TE_ERROR = 4,
};

class TaskEvent : public QEvent {
 public:
  TaskEvent(int slot, std::uint32_t bits)
      : QEvent(static_cast<QEvent::Type>(WM_TASK_EVENT)), slot_(slot), bits_(bits) {}
  int Slot() const { return slot_; }
  std::uint32_t Bits() const { return bits_; }

 private:
  int slot_;
  std::uint32_t bits_;
};
