/*
 * Shows the groups of the group database as rows. Calls that arrive with rows are turned into
 * group indexes and handed to the GroupFile; its notifications come back through Update, which the
 * full list forwards unchanged and the filtered lists translate into row changes. A filtered list
 * holds its group indexes ascending in filter_, and that array is brought up to date before the
 * views are told. The unread, marked and high-water calls take group indexes already, not rows.
 */
#include "database/groups/GroupCabinet.h"

#include "database/docview/ChangeList.h"
#include "database/groups/GroupHosts.h"
#include "foundation/TextHelpers.h"

namespace {

constexpr int kAllGroupsName = 4153;
constexpr int kNewGroupsName = 4154;
constexpr int kSubscribedGroupsName = 4155;

}  // namespace

// ---- GroupCabinet

GroupCabinet::GroupCabinet(DocMgr& docMgr, std::string displayName)
    : Cabinet(std::move(displayName)), GroupFileView(docMgr) {}

DocId GroupCabinet::GetArticleListDocId(std::int32_t row) {
  if (row < 0 || row >= GetCount()) return DocId::ForNoGroup();
  return File().GetArticleListDocId(RowToGroup(row));
}

CabinetItem GroupCabinet::GetItem(std::int32_t row) {
  if (row < 0 || row >= GetCount()) return CabinetItem{};
  return File().GetCabinetItem(RowToGroup(row));
}

void GroupCabinet::Subscribe(const SetN& rows, bool subscribe) {
  // The rows are converted once, up front: the GroupFile notifies after each changed group, and a
  // filtered list may lose or gain rows while the call runs.
  File().Subscribe(RowsToGroups(rows), subscribe);
}

bool GroupCabinet::FindNext(const std::string& text, std::int32_t start, std::int32_t& row) {
  // The search covers the whole database; hits without a row here drop out. A hit at start itself
  // counts, so a caller that wants the next one passes the row after the last.
  SetNIterator it(GroupsToRows(File().FindGroups(text)));
  it.Restart(static_cast<std::uint32_t>(start < 0 ? 0 : start));
  std::int32_t found = it.Next();
  if (found < 0) return false;
  row = found;
  return true;
}

bool GroupCabinet::DeleteGroups(const SetN& rows) {
  return File().DeleteGroups(RowsToGroups(rows));
}

void GroupCabinet::GetNewHeaders(std::uint16_t headerMode, const SetN& rows) {
  if (HeaderTaskHost* host = GetHeaderTaskHost()) {
    host->GetNewHeaders(headerMode, RowsToGroups(rows));
  }
}

bool GroupCabinet::NextRowWithUnread(std::int32_t start, std::int32_t& row) {
  if (start < 0) start = 0;
  while (start < GetCount()) {
    std::int32_t group;
    // Say rows 0 and 1 hold groups 3 and 9, and groups 5 and 9 have unread articles. From row 0
    // the search gives group 5, which has no row and would be inserted at 1; from row 1 it gives
    // group 9, and row 1 is returned.
    if (!File().NextGroupWithUnread(RowToGroup(start), group)) return false;
    std::int32_t at;
    if (GroupToRow(group, at)) {
      row = at;
      return true;
    }
    // The next group of this list after the one found; always further on,
    // since the group of `start` would have been found itself.
    start = at;
  }
  return false;
}

void GroupCabinet::SetUnreadCount(std::int32_t group, std::uint32_t count) {
  File().SetUnreadCount(group, count);
}

void GroupCabinet::MarkAllRead(const SetN* rows, bool read) {
  // Null means the whole database, even when this list shows a part of it.
  if (!rows) {
    File().MarkAllRead(nullptr, read);
    return;
  }
  SetN groups = RowsToGroups(*rows);
  File().MarkAllRead(&groups, read);
}

void GroupCabinet::SetHasMarked(std::int32_t group, bool hasMarked) {
  File().SetHasMarked(group, hasMarked);
}

void GroupCabinet::EditProperties(const SetN& rows) { File().EditProperties(RowsToGroups(rows)); }

std::int32_t GroupCabinet::GetHighWater(std::int32_t group) { return File().GetHighWater(group); }

void GroupCabinet::SetHighWater(std::int32_t group, std::int32_t value) {
  File().SetHighWater(group, value);
}

void GroupCabinet::Purge(const SetN& rows) {
  if (PurgeHost* host = GetPurgeHost()) {
    SetN groups = RowsToGroups(rows);
    host->PurgeGroups(*this, kPurgeGroupSet, &groups, true);
  }
}

// ---- AllGroupCabinet

AllGroupCabinet::AllGroupCabinet(DocMgr& docMgr)
    : GroupCabinet(docMgr, LoadResString(kAllGroupsName)) {}

void AllGroupCabinet::Update(std::int16_t hint, std::int16_t sub, HintArg arg) {
  // Rows are group indexes here, so an item index or a ChangeList is valid for the views as it
  // stands.
  NotifyViews(hint, sub, arg);
}

