#pragma once
// TaskDialogue: the server dialogue of one kind of task.  A connection starts
// the current task through the dialogue of its kind and hands it every input
// that arrives in the task's own states (group lists, headers, bodies,
// posting, mail); the dialogue returns the connection to Idle through
// TaskMgrX::FinishTask or TaskMgrX::Fail.  Each kind's dialogue registers
// itself once at start.
#include "online/ConnectionState.h"
#include "online/TaskKinds.h"

class Task;
class TaskMgrX;

class TaskDialogue {
 public:
  virtual ~TaskDialogue() = default;
  // The task has just become current on an Idle connection (or, for work
  // without a server, on a Disconnected one).
  virtual void Start(TaskMgrX& connection, Task& task) = 0;
  // An input in one of the task's states.  On the mail slot the connection
  // also hands on the RESPONSE that accepted its HELO.
  virtual void OnInput(TaskMgrX& connection, Task& task, ConnectionState state, ConnectionInput input) = 0;
  // One step of work done from the idle loop; true when a step ran.
  virtual bool IdleStep(TaskMgrX& /*connection*/, Task& /*task*/) { return false; }
};

// Not owned; null removes the kind's dialogue.
void RegisterTaskDialogue(TaskKind kind, TaskDialogue* dialogue);
// Null for a kind without one.
TaskDialogue* FindTaskDialogue(TaskKind kind);
