#pragma once
// The task manager's document as far as the log window sees it: a document
// of the task manager's kind that says the lines it is told to.
#include <string>

#include "database/docview/DocMgr.h"
#include "database/docview/Document.h"
#include "database/docview/ViewHints.h"

class LogSource : public Document {
 public:
  void Say(const std::string& text) { NotifyViews(HINT_LOG_LINE, 0, ToHintArg(text)); }
};

class LogSourceEntry : public DocIndexEntry {
 public:
  LogSourceEntry() : DocIndexEntry(DOC_TASK_MGR) {}
  Document* Create(DocMgr&, const DocId&) override { return new LogSource; }
};