bool AllGroupCabinet::GroupToRow(std::int32_t group, std::int32_t& row) {
  row = group;
  return true;
}

// ---- FilterGroupCabinet

std::int32_t FilterGroupCabinet::RowToGroup(std::int32_t row) {
  return row >= 0 && row < filter_.Count() ? filter_.At(row) : 0xFFFF;
}

bool FilterGroupCabinet::GroupToRow(std::int32_t group, std::int32_t& row) {
  if (group < 0) {
    row = 0;
    return false;
  }
  // Filter items are 16 bits wide; without this test the cast below would turn 65537 into 1 and
  // find the wrong group.
  if (group > 0xFFFF) {
    row = filter_.Count();
    return false;
  }
  return filter_.Search(static_cast<GroupFilterItem>(group), row);
}

SetN FilterGroupCabinet::RowsToGroups(const SetN& rows) {
  SetN groups;
  SetNIterator it(rows);
  // Members come in ascending order, so the first row past the end finishes the walk.
  for (std::int32_t r; (r = it.Next()) >= 0 && r < filter_.Count();) groups.Add(filter_.At(r));
  return groups;
}

SetN FilterGroupCabinet::GroupsToRows(const SetN& groups) {
  SetN rows;
  SetNIterator it(groups);
  for (std::int32_t g; (g = it.Next()) >= 0;) {
    std::int32_t row;
    if (GroupToRow(g, row)) rows.Add(static_cast<std::uint32_t>(row));
  }
  return rows;
}

void FilterGroupCabinet::Update(std::int16_t hint, std::int16_t sub, HintArg arg) {
  if (hint == HINT_ITEM_CHANGED) {
    OnItemChanged(sub, static_cast<std::int32_t>(arg));
  } else if (hint == HINT_LIST_CHANGED) {
    OnListChanged(sub, FromHintArg<ChangeList>(arg));
  } else {
    NotifyViews(hint, sub, arg);
  }
}

void FilterGroupCabinet::OnItemChanged(std::int16_t sub, std::int32_t group) {
  // The group's test now is compared with its presence in the filter before. With groups 2, 5 and
  // 8 listed, an unsubscribed group 5 is found at row 1 but no longer passes, so row 1 is removed;
  // a group that is neither listed nor passing causes no notification.
  const bool passes = Passes(group);
  std::int32_t row;
  const bool found = GroupToRow(group, row);
  // The count before the change, which both ChangeLists below are built on.
  const auto n = static_cast<std::uint32_t>(GetCount());
  if (found && passes) {
    NotifyViews(HINT_ITEM_CHANGED, sub, row);
  } else if (found) {
    filter_.RemoveAt(row);
    ChangeList removal(n, row, 1, 0);
    NotifyViews(HINT_LIST_CHANGED, 0, ToHintArg(removal));
  } else if (passes) {
    row = filter_.Insert(static_cast<GroupFilterItem>(group));
    ChangeList insertion(n, row, 1);
    NotifyViews(HINT_LIST_CHANGED, 0, ToHintArg(insertion));
  }
}

void FilterGroupCabinet::OnListChanged(std::int16_t sub, const ChangeList& changes) {
  const std::int32_t n = GetCount();
  // Refill overwrites filter_, yet the old rows' groups are still needed to say where each row
  // went.
  const Filter<GroupFilterItem> old = filter_;
  Refill();
  ChangeList rows(static_cast<std::uint32_t>(n));
  for (std::int32_t r = 0; r < n; ++r) {
    // Old row to old group to new group to new row. If rows 0 and 1 held groups 2 and 5, group 2
    // was deleted and 5 became 4, row 0 stays unset and row 1 maps to row 0.
    std::int32_t group = changes.Map(old.At(r));
    std::int32_t row;
    if (group >= 0 && GroupToRow(group, row)) rows.Set(r, row);
  }
  NotifyViews(HINT_LIST_CHANGED, sub, ToHintArg(rows));
}

SubscribedGroupCabinet::SubscribedGroupCabinet(DocMgr& docMgr)
    : FilterGroupCabinet(docMgr, LoadResString(kSubscribedGroupsName)) {
  // Must run in this constructor: while the base is being constructed, Fill is still pure virtual.
  Refill();
}

NewGroupCabinet::NewGroupCabinet(DocMgr& docMgr)
    : FilterGroupCabinet(docMgr, LoadResString(kNewGroupsName)) {
  Refill();
}

// ---- the factory

Document* CabinetIndexEntry::Create(DocMgr& docMgr, const DocId& id) {
  switch (id.name0 & 0xFFFF) {
    case kCabinetAllGroups:
      return new AllGroupCabinet(docMgr);
    case kCabinetSubscribed:
      return new SubscribedGroupCabinet(docMgr);
    case kCabinetNewGroups:
      return new NewGroupCabinet(docMgr);
    default:
      // DocMgr::Open turns this null into an internal error.
      return nullptr;
  }
}
