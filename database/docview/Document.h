#pragma once
// Document: the base of every piece of shared data.  It is created by the
// DocMgr on the first Open of its identity, shared by every view that names
// it, and deleted when its last view goes.
#include <cstdint>
#include <utility>
#include <vector>

#include "database/docview/DocId.h"
#include "database/docview/ViewHints.h"

class DocMgr;
class View;

class Document {
 public:
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  // Does not notify anybody.
  virtual ~Document();

  // Sets the closing flag and tells every attached view.
  virtual void Close();

  // Calls View::Update on every view attached when the call starts, oldest
  // first, skipping those that detached meanwhile.  The document outlives the
  // call even when its last view leaves during it; it is deleted when the
  // call (or the outermost KeepAlive) ends.
  void NotifyViews(std::int16_t hint, std::int16_t sub, HintArg arg);

  // Every attached view follows the new identity; the open entry is rekeyed.
  void Rename(const DocId& oldId, const DocId& newId);

  DocMgr* Manager() const { return docMgr_; }
  const std::vector<View*>& Views() const { return views_; }
  bool IsClosing() const { return closing_ != 0; }

  // Holds the document alive for a scope: a document operation that goes on
  // working after it notified its views holds one, since a view may have
  // closed it.  When the last holder leaves and no view is attached, the
  // document is deleted.
  class KeepAlive {
   public:
    explicit KeepAlive(Document& doc);
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;
    ~KeepAlive();

   private:
    Document& doc_;
  };

 private:
  friend class DocMgr;

  bool IsAttached(const View* view) const;
  std::vector<std::pair<View*, std::uint64_t>> Snapshot() const;
  bool StillAttached(const std::pair<View*, std::uint64_t>& entry) const;

  std::vector<View*> views_;
  DocMgr* docMgr_ = nullptr;
  std::uint16_t closing_ = 0;
  int holders_ = 0;            // KeepAlive scopes, notifications included
  bool releasePending_ = false;  // its last view left while it was held
};
