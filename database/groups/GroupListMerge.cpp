// The merge of a received group list into the group database: both files
// are written anew in sorted order, keeping what is known about existing
// groups, giving new groups ids and the new flag, and dealing with groups
// the list lacks as the mode says.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <unordered_set>

#include "database/articles/ArticleList.h"
#include "database/docview/ChangeList.h"
#include "database/groups/ArticleDatabaseIds.h"
#include "database/groups/GroupFile.h"
#include "database/groups/GroupFilesCommit.h"
#include "database/store/ProgressMeter.h"
#include "foundation/AnsiCase.h"
#include "foundation/ParamTable.h"
#include "foundation/ScopeObjects.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/DosError.h"
#include "platform/DurableFile.h"

namespace {

// The lines of the write failures of the two temporaries (their codes are
// those the error reports show).
constexpr std::uint32_t kNameTempLine = 0x618;
constexpr std::uint32_t kIndexTempLine = 0x620;
constexpr std::uint32_t kTooManyLine = 0x630;
constexpr std::uint32_t kNamesTooLongLine = 0x631;

// Progress is shown every so many records, so that the window's message
// pumping does not dominate the merge.
constexpr std::int32_t kProgressStep = 256;

[[noreturn]] void Refuse(std::uint32_t line, const std::string& text) {
  throw XError(MakeErrorCode(kErrCatApp, kModGroupMerge, line), -1, text);
}

[[noreturn]] void TooManyGroups() {
  Refuse(kTooManyLine,
         "There are more than 65535 groups, more than the group database can hold.  "
         "The groups were not updated.");
}

// A temporary of the merge, written sequentially through a buffer.
class MergeTempWriter {
 public:
  MergeTempWriter(const std::string& path, std::uint32_t errorLine)
      : path_(path), errorLine_(errorLine) {
    fd_ = durable::Open(path_, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd_ < 0) Fail(durable::IoResult(errno));
    buffer_.reserve(kBufferBytes);
  }
  MergeTempWriter(const MergeTempWriter&) = delete;
  MergeTempWriter& operator=(const MergeTempWriter&) = delete;
  ~MergeTempWriter() {
    // Only after a failure, which is already being reported.
    if (fd_ >= 0) (void)durable::Close(fd_);
  }

  void Append(const void* bytes, std::size_t n) {
    const auto* p = static_cast<const char*>(bytes);
    buffer_.insert(buffer_.end(), p, p + n);
    if (buffer_.size() >= kBufferBytes) Flush();
  }

  void Close() {
    Flush();
    const int fd = fd_;
    fd_ = -1;
    if (durable::IoResult r = durable::Close(fd); !r.ok()) Fail(r);
  }

 private:
  static constexpr std::size_t kBufferBytes = 65536;

  void Flush() {
    if (durable::IoResult r = durable::WriteAll(fd_, buffer_.data(), buffer_.size()); !r.ok()) {
      Fail(r);
    }
    buffer_.clear();
  }

  [[noreturn]] void Fail(durable::IoResult failure) {
    throw XError(MakeErrorCode(kErrCatApp, kModGroupMerge, errorLine_), -1,
                 FormatString("Unable to write database file %s (%s).", path_.c_str(),
                              DosErrorText(DosErrorFromErrno(failure.error())).c_str()));
  }

  std::string path_;
  std::uint32_t errorLine_;
  int fd_ = -1;
  std::vector<char> buffer_;
};

// New group ids continue from the highest id in use.  An id whose article
// database still exists (left by a group whose removal was cut short) is
// skipped, and when the 24 bits run out the free ids from 1 up are used.
// Which databases exist is listed once, as the merge begins: nothing creates
// one while it runs.
class GroupIdAllocator {
 public:
  GroupIdAllocator(std::int64_t next, const std::vector<GroupName*>& nodes,
                   const ArticleDatabaseIds& databases)
      : next_(std::max<std::int64_t>(next, 1)), nodes_(nodes), databases_(databases) {}

  std::int32_t Next() {
    for (;;) {
      if (next_ > GroupRec::kMaxId) Wrap();
      auto id = static_cast<std::int32_t>(next_++);
      if (wrapped_ && used_[static_cast<std::size_t>(id)]) continue;
      if (databases_.Contains(id)) continue;
      return id;
    }
  }

