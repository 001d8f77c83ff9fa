#pragma once
// RefreshGroupsDlg: before the complete group list is fetched again, the
// user chooses what becomes of the groups the new list no longer names:
// keep them all, delete the empty ones, or delete them all.  The choice is
// kept in Groups/RefreshMode and is the merge mode of the fetch.
#include <QWidget>
#include <memory>

#include "toolkit/FDialog.h"

class RadioGroup;
class TaskMgr;

inline constexpr int kRefreshGroupsDlg = 20643;

class RefreshGroupsDlg : public FDialog {
 public:
  RefreshGroupsDlg(QWidget* parent, TaskMgr& taskMgr);
  ~RefreshGroupsDlg() override;

 protected:
  void SetupWindow() override;
  // Stores the choice and queues the fetch; stays open when the task
  // manager refuses (no news server), having said why.
  bool CanClose() override;

 private:
  TaskMgr* taskMgr_;
  std::unique_ptr<RadioGroup> mode_;
};

void ShowRefreshGroupsDlg(QWidget* parent, TaskMgr& taskMgr);
