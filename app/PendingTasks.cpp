/*
 * Asks the task manager afresh on each call, so the answer is never a stored one.
 */
#include "app/PendingTasks.h"

#include "online/TaskMgr.h"

bool TaskMgrPendingTasks::Any() const { return taskMgr_.HasPendingTasks(true); }
