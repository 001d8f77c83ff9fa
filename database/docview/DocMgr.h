#pragma once
// DocMgr: the registry of document factories and the list of open documents.
// There is one for the whole run, reached through GetDocMgr.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/docview/DocId.h"

class DocMgr;
class Document;
class View;

// The factory of one document type.
class DocIndexEntry {
 public:
  explicit DocIndexEntry(std::uint16_t type) : type_(type) {}
  virtual ~DocIndexEntry() = default;

  // A new document for the identity, or null.
  virtual Document* Create(DocMgr& docMgr, const DocId& id) = 0;

  std::uint16_t Type() const { return type_; }

 private:
  std::uint16_t type_;
};

// A search key that holds only a type; it creates nothing.
class TempDocIndexEntry : public DocIndexEntry {
 public:
  explicit TempDocIndexEntry(std::uint16_t type) : DocIndexEntry(type) {}
  Document* Create(DocMgr&, const DocId&) override { return nullptr; }
};

class DocMgr {
 public:
  using TraceSink = std::function<void(const std::string&)>;

  DocMgr() = default;
  DocMgr(const DocMgr&) = delete;
  DocMgr& operator=(const DocMgr&) = delete;
  // Deletes the factories; the documents are gone by then.
  ~DocMgr();

  // Takes the factory; 0 (and the entry is dropped) when its type is
  // registered already, else 1.
  std::uint16_t Register(std::unique_ptr<DocIndexEntry> entry);
  // Index of the factory of the type, -1 when none.
  int FindFactory(std::uint16_t type) const;

  // The document of the identity with the view attached, created on first
  // demand.  A type without a factory, or a factory that yields nothing, is an
  // internal error.
  Document* Open(View* view, const DocId& id);
  // Detaches the view from the document it holds; the last view deletes the
  // document.  The entry is found by that document, not by identity, since
  // two open documents can share one (after a rename).
  void Close(View* view, const DocId& id);
  // The document's open entry moves to the new identity.
  void ReKey(Document* doc, const DocId& oldId, const DocId& newId);
  bool IsOpen(const DocId& id) const;

  // Where the diagnostic trace lines go; none by default.
  void SetTraceSink(TraceSink sink) { trace_ = std::move(sink); }

 private:
  friend class Document;

  struct OpenDoc {
    DocId id;
    Document* doc;
  };

  int FindOpen(const DocId& id) const;
  int FindOpen(const Document* doc) const;
  void TraceBogus(const DocId& id) const;
  // Removes the document's entry and deletes it.
  void Destroy(Document* doc);

  std::vector<std::unique_ptr<DocIndexEntry>> registry_;
  std::vector<OpenDoc> open_;
  TraceSink trace_;
};

// The program's manager, installed by the program entry (and by tests).
void SetDocMgr(DocMgr* docMgr);
DocMgr& GetDocMgr();
