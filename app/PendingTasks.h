#pragma once
// Whether online work is under way.  The purge and compaction runs refuse to
// start meanwhile, because tasks write into the same databases.
class TaskMgr;

class PendingTasks {
 public:
  virtual ~PendingTasks() = default;
  virtual bool Any() const = 0;
};

// The task manager's answer: a current or queued task on any connection,
// the idle one included.
class TaskMgrPendingTasks final : public PendingTasks {
 public:
  explicit TaskMgrPendingTasks(const TaskMgr& taskMgr) : taskMgr_(taskMgr) {}
  bool Any() const override;

 private:
  const TaskMgr& taskMgr_;
};
