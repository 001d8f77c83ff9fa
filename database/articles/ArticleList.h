#pragma once
// ArticleList: the document of one group's articles (type DOC_ARTICLE_LIST).
// It owns the group's ArticleFile while at least one view holds a reference,
// forwards every operation to it, keeps the group's row in the all-groups
// cabinet up to date (unread count, has-marked flag, high-water number) and
// tells its views what changed.
//
// While a purge or a compaction runs, the run owns the database: the changes
// that arrive meanwhile wait (DeferredChanges) and are applied, in order,
// when it ends; a body writer is not handed out and an intake buffer not
// created (the callers see the refusal), and a purge or compaction is
// refused while a body writer or an intake buffer is outstanding.  The run
// holds a reference of its own, so the database stays open for it whoever
// lets go meanwhile.
#include <cstdint>
#include <memory>
#include <string>

#include "database/articles/ArticleFile.h"
#include "database/articles/ArticleItem.h"
#include "database/articles/ArticleMerge.h"
#include "database/articles/DeferredChanges.h"
#include "database/docview/DocId.h"
#include "database/docview/DocMgr.h"
#include "database/docview/Document.h"
#include "database/articles/NewArticlesBuf.h"
#include "database/articles/ThreadFilter.h"
#include "database/docview/View.h"
#include "foundation/SetN.h"

class Article;
class ArticleList;
class Cabinet;
class ChangeList;
class IStreamFile;
class OStreamFile;
class ProgressMeter;

// What the article list asks of the parts above the database: the task
// manager, the attachment code, composing, saving and printing.  Without a
// host a retrieval is refused and the rest does nothing.
class ArticleListHost {
 public:
  virtual ~ArticleListHost() = default;
  // Queues the retrieval of the bodies; false when no task could be queued.
  virtual bool RetrieveBodies(ArticleList& list, const SetN& articles, bool priority) = 0;
  virtual void SaveBinaryAttachments(ArticleList&, const SetN&) {}
  // The articles of the multi-part attachment files that the set belongs to.
  virtual SetN CollectAttachmentParts(ArticleList&, const SetN& set, const SetN& /*kept*/) {
    return set;
  }
  virtual void ComposeNewArticle(ArticleList&) {}
  virtual void ComposeFollowUp(Article&) {}
  // forward: a forward instead of a reply.
  virtual void ComposeEmailReply(Article&, bool /*forward*/) {}
  virtual void ComposeCancel(Article&) {}
  virtual void SaveAttachments(Article&, const std::string& /*launchArguments*/) {}
  virtual void SaveAttachmentManually(Article&) {}
  virtual void SaveArticlesAs(Article&) {}
  virtual void PrintArticles(Article&) {}
};

// Installed by the program entry (and tests); null: none.
void SetArticleListHost(ArticleListHost* host);
ArticleListHost* GetArticleListHost();

// A view on the group's row of the all-groups cabinet that follows the row
// when groups are added or removed.
class CabinetItemView : public View {
 public:
  explicit CabinetItemView(const DocId& listId);

  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;

  // Null when the list names no group row or no cabinet can be had.
  Cabinet* GetCabinet() const;
  std::int32_t GetRow() const { return row_; }
  std::string GetItemName() const;

 private:
  std::int32_t row_;
};

class ArticleList : public Document, public ArticleFileOwner {
 public:
  explicit ArticleList(const DocId& id);
  ~ArticleList() override;

  const DocId& GetDocId() const { return docId_; }
  std::int32_t GetGroupId() const { return docId_.name1; }

  // ---- the article database's lifetime ----
  // References on the article database; the previous count is returned.
  // The first opens it, the last closes it (state saved, empty files gone).
  std::uint16_t AddRef();
  void Release();
  std::uint16_t RefCount() const { return refCount_; }
  bool IsOpen() const { return file_ != nullptr; }
  void FlushState();

  Cabinet* GetCabinet() const { return cabinetView_->GetCabinet(); }
  std::int32_t GetCabinetIndex() const { return cabinetView_->GetRow(); }
  std::string GetGroupName() const { return cabinetView_->GetItemName(); }

  // ---- reading (forwarded; empty answers while the database is closed) ----
  std::int32_t GetCount() const;
  ArticleItem GetItem(std::int32_t i, std::int32_t rangeEnd);
  std::uint32_t GetStreamId(std::int32_t i);
  std::uint32_t GetArticleNumber(std::int32_t i);
  std::string GetMessageId(std::int32_t i);
  bool IsLastInThread(std::int32_t i);
  bool HasBody(std::int32_t i);
  std::int32_t GetThreadExtent(std::int32_t i, std::int32_t& first);
  bool FindNextUnread(std::int32_t from, bool skipThread, std::int32_t& index);
  bool FindText(const std::string& text, std::int32_t from, std::int32_t& index);
  std::string GetSavedFileName(std::int32_t i);
  void ReadBody(std::int32_t i, ArticleBodyReader& reader);
  std::unique_ptr<IStreamFile> OpenArticleStream(std::int32_t i);
  void FillThreadRows(ThreadFilter& rows, bool collapsed);
  // rowChanges: sized to oldRows.Count(), all -1.
  void RefillThreadRows(bool collapseNew, ThreadFilter& rows, ChangeList& rowChanges,
                        const ChangeList& articleChanges, const ThreadFilter& oldRows);
  DocId MakeArticleDocId(std::int32_t i);
  const SetN& PendingSet() const { return pending_; }
  // The database itself, for the parts that read it directly; null while
  // closed.
  ArticleFile* File() const { return file_.get(); }

