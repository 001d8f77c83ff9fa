#pragma once
// ArticleFile: the in-memory owner of one group's article database, the
// index %08lX.IDX (header, article records, state block) and the block file
// %08lX.DAT (one record per article: its summary line, then the article as
// retrieved).  Both live in the home directory and are created only when
// something must be written.
//
// Whatever the program is doing when it stops, the files on disk hold
// either the state before an operation or the one after it:
// - the index is replaced whole through a temporary (%08lX.TID) that holds
//   the records and the state block before it is renamed over the IDX;
// - a DAT record that an index names is never changed: new content goes to
//   a new record whose blocks are on the disk, and marked used, before the
//   index names it; the old record is freed only once the index that no
//   longer names it is on the disk.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/articles/ArticleItem.h"
#include "database/articles/ArticleRec.h"
#include "database/store/BlkFile.h"
#include "database/articles/CountedSet.h"
#include "database/store/FileArray.h"
#include "database/articles/GroupProps.h"
#include "database/docview/ViewHints.h"
#include "foundation/Ptr.h"
#include "foundation/SetN.h"

class ChangeList;
class IStreamFile;
class OStreamFile;

// What an ArticleFile needs of the document that owns it (the group's
// ArticleList): its views and the group record's high-water number.
class ArticleFileOwner {
 public:
  virtual ~ArticleFileOwner() = default;
  virtual void NotifyArticleViews(std::int16_t hint, std::int16_t sub, HintArg arg) = 0;
  // The group record's high-water article number (an older-layout index
  // held it in its header).
  virtual void SetGroupHighWater(std::int32_t number) = 0;
};

// Bytes of the text area for summary lines; a summary line is at most 4,005.
inline constexpr std::uint16_t kSummaryArea = 4100;

class ArticleFile {
 public:
  // Opens the group's database; a missing index is an empty group with the
  // default properties.  Either pointer may be null.  Raises the read
  // failure when an existing index cannot be read.
  ArticleFile(ArticleFileOwner* owner, SetN* pending, std::uint32_t groupId);
  ArticleFile(const ArticleFile&) = delete;
  ArticleFile& operator=(const ArticleFile&) = delete;
  // Saves the state when needed, closes both files and removes those that
  // this object opened and that no longer hold anything.
  ~ArticleFile();

  // ---- files (article database files) ----
  void OpenFiles();
  // Writes the whole index anew with the current state block.
  void SaveState();
  // keep IDX: articles or properties of its own; keep DAT: articles.
  void SaveStateIfNeeded(bool& keepIdx, bool& keepDat);
  void Flush();
  // Replaces the index after articles were removed: `records` holds the
  // header slot and the remaining records (old count - removed + 1).  The
  // sets and the pending set are remapped, the state block is written with
  // the records, and the records queued with FreeRecordAfterCommit are freed
  // once the new index is in place.  Notifies HINT_LIST_CHANGED.
  void RewriteIndex(ArticleRec* records, std::int32_t oldCount, std::int32_t removedCount,
                    const ChangeList& changes);
  // Writes the header, the records 1 ... count - 1 and the state block as
  // the new index, then frees the queued records.
  void RewriteIndexFull(ArticleRec* records, std::int32_t count);
  // A DAT record that an index still names: it is freed after the next
  // index commit.
  void FreeRecordAfterCommit(std::uint32_t head);
  // Empties the database in memory (records, sets, pending set; default
  // properties); the records are freed once an index without them is saved.
  void Clear();

  std::int32_t GetCount() const;
  bool ReadRecord(std::int32_t i, ArticleRec& rec);
  // Reads records 0 ... count - 1 (the header first) in one transfer.
  bool ReadAllRecords(ArticleRec* records);
  // Reads the articles' records alone: record i + 1 into records[i].
  bool ReadArticleRecords(ArticleRec* records);
  void RecountUnread();
  static std::int32_t CountArticlesInFile(std::uint32_t groupId);
  static bool Exists(std::uint32_t groupId);
  // "%08lX.<ext>"; IDX and DAT names in the home directory.
  static std::string MakeFileName(std::uint32_t groupId, const char* extension);

