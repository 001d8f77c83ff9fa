#pragma once
// NewGroupsTask: fetches the complete list of groups (LIST) or the groups
// created since the last list (NEWGROUPS) and merges the names into the
// group database.  Its dialogue runs on the BACK connection in the states
// WaitingForNewGroups and ReceivingNewGroups.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "database/groups/GroupFile.h"
#include "database/groups/NewGroupsBuf.h"
#include "foundation/AbsDate.h"
#include "online/Task.h"
#include "online/TaskStream.h"

class ProgressMeter;
class TaskMgrX;

// The reply lines of a group list, into the buffer of one merge.
class NewGroupsTaskStream : public TaskStream {
 public:
  NewGroupsTaskStream(std::unique_ptr<NewGroupsBuf> buffer, TaskMgrX& connection);

  NewGroupsBuf& Buffer() { return *buffer_; }

 protected:
  void OnLine(std::string_view line, bool complete) override;

 private:
  std::unique_ptr<NewGroupsBuf> buffer_;
  TaskMgrX& connection_;
};

class NewGroupsTask : public Task {
 public:
  // `mergeMode` says what becomes of groups a full list lacks
  // (EXTINCT_KEEP_ALL ...).
  NewGroupsTask(bool fullList, std::uint16_t mergeMode);
  ~NewGroupsTask() override;

  bool FullList() const { return fullList_ != 0; }
  std::uint16_t MergeMode() const { return mergeMode_; }
  GroupFileView& Groups() { return groups_; }
  NewGroupsTaskStream* Stream() { return stream_.get(); }
  void SetStream(std::unique_ptr<NewGroupsTaskStream> stream) { stream_ = std::move(stream); }
  const AbsDate& RequestTime() const { return requestTime_; }
  void SetRequestTime(const AbsDate& time) { requestTime_ = time; }

 private:
  GroupFileView groups_;
  std::unique_ptr<NewGroupsTaskStream> stream_;
  std::uint16_t fullList_;
  std::uint16_t mergeMode_;
  AbsDate requestTime_;
};

// The date argument of NEWGROUPS: "yyMMdd HHmmss" of the instant in GMT,
// every field two digits with its leading zero (2005-03-07 04:05:09 gives
// "050307 040509").
std::string NewGroupsDateText(const AbsDate& date);

// What shows the progress of a group-list merge: the program installs a
// maker of its progress window; without one the merge runs without.
using GroupMergeProgressMaker = std::function<std::unique_ptr<ProgressMeter>()>;
void SetGroupMergeProgressMaker(GroupMergeProgressMaker maker);

// Registers the dialogue of TASK_NEW_GROUPS (done by the task manager
// before it queues the first such task).
void RegisterNewGroupsDialogue();