  // ---- fetching headers and bodies ----
  // Null while a purge or compaction runs.
  std::unique_ptr<NewArticlesBuf> CreateNewArticlesBuf(std::uint16_t mode, std::int32_t serverFirst,
                                                       std::int32_t serverLast);
  bool MergeNewArticles(NewArticlesBuf& buffer, bool add, bool numberListComplete = false);
  void GetHeaders(std::uint16_t mode);
  void RetrieveBodies(const SetN& set, bool selection);
  void RetrieveMarked();
  void AddPending(const SetN& set);
  void ClearPending(const SetN& set);
  std::unique_ptr<OStreamFile> OpenBodyWriter(std::int32_t i);
  void StoreBody(std::int32_t i, std::unique_ptr<OStreamFile> writer);
  void AbortBody(std::int32_t i, std::unique_ptr<OStreamFile> writer);
  void ReplaceBodyWithSavedNote(std::int32_t i, const std::string& path);

  // ---- article states ----
  void SetRead(std::int32_t i, bool read);
  // Null: the whole group.
  void SetReadSet(const SetN* set, bool read);
  void SetAllRead(bool read);
  void SetMarked(const SetN& set, bool on);
  void MarkForDecode(const SetN& set);
  void SetThreadWatch(const SetN& set, std::uint16_t state);
  void SetKept(const SetN& set, bool on);

  // ---- deleting ----
  void DeleteBodies(const SetN& set);
  void DeleteArticles(const SetN& set);
  void DeleteSavedFiles(const SetN& set);
  // Empties the group's article database; the views hear HINT_LIST_CHANGED
  // with every article removed.  The list's DocId may name a group that is
  // no longer in the group database (arg1 kNoGroupIndex).
  // While a purge or compaction runs on the list, the emptying waits for
  // its end (and so do the removal of the files when the last reference
  // goes).
  void DeleteAll();
  // Whether a purge or compaction runs on the list.
  bool IsBusy() const { return busy_ != 0; }

  // ---- properties, purge and compaction ----
  GroupProps GetGroupProps(bool withDefaults);
  void SetGroupProps(const GroupProps& props);
  // Returns whether articles were removed.
  bool Purge(ProgressMeter* progress);
  bool Compact(ProgressMeter* progress);
  // The store's size figures: file size, bytes in used blocks, bytes a
  // compacted copy needs.
  void GetStoreStats(std::int32_t& fileSize, std::int32_t& usedBytes, std::int32_t& neededBytes);
  void AskKeepSampled();
  void UpdateCabinetCounts();

  // ArticleFileOwner: the database's notifications go to the list's views,
  // its high-water number to the group's row.
  void NotifyArticleViews(std::int16_t hint, std::int16_t sub, HintArg arg) override;
  void SetGroupHighWater(std::int32_t number) override;

  // Articles in the group's database: from the open list when there is one,
  // else record count - 1 of its index file (0 when missing or short).
  static std::int32_t CountArticles(std::int32_t groupId);
  // Whether the group has an article database (its index file exists).
  static bool DatabaseExists(std::int32_t groupId);
  // "%08lX.IDX" and "%08lX.DAT" in the home directory.
  static std::string DatabaseFilePath(std::int32_t groupId, const char* extension);

 private:
  void OpenFile();
  void CloseFile();
  bool Writable() const { return file_ && busy_ == 0; }
  // Runs a purge or compaction: the list busy, a reference held, and the
  // changes that waited applied at the end.
  template <class Work>
  bool RunMaintenance(Work work);
  // Keeps the change for the end of the run; false when none runs.
  bool Defer(DeferredChanges::Change change);
  void ApplyDeferred();
  void DeleteBodiesConfirmed(const SetN& set);
  void DeleteArticlesConfirmed(const SetN& set);
  void Apply(const DeferredChanges::Change& change);
  void ListChanged(const ChangeList& changes);
  void NotifyEach(std::int16_t sub, const SetN& changed);
  void RefusePending(const SetN& set);

  DocId docId_;
  std::unique_ptr<CabinetItemView> cabinetView_;
  std::unique_ptr<ArticleFile> file_;
  std::uint16_t refCount_ = 0;
  SetN pending_;
  std::uint16_t sampled_ = 0;
  std::uint16_t busy_ = 0;        // a purge or compaction runs
  std::int32_t writers_ = 0;      // body writers handed out and not yet given back
  std::int32_t intakes_ = 0;      // intake buffers created and not yet merged
  DeferredChanges deferred_;      // what arrived while busy
};

// A view on a group's article list, holding a reference on its database
// when asked.  The base of everything that reads a group's articles.
class ArticleListView : public View {
 public:
  // Attaches through the program's document manager (GetDocMgr).
  ArticleListView(const DocId& id, bool takeReference);
  // Attached to nothing.
  ArticleListView();
  ~ArticleListView() override;

  ArticleList* List() const { return list_; }
  void Open();
  void Close();
  bool HasReference() const { return hasReference_; }
  void Rebind(const DocId& id, bool takeReference);
  void Flush();
  void ComposeNewArticle();

  // False for a list of the second cabinet kind (name0 3) or group id 0.
  static bool HasGroup(const DocId& id);
  // For a group without articles its empty-group action (0 nothing, 1 get
  // all headers, 2 get a sample, 3 ask) and sample size; 0 and 0 otherwise.
  std::uint16_t GetEmptyGroupAction(std::uint16_t& sampleSize);

 private:
  void Bind();

  ArticleList* list_ = nullptr;
  bool hasReference_ = false;
};

class ArticleListIndexEntry : public DocIndexEntry {
 public:
  ArticleListIndexEntry() : DocIndexEntry(DOC_ARTICLE_LIST) {}
  Document* Create(DocMgr& docMgr, const DocId& id) override;
};