  // ---- single articles and sets (article database operations) ----
  ArticleItem GetItem(std::int32_t i, std::int32_t rangeEnd);
  std::uint32_t GetStreamId(std::int32_t i);
  std::uint32_t GetArticleNumber(std::int32_t i);
  // The summary line into the buffer (at least kSummaryArea + 1 bytes),
  // without its CR LF; "[Unable to read article]\tUnknown\t\t" when it
  // cannot be read.
  void ReadSummary(const ArticleRec& rec, char* buffer);
  PtrA<char> ReadSummaryText(const ArticleRec& rec);
  std::string GetMessageId(std::int32_t i);
  void ReadBody(std::int32_t i, ArticleBodyReader& reader);
  // A reader positioned after the summary line, for body state 1; the
  // caller owns it and closes it before the database closes.
  std::unique_ptr<IStreamFile> OpenArticleStream(std::int32_t i);
  bool IsLastInThread(std::int32_t i);
  bool HasBody(std::int32_t i);
  std::int32_t GetThreadExtent(std::int32_t i, std::int32_t& first);
  bool FindNextUnread(std::int32_t from, bool skipThread, std::int32_t& index);
  bool FindText(const std::string& text, std::int32_t from, std::int32_t& index);
  SetN UnreadPlain() const;
  GroupProps GetGroupProps(bool withDefaults) const;
  // The path of the file that the article's attachment was saved to: only
  // for a saved-note record, and only from the line that this database
  // wrote right after the summary line ("X-Attachment: <path>").
  std::string GetSavedFileName(std::int32_t i);

  bool SetRead(std::int32_t i, bool read);
  // Every index of the set (all articles for null) in order; each counted
  // change notifies (HINT_ITEM_CHANGED, 2, i).
  void SetReadSet(const SetN* set, bool read);
  SetN FilterForRetrieval(const SetN& set);
  SetN SetMarked(const SetN& set, bool on);
  SetN MarkForDecode(const SetN& set);
  SetN SetThreadWatch(const SetN& set, std::uint16_t state);
  SetN SetKept(const SetN& set, bool on);
  void SetGroupProps(const GroupProps& props);
  bool DeleteArticles(const SetN& set);
  bool DeleteBody(std::int32_t i);
  void FlushStore();

  // ---- bodies ----
  // A writer of the article's new record, holding its summary line (and for
  // a saved-note article the X-Attachment line); the caller appends the
  // whole article and hands it to StoreBody or AbortBody.  The stored record
  // stays as it is until StoreBody.  Null outside the list.
  std::unique_ptr<OStreamFile> OpenBodyWriter(std::int32_t i);
  // With a writer: the new record replaces the article's record.  Without
  // (the server no longer has the article): it becomes unavailable, or a
  // saved note gains the apology.
  void StoreBody(std::int32_t i, std::unique_ptr<OStreamFile> writer);
  // Drops the writer; the article keeps its stored text.
  void AbortBody(std::int32_t i, std::unique_ptr<OStreamFile> writer);
  // An article and the new, closed record of its retrieved body.
  struct StoredBody {
    std::int32_t index;
    std::uint32_t head;
  };
  // StoreBody for many articles at once (BodyBatch): the new records and the
  // DAT maps are already on the disk (FlushStore).  Every index record is
  // written, then the index is synced once; only then are the old records
  // freed and the sets changed as StoreBody changes them.
  void NameStoredBodies(const std::vector<StoredBody>& bodies);
  void ReplaceWithSavedNote(std::int32_t i, const std::string& path, bool marksKept, bool apology);
  void RewriteHeaderOnly(std::int32_t i, bool keepRestoredBody);
  // For callers that write the records themselves (purge): rec gets its new
  // record; the old one is freed after the next index commit.  The DAT maps
  // are not flushed.
  bool DeleteBodyOfRecord(ArticleRec& rec, std::int32_t i);
  void WriteAttachmentLine(std::int32_t i, OStreamFile& writer, bool withNote);

