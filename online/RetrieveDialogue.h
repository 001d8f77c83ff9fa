#pragma once
// The server dialogue of the body and file retrieval tasks: GROUP, then one
// ARTICLE per article the task asks for (by number, once more by Message-ID
// when the number is refused with 423), and the local saving steps of the
// articles whose texts are stored.
#include "online/TaskDialogue.h"

class BaseRetrieveTask;

class RetrieveDialogue : public TaskDialogue {
 public:
  void Start(TaskMgrX& connection, Task& task) override;
  void OnInput(TaskMgrX& connection, Task& task, ConnectionState state, ConnectionInput input) override;
  bool IdleStep(TaskMgrX& connection, Task& task) override;

 private:
  static void Advance(TaskMgrX& connection, BaseRetrieveTask& task);
  static void OnArticleRefused(TaskMgrX& connection, BaseRetrieveTask& task);
};

// Registers the dialogue for TASK_RETRIEVE.
void RegisterRetrieveDialogue();
