#pragma once
// GroupFile: the document (type DOC_GROUP_FILE) that owns the group database
// and answers every question about groups; GroupFileView is the view
// through which the other parts reach it.  The group cabinets are
// GroupFileViews too and pass its notifications on as rows:
//   HINT_ITEM_CHANGED (sub 0, group index): unread count, has-marked flag or
//     subscription of one group changed;
//   HINT_LIST_CHANGED (sub 0, ChangeList of group indexes): a merge of a
//     group list or a deletion renumbered the groups.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/articles/GroupProps.h"
#include "database/docview/Cabinet.h"
#include "database/docview/DocId.h"
#include "database/docview/DocMgr.h"
#include "database/docview/Document.h"
#include "database/docview/Filter.h"
#include "database/groups/GroupFiles.h"
#include "database/groups/GroupRec.h"
#include "database/groups/NewGroupsBuf.h"
#include "database/docview/View.h"
#include "foundation/AbsDate.h"
#include "foundation/SetN.h"

class FileTransBase;
class ProgressMeter;

// What to do with groups of the database that a received full list lacks.
enum : std::uint16_t {
  EXTINCT_KEEP_ALL = 0,
  EXTINCT_DELETE_EMPTY = 1,  // when their article database holds no article
  EXTINCT_DELETE_ALL = 2,
};

class GroupFile : public Document {
 public:
  // The database holds at most this many groups (group indexes are 16-bit
  // wherever they are stored).
  static constexpr std::int32_t kMaxGroups = 65535;
  static constexpr std::int32_t kBlockRecords = kGroupBlockRecords;

  // Restores the files when a replacement was cut short, opens both
  // (creating them when missing) and upgrades records of the older layout.
  GroupFile();
  ~GroupFile() override;

  // Queries.  An index outside the database gives the neutral answer.
  std::int32_t GetCount() const { return index_.Count(); }
  CabinetItem GetCabinetItem(std::int32_t i);
  bool IsNew(std::int32_t i);
  bool IsSubscribed(std::int32_t i);
  std::int32_t GetHighWater(std::int32_t i);
  // Record i and its name; false (zeros, empty name) when unreadable.
  bool GetName(std::int32_t i, GroupRec& rec, std::string& name);
  SetN GetSubscribed();
  void CollectNew(Filter<GroupFilterItem>& filter);
  void CollectSubscribed(Filter<GroupFilterItem>& filter);
  DocId GetArticleListDocId(std::int32_t i);
  // The group stored under the name, or one whose name differs only in
  // letter case; else index is where it would be inserted.
  bool FindByName(std::string_view name, std::int32_t& index);
  // The properties of the group of that name (found as by FindByName), the
  // default sections filled in; the defaults for a name not in the database.
  GroupProps GetGroupPropsByName(std::string_view name);
  bool NextGroupWithUnread(std::int32_t from, std::int32_t& found);
  // The groups whose names contain the text, letter case ignored.
  SetN FindGroups(const std::string& text);
  // The date of the last merged group list (Groups/LastUpdate, in GMT);
  // the epoch when forced or when none is known.
  AbsDate GetLastListDate(bool forced);

  // Changes.
  void SetHighWater(std::int32_t i, std::int32_t value);
  void SetUnreadCount(std::int32_t i, std::uint32_t count);
  void SetHasMarked(std::int32_t i, bool hasMarked);
  void Subscribe(const SetN& groups, bool subscribe);
  bool DeleteGroups(const SetN& groups);
  // Null: every group.
  void MarkAllRead(const SetN* groups, bool read);
  // One group: its properties, the default sections filled in, go to the
  // dialog and are stored on OK.  Several: the dialog starts from the
  // defaults with every section on "no change", and on OK each group's
  // stored properties take the sections the user changed.
  void EditProperties(const SetN& groups);
  void RetrieveMarked();

