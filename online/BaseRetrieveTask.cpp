/*
 * Keeps the current position of a retrieval walk valid while the list changes under it. Attach
 * must come first, as it opens the list and notes the group's name.
 */
#include "online/BaseRetrieveTask.h"

#include "database/docview/ChangeList.h"
#include "database/docview/ViewHints.h"

BaseRetrieveTask::BaseRetrieveTask(const DocId& listId, bool needsNetwork, bool priority, std::string finishText)
    : Task(TASK_RETRIEVE, needsNetwork),
      ArticleListView(listId, false),
      priority_(priority ? 1 : 0),
      finishText_(std::move(finishText)) {}

void BaseRetrieveTask::Update(std::int16_t hint, std::int16_t, HintArg arg) {
  // An index of -1 means no current article, so there is nothing to map.
  if (hint == HINT_LIST_CHANGED && index_ >= 0) index_ = FromHintArg<ChangeList>(arg).Map(index_);
}

void BaseRetrieveTask::Attach(TaskMgrX& connection) {
  connection_ = &connection;
  if (!HasReference()) Open();
  if (List() != nullptr) groupName_ = List()->GetGroupName();
}

void BaseRetrieveTask::SetCurrent(std::int32_t index, std::uint32_t number) {
  index_ = index;
  number_ = number;
  // Each new article gets its own retry.
  retriedById_ = false;
}
