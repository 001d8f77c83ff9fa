#pragma once
// The purge and compaction runs behind the Purge and Compact commands and the
// closing step.  The group database reaches them through its PurgeHost.
//
// Both runs are refused, with a message, while online tasks are pending.  A
// failure inside a group goes to the application's error handler and ends
// the run; the database's own commit rules keep the group's files whole.
#include <cstdint>

#include "database/groups/GroupHosts.h"

class GroupFile;
class PendingTasks;
class SetN;

class PurgeCompact : public PurgeHost {
 public:
  // Null: no online tasks can be pending.
  explicit PurgeCompact(const PendingTasks* tasks) : tasks_(tasks) {}

  // mode kPurgeAllGroups visits every group, kPurgeGroupSet the set's.  With
  // compactAfter and Purging/CompressOnPurge, a completed purge is followed
  // by a compaction of the same groups, not interactive.
  void PurgeGroups(GroupFileView& groupFile, int mode, const SetN* groups,
                   bool compactAfter) override;
  // The compaction of every group and the outbox.
  void CompactDatabases(GroupFileView& groupFile, bool interactive) override;
  // groups null: every group.  The outbox is always measured.
  void RunCompaction(GroupFileView& groupFile, const SetN* groups, bool interactive);

 private:
  // Shows the refusal and answers true while tasks are pending.
  bool RefusedWhileOnline(const char* text) const;
  // False when the user cancelled.
  static bool PurgeSelected(GroupFile& file, const SetN* groups);

  const PendingTasks* tasks_;
};
