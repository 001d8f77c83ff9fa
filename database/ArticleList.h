#pragma once
// ArticleList: the document of one group's articles (type DOC_ARTICLE_LIST).
//
// What stands here is the part of the article list document that the group
// database uses: identity, the reference count of the article database, and
// the operations by which the group side empties a group's articles, marks
// them read, fetches marked bodies and counts articles.  The rest of the
// document (the article database it owns, its cabinet row, the article
// operations) is built with the article database.
#include <cstdint>
#include <string>

#include "database/DocId.h"
#include "database/DocMgr.h"
#include "database/Document.h"
#include "database/View.h"

class ArticleList : public Document {
 public:
  explicit ArticleList(const DocId& id);

  const DocId& GetDocId() const { return docId_; }
  std::int32_t GetGroupId() const { return docId_.name1; }

  // References on the article database; the previous count is returned.
  std::uint16_t AddRef();
  void Release();
  std::uint16_t RefCount() const { return refCount_; }

  // Empties the group's article database; the views hear HINT_LIST_CHANGED
  // with every article removed.  The list's DocId may name a group that is
  // no longer in the group database (arg1 kNoGroupIndex).
  void DeleteAll();
  // Marks every article read or unread.
  void SetAllRead(bool read);
  // Fetches the bodies of the articles marked for retrieval.
  void RetrieveMarked();

  // Articles in the group's database: record count - 1 of its index file,
  // 0 when it is missing or short.
  static std::int32_t CountArticles(std::int32_t groupId);
  // Whether the group has an article database (its index file exists).
  static bool DatabaseExists(std::int32_t groupId);
  // "%08lX.IDX" and "%08lX.DAT" in the home directory.
  static std::string DatabaseFilePath(std::int32_t groupId, const char* extension);

 private:
  DocId docId_;
  std::uint16_t refCount_ = 0;
};

// A view on a group's article list, holding a reference on its database
// when asked.
class ArticleListView : public View {
 public:
  // Attaches through the program's document manager (GetDocMgr).
  ArticleListView(const DocId& id, bool takeReference);
  ~ArticleListView() override;

  ArticleList* List() const { return static_cast<ArticleList*>(GetDocument()); }

 private:
  bool hasReference_ = false;
};

class ArticleListIndexEntry : public DocIndexEntry {
 public:
  ArticleListIndexEntry() : DocIndexEntry(DOC_ARTICLE_LIST) {}
  Document* Create(DocMgr& docMgr, const DocId& id) override;
};
