#pragma once
// The factory of the DOC_TASK_MGR document.  The application registers it
// once and keeps a view on DocId::ForTaskMgr() for the whole run, so the
// task manager exists from start-up to the end.
#include "database/docview/DocMgr.h"

class TaskMgrHost;

class TaskMgrIndexEntry : public DocIndexEntry {
 public:
  // The host is not owned; it must outlive every task manager made.
  explicit TaskMgrIndexEntry(TaskMgrHost& host);
  Document* Create(DocMgr& docMgr, const DocId& id) override;

 private:
  TaskMgrHost& host_;
};
