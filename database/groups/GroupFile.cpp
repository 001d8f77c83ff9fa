/*
 * Serves and changes the group database, which is an index of GroupRec records and a file of names
 * the records point into. Queries read single records or walk the index in blocks with ForEach;
 * changes write the record first and then notify the views. DeleteGroups rebuilds both files and
 * swaps them in through ReplaceFiles. The unread set and the last search result are caches of
 * group indexes, so whatever renumbers the groups has to drop them. Work on articles opens each
 * group's list through a short-lived ArticleListView, while dialogs and purges go to host objects
 * that may be absent.
 */
#include "database/groups/GroupFile.h"

#include <algorithm>
#include <unordered_set>

#include "database/articles/ArticleList.h"
#include "database/docview/ChangeList.h"
#include "database/groups/GroupFilesCommit.h"
#include "database/groups/GroupHosts.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/ScopeObjects.h"
#include "foundation/StringFinder.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"

namespace {

// String resources for the question in DeleteGroups: the first is formatted with the group's name,
// the second with the number of groups.
constexpr int kDeleteOneGroupText = 4276;
constexpr int kDeleteGroupsText = 4277;
constexpr char kKeepArticlesText[] =
    "Keep the articles and properties for the groups you are unsubscribing?";

constexpr std::int32_t kFindSpanBytes = 60000;

TimeZone Gmt() { return TimeZone(0, false); }

}  // namespace

// An interrupted replacement has to be settled before names_ and index_ open the files, and index_
// is built on names_. Members are initialised in the order the class declares them, whatever the
// order written here, so that declaration order matters.
GroupFile::GroupFile()
    : recovered_(GroupFilesCommit::RecoverInterrupted()),
      names_(HomeFilePath(kGroupNameFileName)),
      index_(HomeFilePath(kGroupIndexFileName), names_) {
  UpgradeIfNeeded();
}

GroupFile::~GroupFile() = default;

bool GroupFile::ReadRecord(std::int32_t i, GroupRec& rec) {
  // The record is blanked first and again after a failed read, so a caller that ignores the result
  // works with an empty record and not with leftovers.
  rec = GroupRec{};
  if (i < 0 || i >= GetCount()) return false;
  if (index_.Read(i, rec)) return true;
  rec = GroupRec{};
  return false;
}

// ---- walks

bool GroupFile::ForEach(const RecordCallback& callback, bool writeBack) {
  std::vector<GroupRec> block(kBlockRecords);
  const std::int32_t n = GetCount();
  for (std::int32_t first = 0; first < n; first += kBlockRecords) {
    // The last block is cut to what remains: if a block held 100 records, 250 groups would be read
    // as 100, 100 and 50.
    auto count = static_cast<std::uint16_t>(std::min(kBlockRecords, n - first));
    if (!index_.ReadN(first, block.data(), count)) return false;
    for (std::uint16_t k = 0; k < count; ++k) {
      // An early stop counts as success; false is kept for a failed read. The block in hand is
      // then not written back, so a callback that changes records must go on returning true.
      if (!callback(block[k], first + k)) return true;
    }
    if (writeBack) index_.WriteN(first, block.data(), count);
  }
  return true;
}

void GroupFile::ForEachInSet(const RecordCallback& callback, const SetN* groups) {
  if (!groups || groups->Count() >= kOneByOneBelow) {
    ForEach(callback, false);
    return;
  }
  SetNIterator it(*groups);
  for (std::int32_t i; (i = it.Next()) >= 0 && i < GetCount();) {
    GroupRec rec;
    // An unreadable record is passed over here, whereas a failed block read ends ForEach.
    if (!ReadRecord(i, rec)) continue;
    if (!callback(rec, i)) return;
  }
}

// ---- queries

CabinetItem GroupFile::GetCabinetItem(std::int32_t i) {
  CabinetItem item;
  if (i < 0 || i >= GetCount()) return item;
  GroupRec rec;
  // The result needs no test: on failure rec is blank, and the item's fields are filled from it.
  GetName(i, rec, item.name);
  item.isNew = rec.Has(GroupRec::kNew);
  item.subscribed = rec.Has(GroupRec::kSubscribed);
  item.hasMarked = rec.Has(GroupRec::kHasMarked);
  item.unread = rec.unread;
  return item;
}

