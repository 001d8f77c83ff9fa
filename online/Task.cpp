/*
 * Stores a task's kind and network need; aborting does nothing by default.
 */
#include "online/Task.h"

Task::Task(TaskKind kind, bool needsNetwork) : kind_(kind), needsNetwork_(needsNetwork ? 1 : 0) {}

Task::~Task() = default;

void Task::Abort() {}
