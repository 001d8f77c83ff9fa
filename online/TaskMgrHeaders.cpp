// The task manager's entry points of the group-list and header tasks.
#include "online/TaskMgrHeaders.h"

#include "foundation/SetN.h"
#include "online/NewArticlesTask.h"
#include "online/NewGroupsTask.h"
#include "online/TaskMgr.h"

bool TaskMgr::GetNewGroups(bool fullList, std::uint16_t mergeMode) {
  if (!CheckNewsServerSet()) return false;
  // Registered before queuing, because a connection looks the dialogue up by the task's kind when
  // it starts the task, and fails the task if none is found.
  RegisterNewGroupsDialogue();
  return QueueOnBack(std::make_unique<NewGroupsTask>(fullList, mergeMode));
}

bool TaskMgr::GetNewHeaders(std::uint16_t headerMode, const SetN& groups) {
  if (!CheckNewsServerSet()) return false;
  RegisterNewArticlesDialogue();
  return QueueOnBack(std::make_unique<NewArticlesTask>(headerMode, groups));
}

// The result is dropped, so the caller does not learn whether a task was queued.
void TaskMgrHeaderHost::GetNewHeaders(std::uint16_t headerMode, const SetN& groups) {
  mgr_.GetNewHeaders(headerMode, groups);
}