bool GroupFile::IsNew(std::int32_t i) {
  GroupRec rec;
  return ReadRecord(i, rec) && rec.Has(GroupRec::kNew);
}

bool GroupFile::IsSubscribed(std::int32_t i) {
  GroupRec rec;
  return ReadRecord(i, rec) && rec.Has(GroupRec::kSubscribed);
}

std::int32_t GroupFile::GetHighWater(std::int32_t i) {
  GroupRec rec;
  ReadRecord(i, rec);
  return static_cast<std::int32_t>(rec.highWater);
}

bool GroupFile::GetName(std::int32_t i, GroupRec& rec, std::string& name) {
  name.clear();
  if (!ReadRecord(i, rec)) return false;
  if (names_.ReadName(rec, name)) return true;
  // A record whose name cannot be read is treated like an unreadable record, so the caller gets no
  // half-valid data.
  rec = GroupRec{};
  return false;
}

SetN GroupFile::GetSubscribed() {
  SetN set;
  ForEach(
      [&set](GroupRec& rec, std::int32_t i) {
        if (rec.Has(GroupRec::kSubscribed)) set.Add(static_cast<std::uint32_t>(i));
        return true;
      },
      false);
  return set;
}

void GroupFile::Collect(Filter<GroupFilterItem>& filter, std::uint32_t bit) {
  // Reserve also empties the filter, so a refill starts afresh. ForEach goes through the indexes
  // in ascending order, and appending therefore gives the sorted array that Filter's binary search
  // depends on.
  filter.Reserve(GetCount());
  ForEach(
      [&filter, bit](GroupRec& rec, std::int32_t i) {
        if (rec.Has(bit)) filter.Append(static_cast<GroupFilterItem>(i));
        return true;
      },
      false);
}

void GroupFile::CollectNew(Filter<GroupFilterItem>& filter) { Collect(filter, GroupRec::kNew); }

void GroupFile::CollectSubscribed(Filter<GroupFilterItem>& filter) {
  Collect(filter, GroupRec::kSubscribed);
}

DocId GroupFile::GetArticleListDocId(std::int32_t i) {
  GroupRec rec;
  // An id of 0 names no article list. Callers recognise this outcome by name1 being 0.
  if (!ReadRecord(i, rec) || rec.Id() == 0) return DocId::ForNoGroup();
  return DocId::ForGroup(0, rec.Id(), i);
}

bool GroupFile::FindByName(std::string_view name, std::int32_t& index) {
  return index_.FindByName(name, index);
}

void GroupFile::BuildUnreadSet() {
  // Built on first demand and then kept current by StoreUnread. DeleteGroups resets the flag,
  // because its renumbering makes the members stale.
  if (unreadSetBuilt_) return;
  unreadSet_.Clear();
  ForEach(
      [this](GroupRec& rec, std::int32_t i) {
        if (rec.unread != 0) unreadSet_.Add(static_cast<std::uint32_t>(i));
        return true;
      },
      false);
  unreadSetBuilt_ = 1;
}

bool GroupFile::NextGroupWithUnread(std::int32_t from, std::int32_t& found) {
  BuildUnreadSet();
  SetNIterator it(unreadSet_);
  // The search includes from itself; NextRowWithUnread relies on this to move forward. A negative
  // start means the first group.
  it.Restart(static_cast<std::uint32_t>(std::max(from, 0)));
  std::int32_t g = it.Next();
  if (g < 0 || g >= GetCount()) return false;
  found = g;
  return true;
}

