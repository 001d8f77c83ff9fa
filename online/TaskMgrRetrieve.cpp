// The task manager's entry points of the body and file retrievals.
#include "database/articles/ArticleList.h"
#include "foundation/ParamTable.h"
#include "online/RetrieveBodiesTask.h"
#include "online/RetrieveFilesTask.h"
#include "online/TaskMgr.h"
#include "online/TaskMgrX.h"

bool TaskMgr::RetrieveBodies(ArticleList& list, const SetN& articles, bool priority) {
  if (!CheckNewsServerSet()) return false;
  auto task = std::make_unique<RetrieveBodiesTask>(list.GetDocId(), articles, priority);
  TaskMgrX* back = Connection(SLOT_BACK);
  // FORG takes the task only if the caller wants priority, the setting allows it, and BACK exists
  // and runs an ordinary task with no priority task waiting behind it. If BACK has no running
  // task, even a priority request is queued there.
  if (priority && ParamTable::GetInt(kParamOnlineEnablePriorityTask) != 0 && back != nullptr &&
      back->IsPriorityBusy()) {
    GetConnection(SLOT_FORG).AddTask(std::move(task));
    return true;
  }
  return QueueOnBack(std::move(task));
}

bool TaskMgr::SaveFiles(ArticleList& list, bool networkNeeded, bool launch, std::shared_ptr<RetrieveFilesInfo> info) {
  // The server setting matters only when something must be fetched; a purely local save goes to
  // IDLE and works with no server set.
  if (networkNeeded && !CheckNewsServerSet()) return false;
  const std::string attachDir = list.GetGroupProps(true).GetAttachDir();
  auto task = std::make_unique<RetrieveFilesTask>(list.GetDocId(), networkNeeded, launch, std::move(info), attachDir);
  if (networkNeeded) return QueueOnBack(std::move(task));
  return QueueOnIdle(std::move(task));
}