  std::unique_ptr<NewGroupsBuf> CreateNewGroupsBuf();
  // Merges a received list (see GroupListMerge.cpp); returns the number of
  // groups that were new.  Progress may be null.
  std::uint16_t MergeGroupList(NewGroupsBuf& buf, const AbsDate& listDate, std::uint16_t mode,
                               ProgressMeter* progress);

  // Walks.  The callback returns false to stop.  With write back, each
  // block is written back after its callbacks, so they may change records.
  // False when a block could not be read (the walk stops there).
  using RecordCallback = std::function<bool(GroupRec& rec, std::int32_t index)>;
  bool ForEach(const RecordCallback& callback, bool writeBack);
  // A set below kOneByOneBelow members: its records one by one; else every
  // record (the callback tests membership itself).  Null: every record.
  static constexpr std::uint32_t kOneByOneBelow = 11;
  void ForEachInSet(const RecordCallback& callback, const SetN* groups);

  // The change of one record of the older layout; s is the date of the last
  // list in seconds.
  static void UpgradeRecord(GroupRec& rec, std::int64_t lastListSeconds);

 private:
  bool ReadRecord(std::int32_t i, GroupRec& rec);
  // The article lists of the groups of the set that have one.
  std::vector<DocId> ArticleListsOf(const SetN& groups);
  void UpgradeIfNeeded();
  void BuildUnreadSet();
  // Stores the count and keeps the unread set in step; true when it changed.
  bool StoreUnread(std::int32_t i, GroupRec& rec, std::uint32_t count);
  void ForgetSearch();
  void Collect(Filter<GroupFilterItem>& filter, std::uint32_t bit);
  // Empties the groups' article databases, through a view on each list.
  static void EmptyArticleDatabases(const std::vector<DocId>& lists);
  // The same for groups that have already left the committed group files:
  // a database that cannot be emptied stays as it is, unreported.
  static void EmptyDroppedDatabases(const std::vector<DocId>& lists);
  // Raises the read failure when either file could not be opened: read as
  // empty, it must not become the base of a rewrite of both.
  void RequireOpenFiles();
  // Closes both files, puts the new pair in place and reopens them, also
  // when that fails.
  void ReplaceFiles(FileTransBase& names, FileTransBase& index, bool indexFirst);
  void StoreListDate(const AbsDate& listDate);
  std::uint16_t MergeEmptyList(const AbsDate& listDate);

  bool recovered_;  // first: the files are restored before they are opened
  GroupNameFile names_;
  GroupIndexFile index_;
  std::string lastSearchText_;
  SetN lastSearchResult_;
  std::uint16_t unreadSetBuilt_ = 0;
  SetN unreadSet_;
};

class GroupFileView : public View {
 public:
  explicit GroupFileView(DocMgr& docMgr);

  GroupFile& File() const { return *static_cast<GroupFile*>(GetDocument()); }

  AbsDate GetLastListDate(bool forced) { return File().GetLastListDate(forced); }
  std::unique_ptr<NewGroupsBuf> CreateNewGroupsBuf() { return File().CreateNewGroupsBuf(); }
  std::uint16_t MergeGroupList(NewGroupsBuf& buf, const AbsDate& listDate, std::uint16_t mode,
                               ProgressMeter* progress) {
    return File().MergeGroupList(buf, listDate, mode, progress);
  }
  SetN GetSubscribed() { return File().GetSubscribed(); }
  GroupProps GetGroupPropsByName(std::string_view name) { return File().GetGroupPropsByName(name); }
  DocId GetArticleListDocId(std::int32_t i) { return File().GetArticleListDocId(i); }
  void RetrieveMarked() { File().RetrieveMarked(); }
  bool IsEmpty() { return File().GetCount() == 0; }
  // Purge runs and compaction through the installed PurgeHost.
  void PurgeAll(bool compactAfter);
  void PurgeSubscribed();
  void Compact(bool interactive);
};

class GroupFileIndexEntry : public DocIndexEntry {
 public:
  GroupFileIndexEntry() : DocIndexEntry(DOC_GROUP_FILE) {}
  Document* Create(DocMgr& docMgr, const DocId& id) override;
};