SetN GroupFile::FindGroups(const std::string& text) {
  // Repeated searches for the same text, as in stepping from hit to hit, skip the files. One text
  // is remembered, until another search completes or ForgetSearch is called.
  if (text == lastSearchText_) return lastSearchResult_;
  SetN result;
  StringFinder finder(text);
  std::vector<GroupRec> block(kBlockRecords);
  std::vector<char> span(kFindSpanBytes);
  bool complete = true;
  const std::int32_t n = GetCount();
  for (std::int32_t first = 0; first < n && complete; first += kBlockRecords) {
    auto count = static_cast<std::int32_t>(std::min(kBlockRecords, n - first));
    if (!index_.ReadN(first, block.data(), static_cast<std::uint16_t>(count))) {
      complete = false;
      break;
    }
    for (std::int32_t j = 0; j < count;) {
      // The names of the records taken lie back to back from the first one.
      const std::uint32_t base = block[j].NameOffset();
      std::int32_t end = j;
      std::int64_t bytes = 0;
      // Takes as many names as fit into the buffer, so that one read serves many records. Each
      // counts its length plus two bytes for the line end: names of 10, 20 and 30 bytes need 12 +
      // 22 + 32 = 66.
      while (end < count && bytes + block[end].NameLength() + 2 <= kFindSpanBytes) {
        bytes += block[end].NameLength() + 2;
        ++end;
      }
      // The sum of the lengths may reach past the end of a damaged or unterminated name file, so
      // the read is limited to what the file holds after base.
      const std::int64_t available = std::min<std::int64_t>(bytes, names_.Size() - base);
      if (available > 0 &&
          !names_.ReadSpan(base, static_cast<std::uint32_t>(available), span.data())) {
        complete = false;
        break;
      }
      for (std::int32_t k = j; k < end && available > 0; ++k) {
        // A record whose name is not where the walk expects it is skipped.
        const std::int64_t at = std::int64_t{block[k].NameOffset()} - base;
        const std::uint32_t length = block[k].NameLength();
        // Checked in 64 bits, so a name that starts before base gives a negative place and does
        // not wrap. With 66 bytes read, a 20-byte name at place 50 would end at 70 and is passed
        // over as well.
        if (at < 0 || at + length > available) continue;
        std::size_t offset;
        if (finder.Find(span.data() + at, length, &offset)) {
          result.Add(static_cast<std::uint32_t>(first + k));
        }
      }
      j = end;
    }
  }
  // After a read error the hits so far are still returned but not remembered, so the next search
  // for the text reads the files again.
  if (complete) {
    lastSearchText_ = text;
    lastSearchResult_ = result;
  }
  return result;
}

void GroupFile::ForgetSearch() {
  lastSearchText_.clear();
  lastSearchResult_.Clear();
}

AbsDate GroupFile::GetLastListDate(bool forced) {
  // The answer for a forced call and for a stored stamp that is blank, unparsable, special or out
  // of range. Callers thus get a usable date in each case and need no error path.
  const AbsDate epoch(1970, 1, 1, 0, 0, 0, Gmt(), DateTime::kSecond);
  if (forced) return epoch;
  const std::string text = ParamTable::GetString(kParamGroupsLastUpdate);
  if (TrimString(text).empty()) return epoch;
  DateTime stamp(DateTime::kSecond);
  if (!stamp.ParseStamp(text) || stamp.IsSpecial()) return epoch;
  AbsDate date(stamp, Gmt(), DateTime::kSecond);
  try {
    date.Seconds();  // a date that does not fit counts as none
  } catch (const XError&) {
    return epoch;
  }
  return date;
}

void GroupFile::StoreListDate(const AbsDate& listDate) {
  // Stored in GMT, so that it reads back as the same instant whatever zone
  // the caller's date was expressed in.
  ParamTable::SetString(kParamGroupsLastUpdate, listDate.GmtDateTime().FormatStamp());
}

// ---- upgrade of the older layout

void GroupFile::UpgradeRecord(GroupRec& rec, std::int64_t lastListSeconds) {
  std::uint32_t added = GroupRec::kCurrentLayout;
  // The older layout's value is compared with the last list date in seconds: with a list date of
  // 1000, a record holding 1000 becomes new and one holding 999 does not. The field is zeroed at
  // the end, so the test has to come before that.
  if (std::int64_t{rec.highWater} >= lastListSeconds) added |= GroupRec::kNew;
  // The older count keeps a flag in its top bit: 0x8005 becomes 5 unread with the marked bit set.
  // 0xFFFF is a special case that must be tested first, or it would come out as 32767 unread and
  // marked.
  if (rec.unread == 0xFFFF) {
    rec.unread = 0;
  } else {
    if (rec.unread & 0x8000) added |= GroupRec::kHasMarked;
    rec.unread &= 0x7FFF;
  }
  rec.flags |= added;
  rec.highWater = 0;
}

