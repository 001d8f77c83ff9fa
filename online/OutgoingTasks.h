#pragma once
// OutgoingTasks: what the task manager uses to build the posting and mail
// tasks of outbox messages.  While it exists the connections know the POST
// and mail dialogues; the program makes one at start and hands it to
// TaskMgr::SetOutgoingTaskMaker.
#include <memory>

#include "online/OutgoingDialogues.h"
#include "online/TaskMgr.h"

class DocMgr;

class OutgoingTasks : public OutgoingTaskMaker {
 public:
  // The tasks reach the outbox through this document manager; not owned.
  explicit OutgoingTasks(DocMgr& docMgr);
  ~OutgoingTasks() override;
  OutgoingTasks(const OutgoingTasks&) = delete;
  OutgoingTasks& operator=(const OutgoingTasks&) = delete;

  std::unique_ptr<Task> MakePostTask(std::int32_t index) override;
  std::unique_ptr<Task> MakeMailTask(std::int32_t index) override;

 private:
  DocMgr& docMgr_;
  PostDialogue post_;
  MailDialogue mail_;
};
