#pragma once
// What the group side of the database asks of the parts above it: header
// tasks of the task manager, purging and compacting, and the group
// properties dialog.  Those parts install their implementations at start;
// with none installed a request does nothing.
#include <cstdint>

#include "database/articles/GroupProps.h"
#include "database/docview/DocId.h"
#include "foundation/SetN.h"

class GroupFileView;

// The task manager's side: fetch new headers for groups.
class HeaderTaskHost {
 public:
  virtual ~HeaderTaskHost() = default;
  // Queues the header task for the group indexes in the mode given.
  virtual void GetNewHeaders(std::uint16_t headerMode, const SetN& groups) = 0;
};

// Which groups a purge run visits.
enum PurgeMode : int {
  kPurgeAllGroups = 0,  // with no set
  kPurgeGroupSet = 1,   // the groups of the set
};

// The purge and compaction runs.
class PurgeHost {
 public:
  virtual ~PurgeHost() = default;
  virtual void PurgeGroups(GroupFileView& groupFile, int mode, const SetN* groups,
                           bool compactAfter) = 0;
  virtual void CompactDatabases(GroupFileView& groupFile, bool interactive) = 0;
};

// The group properties dialog for selected groups.  It edits the record in
// place, where a section's selector says whether the groups use their own
// values, the defaults, or (only when several are edited) keep what each has.
class GroupPropsHost {
 public:
  virtual ~GroupPropsHost() = default;
  // True when the user pressed OK.
  virtual bool RunGroupPropsDlg(GroupProps& record) = 0;
};

// Not owned; null removes the host.
void InstallHeaderTaskHost(HeaderTaskHost* host);
void InstallPurgeHost(PurgeHost* host);
void InstallGroupPropsHost(GroupPropsHost* host);
HeaderTaskHost* GetHeaderTaskHost();
PurgeHost* GetPurgeHost();
GroupPropsHost* GetGroupPropsHost();