void GroupFile::UpgradeIfNeeded() {
  GroupRec first;
  // Record 0 decides in the normal case, so an up-to-date file costs one read. An empty file or an
  // unreadable first record is left alone.
  if (!ReadRecord(0, first) || first.Has(GroupRec::kCurrentLayout)) return;
  // One record of the current layout means the file is of that layout and
  // record 0 is damaged: an upgrade would zero every group's high-water
  // number and misread its unread count, so the records are left as they are.
  bool current = false;
  ForEach(
      [&current](GroupRec& rec, std::int32_t) {
        current = rec.Has(GroupRec::kCurrentLayout);
        // Stops at the first record of the current layout, which leaves current true; if there is
        // none, the walk ends with it false.
        return !current;
      },
      false);
  if (current) return;
  const std::int64_t s = GetLastListDate(false).Seconds();
  ForEach(
      [s](GroupRec& rec, std::int32_t) {
        UpgradeRecord(rec, s);
        return true;
      },
      true);
}

// ---- changes of single records

void GroupFile::SetHighWater(std::int32_t i, std::int32_t value) {
  GroupRec rec;
  if (!ReadRecord(i, rec)) return;
  // An unchanged value saves the write. The views are not told of a new one either, since a
  // CabinetItem carries no high-water number.
  if (rec.highWater == static_cast<std::uint32_t>(value)) return;
  rec.highWater = static_cast<std::uint32_t>(value);
  index_.Write(i, rec);
}

bool GroupFile::StoreUnread(std::int32_t i, GroupRec& rec, std::uint32_t count) {
  // The record's field has 16 bits, so 70000 is stored as 65535. The comparison below uses the
  // capped value; going from 70000 to 80000 therefore counts as no change.
  auto value = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, 0xFFFF));
  if (rec.unread == value) return false;
  rec.unread = value;
  // Record and set change together, but the record only in memory: the caller has to write it and
  // to undo the set if that fails.
  unreadSet_.Set(static_cast<std::uint32_t>(i), value != 0);
  return true;
}

void GroupFile::SetUnreadCount(std::int32_t i, std::uint32_t count) {
  GroupRec rec;
  if (!ReadRecord(i, rec)) return;
  GroupRec before = rec;
  if (!StoreUnread(i, rec, count)) return;
  try {
    index_.Write(i, rec);
  } catch (...) {
    // The file still holds the old count, so the set goes back to match it; otherwise
    // NextGroupWithUnread would disagree with the records.
    unreadSet_.Set(static_cast<std::uint32_t>(i), before.unread != 0);
    throw;
  }
  // Told after the write, because views answer by reading the record again.
  NotifyViews(HINT_ITEM_CHANGED, 0, i);
}

void GroupFile::SetHasMarked(std::int32_t i, bool hasMarked) {
  GroupRec rec;
  if (!ReadRecord(i, rec) || rec.Has(GroupRec::kHasMarked) == hasMarked) return;
  rec.SetBit(GroupRec::kHasMarked, hasMarked);
  index_.Write(i, rec);
  NotifyViews(HINT_ITEM_CHANGED, 0, i);
}

void GroupFile::EmptyArticleDatabases(const std::vector<DocId>& lists) {
  for (const DocId& id : lists) {
    // The view keeps the article list open for one round of the loop and releases it at the end of
    // that round.
    ArticleListView view(id, true);
    if (view.List()) view.List()->DeleteAll();
  }
}

void GroupFile::EmptyDroppedDatabases(const std::vector<DocId>& lists) {
  // The change is committed and told; failing it now would report a change
  // that did happen as one that did not.  A database left behind keeps its
  // id from being handed out again (the merge skips ids whose database
  // exists), so it can never reach a new group.  Each one is tried twice,
  // so that a passing fault does not leave it.
  std::vector<DocId> left = lists;
  for (int round = 0; round < 2 && !left.empty(); ++round) {
    std::vector<DocId> failed;
    for (const DocId& id : left) {
      // One list per call, so a failure affects that list alone and the second round retries just
      // those that failed.
      try {
        EmptyArticleDatabases({id});
      } catch (const XError&) {
        failed.push_back(id);
      }
    }
    left = std::move(failed);
  }
}

void GroupFile::RequireOpenFiles() {
  // Callers carry on as if both files were open, so they count on ReadFailed not returning.
  if (!names_.IsOpen()) names_.ReadFailed();
  if (!index_.IsOpen()) index_.ReadFailed();
}