 private:
  void Wrap() {
    if (wrapped_) TooManyGroups();  // every id is taken
    wrapped_ = true;
    used_.assign(std::size_t{GroupRec::kMaxId} + 1, false);
    for (const GroupName* node : nodes_) {
      if (node->id > 0) used_[static_cast<std::size_t>(node->id)] = true;
    }
    next_ = 1;
  }

  std::int64_t next_;
  const std::vector<GroupName*>& nodes_;
  const ArticleDatabaseIds& databases_;
  bool wrapped_ = false;
  std::vector<bool> used_;
};

// The positions of the nodes in the order of the group database
// (CompareGroupNames).  Each name is folded once, so that the sort compares
// folded bytes directly: the folded order, ties broken by the bytes
// themselves, is that order.
std::vector<std::uint32_t> SortedByName(const std::vector<GroupName*>& nodes) {
  std::string folded;
  std::vector<std::uint32_t> start(nodes.size() + 1);
  for (std::size_t j = 0; j < nodes.size(); ++j) {
    start[j] = static_cast<std::uint32_t>(folded.size());
    for (char c : nodes[j]->Name()) {
      folded += static_cast<char>(AnsiLower(static_cast<unsigned char>(c)));
    }
  }
  start[nodes.size()] = static_cast<std::uint32_t>(folded.size());
  auto key = [&](std::uint32_t j) {
    return std::string_view(folded).substr(start[j], start[j + 1] - start[j]);
  };
  std::vector<std::uint32_t> order(nodes.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    // string_view compares as unsigned bytes, as the folded comparison does.
    if (int d = key(a).compare(key(b))) return d < 0;
    return nodes[a]->Name() < nodes[b]->Name();
  });
  return order;
}

void ShowProgress(ProgressMeter* progress, std::int64_t done, std::int64_t total) {
  if (progress && (done % kProgressStep == 0 || done == total)) {
    progress->SetProgress(done, total);
  }
}

}  // namespace

std::uint16_t GroupFile::MergeEmptyList(const AbsDate& listDate) {
  const std::int32_t n = GetCount();
  if (!ForEach(
          [](GroupRec& rec, std::int32_t) {
            rec.SetBit(GroupRec::kNew, false);
            return true;
          },
          true)) {
    index_.ReadFailed();
  }
  StoreListDate(listDate);
  ChangeList same(static_cast<std::uint32_t>(n), n, 0);
  NotifyViews(HINT_LIST_CHANGED, 0, ToHintArg(same));
  return 0;
}

