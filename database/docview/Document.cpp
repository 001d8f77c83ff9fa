#include "database/docview/Document.h"

#include <algorithm>
#include <utility>

#include "database/docview/DocMgr.h"
#include "database/docview/View.h"

Document::~Document() {
  // Normally no view is left; one that is must not keep a dangling pointer.
  for (View* view : views_) view->document_ = nullptr;
}

bool Document::IsAttached(const View* view) const {
  return std::find(views_.begin(), views_.end(), view) != views_.end();
}

std::vector<std::pair<View*, std::uint64_t>> Document::Snapshot() const {
  std::vector<std::pair<View*, std::uint64_t>> snapshot;
  snapshot.reserve(views_.size());
  for (View* view : views_) snapshot.emplace_back(view, view->attachSerial_);
  return snapshot;
}

bool Document::StillAttached(const std::pair<View*, std::uint64_t>& entry) const {
  // Only an attached view is looked at: one that left may be gone.
  return IsAttached(entry.first) && entry.first->attachSerial_ == entry.second;
}

void Document::Close() {
  KeepAlive hold(*this);
  closing_ = 1;
  for (const auto& entry : Snapshot()) {
    if (StillAttached(entry)) entry.first->OnDocumentClosing();
  }
}

void Document::NotifyViews(std::int16_t hint, std::int16_t sub, HintArg arg) {
  KeepAlive hold(*this);
  // Views may detach, rebind or attach others while they react; the list is
  // taken once and a view that left meanwhile is not called.
  for (const auto& entry : Snapshot()) {
    if (StillAttached(entry)) entry.first->Update(hint, sub, arg);
  }
}

void Document::Rename(const DocId& oldId, const DocId& newId) {
  for (View* view : views_) view->docId_ = newId;
  if (docMgr_) docMgr_->ReKey(this, oldId, newId);
}

Document::KeepAlive::KeepAlive(Document& doc) : doc_(doc) { ++doc_.holders_; }

Document::KeepAlive::~KeepAlive() {
  if (--doc_.holders_ > 0 || !doc_.releasePending_) return;
  doc_.releasePending_ = false;
  if (doc_.views_.empty() && doc_.docMgr_) doc_.docMgr_->Destroy(&doc_);
}