// Works in two passes. When unsubscribing, the first collects the groups that have an article
// database and asks a single question for them together; the second changes, writes and announces
// the records one by one. Yes keeps the articles, No empties those databases, and any other answer
// leaves before a record has changed.
void GroupFile::Subscribe(const SetN& groups, bool subscribe) {
  Document::KeepAlive hold(*this);
  const std::int32_t n = GetCount();
  if (n == 0) return;
  SetN candidates;
  bool emptyCandidates = false;
  if (!subscribe) {
    SetNIterator it(groups);
    for (std::int32_t i; (i = it.Next()) >= 0 && i < n;) {
      GroupRec rec;
      if (ReadRecord(i, rec) && rec.Has(GroupRec::kSubscribed) &&
          ArticleList::DatabaseExists(rec.Id())) {
        candidates.Add(static_cast<std::uint32_t>(i));
      }
    }
    if (!candidates.IsEmpty()) {
      int answer =
          MessageBoxText(MB_YESNOCANCEL | MB_ICONQUESTION, 0, kAppCaption, kKeepArticlesText);
      if (answer != IDYES && answer != IDNO) return;
      emptyCandidates = answer == IDNO;
    }
  }
  SetNIterator it(groups);
  // The count and the record are read afresh in each round, since a view told of the previous
  // group may have changed the database.
  for (std::int32_t i; (i = it.Next()) >= 0 && i < GetCount();) {
    GroupRec rec;
    // A group already in the wanted state is neither written nor announced.
    if (!ReadRecord(i, rec) || rec.Has(GroupRec::kSubscribed) == subscribe) continue;
    const bool empty = emptyCandidates && candidates.Contains(static_cast<std::uint32_t>(i));
    rec.SetBit(GroupRec::kSubscribed, subscribe);
    if (empty) {
      // With its articles gone the group must not go on showing marked or unread ones, nor keep a
      // high-water number that belongs to them.
      rec.SetBit(GroupRec::kHasMarked, false);
      rec.highWater = 0;
    }
    if (empty) StoreUnread(i, rec, 0);  // the unread set follows
    index_.Write(i, rec);
    NotifyViews(HINT_ITEM_CHANGED, 0, i);
    // The articles go only once the record says so.
    if (empty) EmptyArticleDatabases({GetArticleListDocId(i)});
  }
}

// ---- replacing both files

void GroupFile::ReplaceFiles(FileTransBase& names, FileTransBase& index, bool indexFirst) {
  HourGlass wait;
  // Both files are closed while the commit replaces them. No read through names_ or index_ can
  // work until they are reopened.
  names_.Close();
  index_.Close();
  try {
    GroupFilesCommit::Commit(names, index,
                             indexFirst ? GroupFilesCommit::Order::IndexFirst
                                        : GroupFilesCommit::Order::NamesFirst);
  } catch (...) {
    // Reopened after a failure too, so that the database stays usable; the caller still gets the
    // exception.
    names_.Reopen();
    index_.Reopen();
    throw;
  }
  names_.Reopen();
  index_.Reopen();
}

