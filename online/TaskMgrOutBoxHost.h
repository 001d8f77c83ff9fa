#pragma once
// The outbox's host as the program gives it: sending goes to the task
// manager; the composition windows' part goes to the windows' own host.
#include "messages/OutBoxHost.h"

class TaskMgr;

class TaskMgrOutBoxHost : public OutBoxHost {
 public:
  // Neither is owned; `windows` may be null (no window counts as open).
  TaskMgrOutBoxHost(TaskMgr& taskMgr, OutBoxHost* windows) : taskMgr_(taskMgr), windows_(windows) {}

  bool SendMail(std::int32_t index) override;
  bool PostArticles(std::int32_t index) override;
  bool CheckMailServerSet() override;
  bool CheckNewsServerSet() override;
  bool IsMsgWinOpen(std::uint32_t key) override;
  void OpenOrActivate(std::uint32_t key, std::int32_t index, bool isMail, std::unique_ptr<MsgFields> fields,
                      std::unique_ptr<TextBuf> text) override;

 private:
  TaskMgr& taskMgr_;
  OutBoxHost* windows_;
};
