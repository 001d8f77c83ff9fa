#pragma once
// View: the base of everything that follows a document (panes, windows,
// dialogs, online tasks, position sets).
#include <cstdint>

#include "database/docview/DocId.h"
#include "database/docview/ViewHints.h"

class DocMgr;
class Document;

class View {
 public:
  // Opens the document of the identity at once.
  View(DocMgr& docMgr, const DocId& id);
  // Detached, with the empty identity.
  explicit View(DocMgr& docMgr);
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  virtual ~View();

  virtual void Update(std::int16_t hint, std::int16_t sub, HintArg arg);
  virtual void OnDocumentClosing();

  // Follows another identity.  The same identity keeps the document and the
  // old arguments; another one opens the new document before closing the old.
  Document* Rebind(const DocId& id);

  DocMgr& GetViewDocMgr() const { return *docMgr_; }
  const DocId& GetDocId() const { return docId_; }
  Document* GetDocument() const { return document_; }

 private:
  friend class Document;
  friend class DocMgr;

  DocMgr* docMgr_;
  DocId docId_;
  Document* document_ = nullptr;
  // Tells a view from a later one built at the same address while a
  // notification is going on.
  std::uint64_t attachSerial_ = 0;
};
