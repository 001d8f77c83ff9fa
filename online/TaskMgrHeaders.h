#pragma once
// The task manager as the database's HeaderTaskHost: a cabinet's or an
// article list's Get New Headers becomes a header task on BACK.
#include <cstdint>

#include "database/groups/GroupHosts.h"

class TaskMgr;

class TaskMgrHeaderHost : public HeaderTaskHost {
 public:
  explicit TaskMgrHeaderHost(TaskMgr& mgr) : mgr_(mgr) {}
  void GetNewHeaders(std::uint16_t headerMode, const SetN& groups) override;

 private:
  TaskMgr& mgr_;
};
