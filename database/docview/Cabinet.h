#pragma once
// Cabinet: a list of groups shown in the group pane (all groups, the
// subscribed ones, the new ones), a document whose rows map to group indexes.
// The row operations are the pane's commands; GroupCabinet implements them
// through the group database.
#include <cstdint>
#include <string>
#include <utility>

#include "database/docview/DocId.h"
#include "database/docview/HeaderMode.h"
#include "database/docview/Document.h"
#include "foundation/SetN.h"

// One row as displayed.  A row that does not exist has an empty name and
// unread 0xFFFF.
struct CabinetItem {
  std::string name;
  std::uint16_t isNew = 0;
  std::uint16_t subscribed = 0;
  std::uint16_t hasMarked = 0;
  std::uint16_t unread = 0xFFFF;
};

class Cabinet : public Document {
 public:
  explicit Cabinet(std::string displayName) : displayName_(std::move(displayName)) {}

  const std::string& GetDisplayName() const { return displayName_; }

  virtual DocId GetArticleListDocId(std::int32_t row) = 0;
  virtual std::int32_t GetCount() = 0;
  virtual CabinetItem GetItem(std::int32_t row) = 0;
  virtual void Subscribe(const SetN& rows, bool subscribe) = 0;
  // The first row at or after start whose name contains the text.
  virtual bool FindNext(const std::string& text, std::int32_t start, std::int32_t& row) = 0;
  virtual bool DeleteGroups(const SetN& rows) = 0;
  virtual void GetNewHeaders(std::uint16_t headerMode, const SetN& rows) = 0;
  virtual bool NextRowWithUnread(std::int32_t start, std::int32_t& row) = 0;
  // The operations by group index serve the article list, whose cabinet is
  // an all-groups cabinet (rows are group indexes).
  virtual void SetUnreadCount(std::int32_t group, std::uint32_t count) = 0;
  // Null: every row.
  virtual void MarkAllRead(const SetN* rows, bool read) = 0;
  virtual void SetHasMarked(std::int32_t group, bool hasMarked) = 0;
  virtual void EditProperties(const SetN& rows) = 0;
  virtual std::int32_t GetHighWater(std::int32_t group) = 0;
  virtual void SetHighWater(std::int32_t group, std::int32_t value) = 0;
  virtual void Purge(const SetN& rows) = 0;
  virtual bool IsValidRow(std::int32_t row) { return row >= 0 && row < GetCount(); }

 private:
  std::string displayName_;
};
