/*
 * Maps document identities to live documents and counts on views to keep them alive. Open looks
 * the identity up, builds the document through its type's factory on a miss and attaches the view;
 * Close detaches the view and destroys the document with the last one. If a KeepAlive still holds
 * the document, the deletion is left to that holder's destructor, which comes back through
 * Destroy. SetDocMgr has to install the manager before GetDocMgr is used.
 */
#include "database/docview/DocMgr.h"

#include <algorithm>

#include "database/docview/Document.h"
#include "database/docview/View.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"

namespace {

constexpr std::uint32_t kModDocMgr = 7;

DocMgr* g_docMgr = nullptr;
std::uint64_t g_attachSerial = 0;

}  // namespace

void SetDocMgr(DocMgr* docMgr) { g_docMgr = docMgr; }

DocMgr& GetDocMgr() {
  if (!g_docMgr) XERR_INTERNAL(kErrCatApp, kModDocMgr);
  return *g_docMgr;
}

DocMgr::~DocMgr() = default;

std::uint16_t DocMgr::Register(std::unique_ptr<DocIndexEntry> entry) {
  if (!entry || FindFactory(entry->Type()) >= 0) return 0;
  registry_.push_back(std::move(entry));
  return 1;
}

int DocMgr::FindFactory(std::uint16_t type) const {
  for (std::size_t i = 0; i < registry_.size(); ++i) {
    if (registry_[i]->Type() == type) return static_cast<int>(i);
  }
  return -1;
}

int DocMgr::FindOpen(const DocId& id) const {
  for (std::size_t i = 0; i < open_.size(); ++i) {
    if (open_[i].id.IsSame(id)) return static_cast<int>(i);
  }
  return -1;
}

int DocMgr::FindOpen(const Document* doc) const {
  for (std::size_t i = 0; i < open_.size(); ++i) {
    if (open_[i].doc == doc) return static_cast<int>(i);
  }
  return -1;
}

Document* DocMgr::Open(View* view, const DocId& id) {
  Document* doc = nullptr;
  int found = FindOpen(id);
  if (found >= 0) {
    doc = open_[static_cast<std::size_t>(found)].doc;
  } else {
    int factory = FindFactory(id.type);
    if (factory < 0) XERR_INTERNAL(kErrCatApp, kModDocMgr);
    doc = registry_[static_cast<std::size_t>(factory)]->Create(*this, id);
    if (!doc) XERR_INTERNAL(kErrCatApp, kModDocMgr);
    // The link is set after construction, so a document's own constructor still sees a null
    // Manager().
    doc->docMgr_ = this;
    // Create may open further documents, as a cabinet opens the group file; their entries are then
    // in the list before this one.
    open_.push_back({id, doc});
  }
  // A document whose last view left during a notification is taken up again.
  doc->releasePending_ = false;
  doc->views_.push_back(view);
  view->attachSerial_ = ++g_attachSerial;
  return doc;
}

void DocMgr::Close(View* view, const DocId& id) {
  Document* doc = view ? view->document_ : nullptr;
  if (!doc || FindOpen(doc) < 0 || !doc->IsAttached(view)) {
    TraceBogus(id);
    return;
  }
  auto& views = doc->views_;
  views.erase(std::find(views.begin(), views.end(), view));
  if (!views.empty()) return;
  if (doc->holders_ > 0) {
    doc->releasePending_ = true;  // deleted when the notification ends
    return;
  }
  Destroy(doc);
}

void DocMgr::Destroy(Document* doc) {
  int index = FindOpen(doc);
  // The entry goes before the delete, because a destructor may close views of its own (a cabinet
  // is also a view) and so re-enter Close and change open_.
  if (index >= 0) open_.erase(open_.begin() + index);
  delete doc;
}

void DocMgr::ReKey(Document* doc, const DocId& oldId, const DocId& newId) {
  int index = FindOpen(doc);
  if (index < 0) {
    TraceBogus(oldId);
    return;
  }
  open_.erase(open_.begin() + index);
  open_.push_back({newId, doc});
}

bool DocMgr::IsOpen(const DocId& id) const { return FindOpen(id) >= 0; }

void DocMgr::TraceBogus(const DocId& id) const {
  if (!trace_) return;
  trace_(FormatString("bogus DocId type=%u name0=%d name1=%d name2=%d arg0=%d arg1=%d arg2=%d",
                      static_cast<unsigned>(id.type), id.name0, id.name1, id.name2, id.arg0,
                      id.arg1, id.arg2));
}