std::uint16_t GroupFile::MergeGroupList(NewGroupsBuf& buf, const AbsDate& listDate,
                                        std::uint16_t mode, ProgressMeter* progress) {
  Document::KeepAlive hold(*this);
  RequireOpenFiles();
  ForgetSearch();
  unreadSetBuilt_ = 0;
  const std::int32_t n = GetCount();
  if (buf.GetCount() > static_cast<std::uint32_t>(kMaxGroups)) TooManyGroups();
  if (buf.GetCount() == 0) return MergeEmptyList(listDate);

  // What the database knows about each group goes into the table; groups
  // the list lacks are added to it unreceived.
  std::int64_t nextId = 1;
  // Ids taken by the records read so far: a damaged record whose id is 0 or
  // another group's would share that group's article database (and a drop
  // would empty it), so it gets a fresh id below.
  std::unordered_set<std::int32_t> idsTaken;
  if (n > 0) {
    if (progress) progress->BeginPhase(50);
    // All names in one transfer rather than one read per record.
    std::string allNames;
    if (names_.Size() > 0x7FFFFFFF) names_.ReadFailed();
    allNames.resize(static_cast<std::size_t>(names_.Size()));
    if (!names_.ReadSpan(0, static_cast<std::uint32_t>(allNames.size()), allNames.data())) {
      names_.ReadFailed();
    }
    const bool read = ForEach(
        [&](GroupRec& rec, std::int32_t i) {
          ShowProgress(progress, i, n);
          nextId = std::max<std::int64_t>(nextId, std::int64_t{rec.Id()} + 1);
          // A record without a readable name, or a second record of one
          // name, cannot be written again; it is left out.
          if (!names_.Covers(rec) || rec.NameLength() == 0) return true;
          const std::string_view name =
              std::string_view(allNames).substr(rec.NameOffset(), rec.NameLength());
          const std::uint32_t hash = NewGroupsBuf::Hash(name);
          GroupName* node = buf.Find(name, hash);
          if (node && node->InDatabase()) return true;
          if (!node) node = buf.Insert(name, hash);
          node->flags &= GroupName::kReceived;
          if (rec.Has(GroupRec::kSubscribed)) node->flags |= GroupName::kSubscribed;
          if (rec.Has(GroupRec::kHasMarked)) node->flags |= GroupName::kHasMarked;
          node->highWater = rec.highWater;
          node->id = rec.Id();
          if (node->id == 0 || !idsTaken.insert(node->id).second) node->id = 0;
          node->unread = rec.unread;
          node->oldIndex = static_cast<std::uint32_t>(i);
          return true;
        },
        false);
    if (!read) index_.ReadFailed();
  }

  // Which groups stay is settled before anything is written, so that a
  // result the database cannot hold is refused with nothing changed.
  const std::vector<GroupName*>& nodes = buf.Nodes();
  const auto m = static_cast<std::uint32_t>(nodes.size());
  std::vector<std::uint8_t> stays(m, 1);
  std::vector<DocId> dropped;
  std::uint32_t kept = 0;
  for (std::uint32_t j = 0; j < m; ++j) {
    const GroupName* g = nodes[j];
    if (g->InDatabase() && mode != EXTINCT_KEEP_ALL && !g->Has(GroupName::kReceived) &&
        (mode == EXTINCT_DELETE_ALL || ArticleList::CountArticles(g->id) == 0)) {
      stays[j] = 0;
      // Emptied after the commit; by then the group has no index.  A group
      // without an id of its own has no database to empty.
      if (g->id != 0) dropped.push_back(DocId::ForGroup(0, g->id, kNoGroupIndex));
      continue;
    }
    ++kept;
  }
  if (kept > static_cast<std::uint32_t>(kMaxGroups)) TooManyGroups();

  std::vector<std::uint32_t> order;
  {
    HourGlass wait;
    order = SortedByName(nodes);
  }

  if (progress) progress->BeginPhase(100);
  FileTransaction<GroupNameFile> nameTrans(kGroupNameTempName);
  FileTransaction<GroupIndexFile> indexTrans(kGroupIndexTempName);
  MergeTempWriter nameTemp(nameTrans.TempPath(), kNameTempLine);
  MergeTempWriter indexTemp(indexTrans.TempPath(), kIndexTempLine);
  const bool markNew = n > 0;
  const ArticleDatabaseIds databases(ParamTable::HomeDir());
  GroupIdAllocator ids(nextId, nodes, databases);
  ChangeList changes(static_cast<std::uint32_t>(n));
  std::uint32_t offset = 0;
  std::int32_t k = 0;
  std::uint32_t newGroups = 0;
  for (std::uint32_t j = 0; j < m; ++j) {
    ShowProgress(progress, j, m);
    GroupName* g = nodes[order[j]];
    if (!stays[order[j]]) continue;
    if (offset > GroupRec::kOffsetMask) {
      Refuse(kNamesTooLongLine,
             "The names of the groups take more room than the group database can hold.  "
             "The groups were not updated.");
    }
    if (g->InDatabase()) {
      changes.Set(static_cast<std::int32_t>(g->oldIndex), k);
      if (g->id == 0) g->id = ids.Next();
    } else {
      g->id = ids.Next();
      ++newGroups;
    }
    GroupRec rec;
    rec.flags = GroupRec::kCurrentLayout;
    rec.SetNameOffset(offset);
    rec.SetBit(GroupRec::kSubscribed, g->Has(GroupName::kSubscribed));
    rec.SetBit(GroupRec::kHasMarked, g->Has(GroupName::kHasMarked));
    rec.SetBit(GroupRec::kNew, markNew && !g->InDatabase());
    rec.highWater = g->highWater;
    rec.SetIdAndLength(g->id, g->length);
    rec.unread = g->unread;
    std::uint8_t bytes[RecordTraits<GroupRec>::kSize];
    RecordTraits<GroupRec>::Encode(rec, bytes);
    nameTemp.Append(g->name, g->length);
    nameTemp.Append("\r\n", 2);
    indexTemp.Append(bytes, sizeof bytes);
    offset += g->length + 2u;
    ++k;
  }
  ShowProgress(progress, m, m);
  nameTemp.Close();
  indexTemp.Close();
  ReplaceFiles(nameTrans, indexTrans, false);

  StoreListDate(listDate);
  buf.SetNewNameCount(newGroups);
  NotifyViews(HINT_LIST_CHANGED, 0, ToHintArg(changes));
  EmptyDroppedDatabases(dropped);
  return static_cast<std::uint16_t>(newGroups);
}
