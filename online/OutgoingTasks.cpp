/*
 * Ties the POST and mail dialogues to the lifetime of one object, which also builds a new task for
 * each outbox index.
 */
#include "online/OutgoingTasks.h"

#include "online/PostArticleTask.h"

OutgoingTasks::OutgoingTasks(DocMgr& docMgr) : docMgr_(docMgr) {
  // The registration holds a pointer to a member, so the destructor must withdraw it before post_
  // goes.
  RegisterTaskDialogue(TASK_POST, &post_);
  RegisterTaskDialogue(TASK_SEND_MAIL, &mail_);
}

OutgoingTasks::~OutgoingTasks() {
  // Only our own registrations go: another may have taken the kind since.
  if (FindTaskDialogue(TASK_POST) == &post_) RegisterTaskDialogue(TASK_POST, nullptr);
  if (FindTaskDialogue(TASK_SEND_MAIL) == &mail_) RegisterTaskDialogue(TASK_SEND_MAIL, nullptr);
}

std::unique_ptr<Task> OutgoingTasks::MakePostTask(std::int32_t index) {
  return std::make_unique<PostArticleTask>(docMgr_, index);
}

std::unique_ptr<Task> OutgoingTasks::MakeMailTask(std::int32_t index) {
  return std::make_unique<SendMailTask>(docMgr_, index);
}
