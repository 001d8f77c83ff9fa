#pragma once
// What the group side of the database asks of the parts above it: header
// tasks of the task manager, purging and compacting, and the group
// properties dialog.  Those parts install their implementations at start;
// with none installed a request does nothing.
#include <cstdint>
#include <vector>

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

// The purge and compaction runs.
class PurgeHost {
 public:
  virtual ~PurgeHost() = default;
  // Mode 0 with no set: every group; mode 1: the groups of the set.
  virtual void PurgeGroups(GroupFileView& groupFile, int mode, const SetN* groups,
                           bool compactAfter) = 0;
  virtual void CompactDatabases(GroupFileView& groupFile, bool interactive) = 0;
};

// The group properties dialog.  Given the article lists of the groups
// (at least one): for one group its properties with the default sections
// filled in are edited and, on OK, stored; for several the dialog starts
// from the defaults with every section set to "no change", and on OK each
// group's stored properties take the changed sections.
class GroupPropsHost {
 public:
  virtual ~GroupPropsHost() = default;
  virtual void EditGroupProperties(const std::vector<DocId>& lists) = 0;
};

// Not owned; null removes the host.
void InstallHeaderTaskHost(HeaderTaskHost* host);
void InstallPurgeHost(PurgeHost* host);
void InstallGroupPropsHost(GroupPropsHost* host);
HeaderTaskHost* GetHeaderTaskHost();
PurgeHost* GetPurgeHost();
GroupPropsHost* GetGroupPropsHost();