// Builds the remaining records and names in memory, writes them to temporary files and then swaps
// both in. The live files are untouched until ReplaceFiles, so a refusal or a read error before it
// leaves the database as it was. False means that no valid group was given or the user declined.
bool GroupFile::DeleteGroups(const SetN& groups) {
  Document::KeepAlive hold(*this);
  // Without its index the database reads as holding no group, and the
  // groups asked for would seem to be gone already.
  RequireOpenFiles();
  const std::int32_t n = GetCount();
  SetN members;
  SetNIterator it(groups);
  // Indexes beyond the end are dropped here, so that the number in the question is the number of
  // groups that will go.
  for (std::int32_t i; (i = it.Next()) >= 0 && i < n;) members.Add(static_cast<std::uint32_t>(i));
  const std::uint32_t count = members.Count();
  if (count == 0) return false;

  std::string question;
  if (count == 1) {
    GroupRec rec;
    std::string name;
    SetNIterator only(members);
    GetName(only.Next(), rec, name);
    question = FormatResString(kDeleteOneGroupText, name.c_str());
  } else {
    question = FormatResString(kDeleteGroupsText, static_cast<long>(count));
  }
  if (!ConfirmAction(kParamConfirmDeleteGroup, question)) return false;

  HourGlass wait;
  // The sizes below are cast to 32 bits, and the write takes a signed length, so a larger name
  // file is refused before anything is truncated.
  if (names_.Size() > 0x7FFFFFFF) names_.ReadFailed();
  const auto nameBytes = static_cast<std::uint32_t>(names_.Size());
  BigArray<char> oldNames(nameBytes);
  BigArray<GroupRec> records(static_cast<std::uint32_t>(n));
  std::string keptNames;
  keptNames.reserve(nameBytes);
  if (!names_.ReadSpan(0, nameBytes, oldNames.Data())) names_.ReadFailed();
  if (!index_.ReadRange(0, n, records.Data())) index_.ReadFailed();

  ChangeList changes(static_cast<std::uint32_t>(n));
  std::vector<std::int32_t> removedIds;
  std::unordered_set<std::int32_t> keptIds;
  std::int32_t kept = 0;
  for (std::int32_t j = 0; j < n; ++j) {
    GroupRec rec = records[j];
    if (members.Contains(static_cast<std::uint32_t>(j))) {
      removedIds.push_back(rec.Id());
      // Leaves before the name is checked, so a group with a damaged name can itself be deleted,
      // while a damaged name among the kept groups stops the whole operation.
      continue;
    }
    keptIds.insert(rec.Id());
    // The append below copies straight from the buffer; a name reaching outside the file would
    // read past its end.
    if (!names_.Covers(rec)) names_.ReadFailed();
    const std::uint32_t at = static_cast<std::uint32_t>(keptNames.size());
    keptNames.append(oldNames.Data() + rec.NameOffset(), rec.NameLength());
    keptNames.append("\r\n");
    rec.SetNameOffset(at);
    // Compacts in place: kept is at most j, so only slots already read are overwritten. Deleting
    // the middle of "aa", "bbb" and "c" leaves "aa" at offset 0 and "c" at offset 4, after two
    // letters and a line end. Record 2 moves to slot 1, and changes maps 2 to 1 while 1 stays
    // unset.
    records[kept] = rec;
    changes.Set(j, kept++);
  }

  // A damaged record whose id is 0 or also a kept group's names no
  // database of its own: emptying that one would take another group's
  // articles.  The groups that leave have no row any more.
  std::vector<DocId> removed;
  std::unordered_set<std::int32_t> emptied;
  for (std::int32_t id : removedIds) {
    // The insert also filters ids that several deleted records share, so a database is listed
    // once.
    if (id == 0 || keptIds.count(id) || !emptied.insert(id).second) continue;
    removed.push_back(DocId::ForGroup(0, id, kNoGroupIndex));
  }

  FileTransaction<GroupNameFile> nameTrans(kGroupNameTempName);
  FileTransaction<GroupIndexFile> indexTrans(kGroupIndexTempName);
  {
    // The inner scope ends the use of both temporary files before ReplaceFiles puts them in place.
    FileArray<char> nameTemp(nameTrans.TempPath());
    nameTemp.WriteTail(0, keptNames.data(), static_cast<std::int32_t>(keptNames.size()));
    FileArray<GroupRec> indexTemp(indexTrans.TempPath());
    indexTemp.WriteTail(0, records.Data(), kept);
  }
  ReplaceFiles(nameTrans, indexTrans, true);

  // The search result and the unread set hold old indexes. Both are dropped before the
  // notification, because a view may ask for either while it reacts.
  ForgetSearch();
  unreadSetBuilt_ = 0;
  NotifyViews(HINT_LIST_CHANGED, 0, ToHintArg(changes));
  EmptyDroppedDatabases(removed);
  return true;
}

// ---- work on the groups' article lists

void GroupFile::MarkAllRead(const SetN* groups, bool read) {
  BuildUnreadSet();
  HourGlass wait;
  // The lists are gathered before one is changed, so that unread counts altered by SetAllRead
  // cannot disturb the walk.
  std::vector<DocId> lists;
  for (std::int32_t i = 0; i < GetCount(); ++i) {
    auto member = static_cast<std::uint32_t>(i);
    if (groups && !groups->Contains(member)) continue;
    // Marking as read can pass over groups without unread articles; marking as unread has to visit
    // them too. This test is why the unread set is built first.
    if (read && !unreadSet_.Contains(member)) continue;
    DocId id = GetArticleListDocId(i);
    if (id.name1 != 0) lists.push_back(id);
  }
  for (const DocId& id : lists) {
    ArticleListView view(id, true);
    if (view.List()) view.List()->SetAllRead(read);
  }
}

