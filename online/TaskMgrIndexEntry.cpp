/*
 * Makes a new task manager on the stored host at every Create, whatever the id.
 */
#include "online/TaskMgrIndexEntry.h"

#include "database/docview/DocId.h"
#include "online/TaskMgr.h"

TaskMgrIndexEntry::TaskMgrIndexEntry(TaskMgrHost& host) : DocIndexEntry(DOC_TASK_MGR), host_(host) {}

Document* TaskMgrIndexEntry::Create(DocMgr&, const DocId&) { return new TaskMgr(host_); }
