#pragma once
// The group lists of the group pane.  A GroupCabinet is a Cabinet document
// and a view of the group database: it hears every change of the database,
// turns group indexes into its own rows and passes the changes on to its
// views.  AllGroupCabinet shows every group (rows are group indexes);
// FilterGroupCabinet the groups that pass a test, in index order.
#include <cstdint>
#include <string>

#include "database/docview/Cabinet.h"
#include "database/docview/DocMgr.h"
#include "database/docview/Filter.h"
#include "database/groups/GroupFile.h"

class ChangeList;

class GroupCabinet : public Cabinet, public GroupFileView {
 public:
  GroupCabinet(DocMgr& docMgr, std::string displayName);

  DocId GetArticleListDocId(std::int32_t row) override;
  CabinetItem GetItem(std::int32_t row) override;
  void Subscribe(const SetN& rows, bool subscribe) override;
  bool FindNext(const std::string& text, std::int32_t start, std::int32_t& row) override;
  bool DeleteGroups(const SetN& rows) override;
  void GetNewHeaders(std::uint16_t headerMode, const SetN& rows) override;
  bool NextRowWithUnread(std::int32_t start, std::int32_t& row) override;
  void SetUnreadCount(std::int32_t group, std::uint32_t count) override;
  void MarkAllRead(const SetN* rows, bool read) override;
  void SetHasMarked(std::int32_t group, bool hasMarked) override;
  void EditProperties(const SetN& rows) override;
  std::int32_t GetHighWater(std::int32_t group) override;
  void SetHighWater(std::int32_t group, std::int32_t value) override;
  void Purge(const SetN& rows) override;

  // The group database's notifications, passed on as rows.
  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override = 0;

  virtual std::int32_t RowToGroup(std::int32_t row) = 0;
  // Found: the group's row; else the row it would be inserted at.
  virtual bool GroupToRow(std::int32_t group, std::int32_t& row) = 0;
  virtual SetN RowsToGroups(const SetN& rows) = 0;
  // Groups without a row are dropped.
  virtual SetN GroupsToRows(const SetN& groups) = 0;
};

class AllGroupCabinet : public GroupCabinet {
 public:
  explicit AllGroupCabinet(DocMgr& docMgr);

  std::int32_t GetCount() override { return File().GetCount(); }
  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;
  std::int32_t RowToGroup(std::int32_t row) override { return row; }
  bool GroupToRow(std::int32_t group, std::int32_t& row) override;
  SetN RowsToGroups(const SetN& rows) override { return rows; }
  SetN GroupsToRows(const SetN& groups) override { return groups; }
};

class FilterGroupCabinet : public GroupCabinet {
 public:
  using GroupCabinet::GroupCabinet;

  std::int32_t GetCount() override { return filter_.Count(); }
  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;
  // 0xFFFF for a row outside the list.
  std::int32_t RowToGroup(std::int32_t row) override;
  bool GroupToRow(std::int32_t group, std::int32_t& row) override;
  SetN RowsToGroups(const SetN& rows) override;
  SetN GroupsToRows(const SetN& groups) override;

  virtual bool Passes(std::int32_t group) = 0;
  virtual void Fill(GroupFile& groupFile, Filter<GroupFilterItem>& filter) = 0;
  void Refill() { Fill(File(), filter_); }

 private:
  void OnItemChanged(std::int16_t sub, std::int32_t group);
  void OnListChanged(std::int16_t sub, const ChangeList& changes);

  Filter<GroupFilterItem> filter_;
};

class SubscribedGroupCabinet : public FilterGroupCabinet {
 public:
  explicit SubscribedGroupCabinet(DocMgr& docMgr);
  bool Passes(std::int32_t group) override { return File().IsSubscribed(group); }
  void Fill(GroupFile& groupFile, Filter<GroupFilterItem>& filter) override {
    groupFile.CollectSubscribed(filter);
  }
};

class NewGroupCabinet : public FilterGroupCabinet {
 public:
  explicit NewGroupCabinet(DocMgr& docMgr);
  bool Passes(std::int32_t group) override { return File().IsNew(group); }
  void Fill(GroupFile& groupFile, Filter<GroupFilterItem>& filter) override {
    groupFile.CollectNew(filter);
  }
};

// Creates the cabinet of a DocId's kind (low 16 bits of name0): 0 all
// groups, 1 subscribed, 2 new; any other kind yields none.
class CabinetIndexEntry : public DocIndexEntry {
 public:
  CabinetIndexEntry() : DocIndexEntry(DOC_CABINET) {}
  Document* Create(DocMgr& docMgr, const DocId& id) override;
};
