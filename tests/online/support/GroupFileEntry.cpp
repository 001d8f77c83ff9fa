// Kept apart from the online headers: the group database and the online
// engine each name the header modes, and one file cannot see both.
#include <memory>

#include "database/docview/DocMgr.h"
#include "database/groups/GroupFile.h"

void RegisterGroupFileEntry(DocMgr& docMgr) { docMgr.Register(std::make_unique<GroupFileIndexEntry>()); }
