#pragma once
// Article: the document (type DOC_ARTICLE) of one article, which the article
// pane views.  It follows its article through the list's renumbering, loads
// the article's text on demand and forwards the pane's commands to the
// group's ArticleList.
#include <cstdint>
#include <memory>
#include <string>

#include "database/articles/ArticleItem.h"
#include "database/articles/ArticleList.h"
#include "database/docview/DocMgr.h"
#include "database/docview/Document.h"
#include "database/text/TextBuf.h"

class Article : public Document, public ArticleListView, public ArticleBodyReader {
 public:
  // The cached state before the first read.
  static constexpr std::uint16_t kStateUnknown = 6;

  explicit Article(const DocId& id);
  ~Article() override;

  // The article's own identity (the view's is its list's).
  const DocId& GetDocId() const { return docId_; }
  std::int32_t GetIndex() const { return index_; }

  // whole: the stored article; otherwise only what follows its header.
  TextBuf& ReadBody(bool whole);
  void Receive(IStreamFile* stream, std::int32_t length) override;
  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;

  ArticleItem GetItem();
  std::uint16_t GetState();
  bool IsValid() const;
  SetN GetSelection() const;
  // False exactly when the article became marked (and is no saved note).
  bool ToggleMarked();
  // True when the article is not marked for retrieval afterwards.
  bool ToggleWatchThread();
  // True when it was ignored before.
  bool ToggleIgnoreThread();
  void ToggleKeep();
  void SetRead(bool read);
  bool IsLastInThread();
  bool HasBody();
  void RetrieveBody();
  void Delete();
  void DeleteBody();
  void DeleteSavedFiles();
  void FollowUp();
  void Reply(bool forward);
  void Cancel();
  void SaveAttachments(const std::string& launchArguments);
  void SaveAttachmentManually();
  void SaveAs();
  void Print();

 private:
  void Refresh();
  void Follow(const ChangeList& changes);

  DocId docId_;
  std::int32_t index_;
  std::unique_ptr<TextBuf> text_;
  std::uint16_t state_ = kStateUnknown;
  std::uint16_t whole_ = 0;
};

class ArticleIndexEntry : public DocIndexEntry {
 public:
  ArticleIndexEntry() : DocIndexEntry(DOC_ARTICLE) {}
  Document* Create(DocMgr& docMgr, const DocId& id) override;
};
