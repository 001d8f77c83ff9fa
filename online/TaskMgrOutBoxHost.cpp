/*
 * Forwards the outbox's sending and server checks to the task manager's side and its window
 * requests to the windows' host.
 */
#include "online/TaskMgrOutBoxHost.h"

#include "database/text/TextBuf.h"
#include "msgformat/MsgFields.h"
#include "online/TaskMgr.h"

bool TaskMgrOutBoxHost::SendMail(std::int32_t index) { return taskMgr_.SendMail(index); }
bool TaskMgrOutBoxHost::PostArticles(std::int32_t index) { return taskMgr_.PostArticles(index); }
// The leading :: picks the free function; without it the method would call itself without end.
bool TaskMgrOutBoxHost::CheckMailServerSet() { return ::CheckMailServerSet(); }
bool TaskMgrOutBoxHost::CheckNewsServerSet() { return ::CheckNewsServerSet(); }

bool TaskMgrOutBoxHost::IsMsgWinOpen(std::uint32_t key) { return windows_ != nullptr && windows_->IsMsgWinOpen(key); }

void TaskMgrOutBoxHost::OpenOrActivate(std::uint32_t key, std::int32_t index, bool isMail,
                                       std::unique_ptr<MsgFields> fields, std::unique_ptr<TextBuf> text) {
  // Without a windows host the request does nothing, and the fields and text are freed on return.
  if (windows_ != nullptr) windows_->OpenOrActivate(key, index, isMail, std::move(fields), std::move(text));
}
