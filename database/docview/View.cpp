/*
 * Ties a view to a document: constructing opens it, destroying closes it, Rebind switches.
 */
#include "database/docview/View.h"

#include "database/docview/DocMgr.h"

View::View(DocMgr& docMgr, const DocId& id) : docMgr_(&docMgr), docId_(id) {
  document_ = docMgr_->Open(this, id);
}

View::View(DocMgr& docMgr) : docMgr_(&docMgr) {}

View::~View() {
  if (document_) docMgr_->Close(this, docId_);
}

void View::Update(std::int16_t, std::int16_t, HintArg) {}

void View::OnDocumentClosing() {}

Document* View::Rebind(const DocId& id) {
  if (document_ && id.IsSame(docId_)) return document_;
  // Opening first keeps a document alive that both identities share.
  Document* next = docMgr_->Open(this, id);
  // Close works on document_, which must still name the old document here, so the assignments
  // follow it.
  if (document_) docMgr_->Close(this, docId_);
  docId_ = id;
  document_ = next;
  return next;
}
