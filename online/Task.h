#pragma once
// Task: one piece of online work, queued on a connection and run by it.
// The kinds are told apart by their code so that the connection can start
// each one's dialogue without asking the object what it is.
#include <cstdint>

#include "online/TaskKinds.h"

class Task {
 public:
  Task(TaskKind kind, bool needsNetwork);
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  virtual ~Task();

  // The task ends without finishing: it failed, or its connection dropped
  // while it ran.  Subclasses record what the failure leaves behind.
  virtual void Abort();
  // A body retrieval the user asked to see at once (it may run on FORG).
  virtual bool IsPriority() const { return false; }

  TaskKind Kind() const { return kind_; }
  // Clear only for work that the stored articles can do alone.
  bool NeedsNetwork() const { return needsNetwork_ != 0; }

 private:
  TaskKind kind_;
  std::uint16_t needsNetwork_;
};