  // ---- state for the merge, purge and the list document ----
  const IdxHeader& Header() const { return header_; }
  BlkFile* Store() { return dat_.get(); }
  const CountedSet& UnreadSet() const { return unread_; }
  const CountedSet& MarkedSet() const { return marked_; }
  const CountedSet& DecodeSet() const { return decode_; }
  const CountedSet& KeptSet() const { return kept_; }
  const TriSet& WatchSets() const { return watch_; }
  // The sets that a merge of new headers rebuilds whole.
  struct MergeSets {
    CountedSet unread;
    CountedSet marked;
    CountedSet decode;
    TriSet watch;
    CountedSet kept;
  };
  MergeSets GetMergeSets() const { return MergeSets{unread_, marked_, decode_, watch_, kept_}; }
  // Takes the sets in place of the current ones and marks the state dirty;
  // the caller recounts the unread articles.
  void ReplaceSets(const MergeSets& sets);
  std::int32_t GetUnreadCount() const { return unreadCount_; }
  std::uint32_t GroupId() const { return groupId_; }
  bool IsDirty() const { return dirty_ != 0; }
  void SetDirty() { dirty_ = 1; }

 private:
  struct StateSets;

  std::string IdxPath() const { return MakeFileName(groupId_, "IDX"); }
  std::string DatPath() const { return MakeFileName(groupId_, "DAT"); }
  void OpenCurrentLayout(std::int64_t fileLength);
  void ConvertOlderLayout();
  void ResetState();
  bool ParseStateBlock(const std::string& block, std::uint32_t articles);
  // Reads the stored sets that start at `consumed` in `block` (the decode
  // set only when asked: older layouts have none) and returns where they end.
  std::size_t ReadStateSets(const std::string& block, std::size_t consumed, std::uint32_t articles,
                            bool withDecode);
  std::string BuildStateBlock(const StateSets& sets, std::int32_t articles) const;
  StateSets CurrentSets() const;
  // Writes header, records 1 ... count - 1 and the state block to the TID
  // and renames it over the IDX (the DAT flushed first).  Memory keeps its
  // state when that fails.
  void CommitIndex(ArticleRec* records, std::int32_t count, const std::string& state);
  // Frees the queued records that the index just committed does not name.
  void FreeCommittedRecords(const ArticleRec* records, std::int32_t count);
  void Notify(std::int16_t hint, std::int16_t sub, HintArg arg);

  bool IsPending(std::uint32_t i) const { return pending_ && pending_->Contains(i); }
  void RemovePending(std::uint32_t i) {
    if (pending_) pending_->Remove(i);
  }
  bool AddUnread(std::uint32_t i);
  std::string ReadSummaryBytes(const ArticleRec& rec, std::size_t limit);
  std::string SavedFileNameOf(const ArticleRec& rec);
  SetN WholeThreads(const SetN& set);
  SetN Members(const SetN& set) const;
  // rec names a new, closed record in place of oldHead: the new record's
  // blocks and maps go to the disk, then index record i, then the old
  // record is freed.
  void ReplaceRecordInPlace(std::int32_t i, ArticleRec& rec, std::uint32_t oldHead);
  // A new record holding the bytes, closed (maps not flushed); its head.
  std::uint32_t WriteNewRecord(const std::string& bytes);
  // rec gets a new record without the body; false for a saved note only.
  bool DeleteBodyInto(ArticleRec& rec, std::uint32_t& oldHead);

  ArticleFileOwner* owner_;
  SetN* pending_;
  std::uint32_t groupId_;
  std::unique_ptr<FileArray<ArticleRec>> idx_;
  std::unique_ptr<BlkFile> dat_;
  IdxHeader header_;
  char summary_[kSummaryArea + 1] = {};
  CountedSet unread_;
  CountedSet marked_;
  CountedSet decode_;
  TriSet watch_;
  CountedSet kept_;
  GroupProps props_;
  std::int32_t unreadCount_ = 0;
  std::uint16_t dirty_ = 0;

  // What may be deleted at closing: only files this object opened, and a
  // DAT only when nothing it holds can still be wanted.
  bool idxOpened_ = false;
  bool datOpened_ = false;
  bool datCreated_ = false;
  bool hadArticles_ = false;
  std::vector<std::uint32_t> freeAfterCommit_;
};