std::vector<DocId> GroupFile::ArticleListsOf(const SetN& groups) {
  std::vector<DocId> lists;
  SetNIterator it(groups);
  for (std::int32_t i; (i = it.Next()) >= 0 && i < GetCount();) {
    DocId id = GetArticleListDocId(i);
    // Groups without an article list are left out, so the result can be shorter than the set, or
    // empty.
    if (id.name1 != 0) lists.push_back(id);
  }
  return lists;
}

void GroupFile::EditProperties(const SetN& groups) {
  Document::KeepAlive hold(*this);
  const std::vector<DocId> lists = ArticleListsOf(groups);
  GroupPropsHost* host = GetGroupPropsHost();
  if (lists.empty() || !host) return;
  // A single group is edited on its own values and stored whole. Several groups share one dialog
  // that starts from a neutral record, and just the sections changed there are merged into each
  // group's own.
  if (lists.size() == 1) {
    ArticleListView view(lists.front(), true);
    if (!view.List()) return;
    // The dialog shows the values in force, also of the sections that
    // follow the defaults.
    GroupProps props = view.List()->GetGroupProps(true);
    if (host->RunGroupPropsDlg(props)) view.List()->SetGroupProps(props);
    return;
  }
  GroupProps edited;
  edited.InitForGroups();
  // Cancelling leaves before a list is opened, so no group is altered.
  if (!host->RunGroupPropsDlg(edited)) return;
  HourGlass wait;
  for (const DocId& id : lists) {
    ArticleListView view(id, true);
    if (!view.List()) continue;
    // The stored record, unfilled: a section the user left alone keeps
    // following the defaults where it did.
    GroupProps props = view.List()->GetGroupProps(false);
    props.MergeChangedSections(edited);
    view.List()->SetGroupProps(props);
  }
}

GroupProps GroupFile::GetGroupPropsByName(std::string_view name) {
  Document::KeepAlive hold(*this);
  std::int32_t i;
  // The defaults also answer for a group without an article list and for a list that cannot be
  // opened, so the caller gets usable properties in these cases too.
  if (!FindByName(name, i)) return DefGroupProps::Get();
  const DocId id = GetArticleListDocId(i);
  if (id.name1 == 0) return DefGroupProps::Get();
  ArticleListView view(id, true);
  if (!view.List()) return DefGroupProps::Get();
  // Filled, because the writer of outgoing text takes the header values as
  // the record holds them, whatever their selectors say.
  return view.List()->GetGroupProps(true);
}

void GroupFile::RetrieveMarked() {
  // ForEach passes records from a block read earlier. Opening lists and retrieving articles waits
  // until the walk is over, so that it cannot make that block stale midway.
  std::vector<DocId> lists;
  ForEach(
      [&lists](GroupRec& rec, std::int32_t i) {
        if (rec.Has(GroupRec::kHasMarked) && rec.Id() != 0) {
          lists.push_back(DocId::ForGroup(0, rec.Id(), i));
        }
        return true;
      },
      false);
  for (const DocId& id : lists) {
    ArticleListView view(id, true);
    if (view.List()) view.List()->RetrieveMarked();
  }
}

std::unique_ptr<NewGroupsBuf> GroupFile::CreateNewGroupsBuf() {
  return std::make_unique<NewGroupsBuf>();
}

// ---- the view and the factory

GroupFileView::GroupFileView(DocMgr& docMgr) : View(docMgr, DocId::ForGroupFile()) {}

void GroupFileView::PurgeAll(bool compactAfter) {
  // Purging is done by an installed host; without one the call has no effect.
  if (PurgeHost* host = GetPurgeHost()) {
    host->PurgeGroups(*this, kPurgeAllGroups, nullptr, compactAfter);
  }
}

void GroupFileView::PurgeSubscribed() {
  if (PurgeHost* host = GetPurgeHost()) {
    // The set is a local passed by address, so it is valid for the duration of the call.
    SetN subscribed = GetSubscribed();
    host->PurgeGroups(*this, kPurgeGroupSet, &subscribed, true);
  }
}

void GroupFileView::Compact(bool interactive) {
  if (PurgeHost* host = GetPurgeHost()) host->CompactDatabases(*this, interactive);
}

// The identity is not looked at, since there is one group database. DocMgr::Open finds an already
// open one first, so this runs when none is open.
Document* GroupFileIndexEntry::Create(DocMgr&, const DocId&) { return new GroupFile(); }
