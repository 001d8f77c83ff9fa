#include "database/articles/ArticleFile.h"

#include "database/articles/CompressInfo.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <unordered_set>

#include "database/docview/ChangeList.h"
#include "database/store/FileTransaction.h"
#include "database/store/LittleEndian.h"
#include "database/store/StreamFile.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "platform/DurableFile.h"

// The sets as the state block stores them.
struct ArticleFile::StateSets {
  CountedSet unread;
  CountedSet marked;
  TriSet watch;
  CountedSet kept;
  CountedSet decode;
};

namespace {

constexpr std::int64_t kRecordBytes = RecordTraits<ArticleRec>::kSize;

// The length of the file, -1 when it is missing.
std::int64_t FileLengthOf(const std::string& path) { return durable::FileLength(path); }

// The whole record, as far as it can be read.
std::string ReadWholeRecord(BlkFile& file, std::uint32_t head) {
  IStreamFile reader(file, static_cast<std::int32_t>(head));
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(reader.Length()));
  char buf[4096];
  for (std::uint16_t n; (n = reader.Read(buf, sizeof buf)) > 0;) bytes.append(buf, n);
  return bytes;
}

}  // namespace

std::string ArticleFile::MakeFileName(std::uint32_t groupId, const char* extension) {
  const std::string name = FormatString("%08lX.%s", static_cast<unsigned long>(groupId), extension);
  const std::string ext(extension);
  if (ext == "IDX" || ext == "DAT") return HomeFilePath(name.c_str());
  return name;
}

bool ArticleFile::Exists(std::uint32_t groupId) { return durable::Exists(MakeFileName(groupId, "IDX")); }

std::int32_t ArticleFile::CountArticlesInFile(std::uint32_t groupId) {
  const std::string path = MakeFileName(groupId, "IDX");
  const std::int64_t length = FileLengthOf(path);
  if (length < kRecordBytes) return 0;
  const int fd = durable::Open(path, O_RDONLY);
  if (fd < 0) return 0;
  std::uint8_t bytes[kRecordBytes];
  const bool got = durable::PReadAll(fd, bytes, sizeof bytes, 0).ok();
  if (!durable::Close(fd).ok() || !got) return 0;
  IdxHeader header;
  header.Decode(bytes);
  const std::int64_t count = std::min<std::int64_t>(header.recordCount, length / kRecordBytes);
  return count > 1 ? static_cast<std::int32_t>(count - 1) : 0;
}

ArticleFile::ArticleFile(ArticleFileOwner* owner, SetN* pending, std::uint32_t groupId)
    : owner_(owner), pending_(pending), groupId_(groupId) {
  // A crash between the two renames of a compaction is finished first, by
  // whoever opens the database.
  RecoverArticleFiles(groupId);
  if (FileLengthOf(IdxPath()) < kRecordBytes) {
    // No index, or one without a header: an empty group.
    header_ = IdxHeader{};
    props_.ResetToDefaults();
    return;
  }
  OpenFiles();
  ArticleRec first;
  if (!idx_->Read(0, first)) idx_->ReadFailed();
  header_ = IdxHeader::FromRecord(first);
  const std::int64_t inFile = idx_->GetCount();
  const std::int64_t count = std::min<std::int64_t>(header_.recordCount, inFile);
  header_.recordCount = static_cast<std::uint32_t>(count > 0 ? count : 1);
  if (header_.layout == IdxHeader::kStateFollows) {
    OpenCurrentLayout(FileLengthOf(IdxPath()));
  } else {
    ConvertOlderLayout();
  }
  hadArticles_ = GetCount() > 0;
}

ArticleFile::~ArticleFile() {
  bool keepIdx = true, keepDat = true;
  try {
    SaveStateIfNeeded(keepIdx, keepDat);
  } catch (...) {
    // The files on disk hold the last saved state; nothing may go now.
    keepIdx = keepDat = true;
  }
  bool datEmpty = false;
  if (dat_ && !keepDat) {
    try {
      std::int32_t size, used, needed;
      dat_->GetStats(size, used, needed);
      datEmpty = used == 0;
    } catch (...) {
      datEmpty = false;
    }
  }
  idx_.reset();
  if (dat_) {
    try {
      dat_->Close();
    } catch (...) {
      keepDat = true;
    }
  }
  // The index goes first, and for good, so that no index ever names a
  // missing store; a store whose index stays is kept.
  if (idxOpened_ && !keepIdx) {
    const std::string idx = IdxPath();
    if (!durable::Remove(idx).Or(durable::SyncDirectoryOf(idx)).ok()) keepDat = true;
  }
  if (datOpened_ && !keepDat && (datCreated_ || hadArticles_ || datEmpty)) {
    // An empty store left behind holds nothing and is taken at the next
    // open or removal.
    const std::string dat = DatPath();
    if (durable::Remove(dat).ok()) (void)durable::SyncDirectoryOf(dat);
  }
}

void ArticleFile::OpenFiles() {
  if (!idx_) {
    idx_ = std::make_unique<FileArray<ArticleRec>>(IdxPath());
    if (!idx_->IsOpen()) {
      std::unique_ptr<FileArray<ArticleRec>> failed = std::move(idx_);
      failed->WriteFailed();
    }
    idxOpened_ = true;
  }
  if (!dat_) {
    const bool existed = durable::Exists(DatPath());
    auto dat = std::make_unique<BlkFile>(DatPath());
    datCreated_ = !existed;
    dat_ = std::move(dat);
    datOpened_ = true;
  }
}

void ArticleFile::ResetState() {
  props_.ResetToDefaults();
  unread_.Clear();
  marked_.Clear();
  decode_.Clear();
  watch_.Clear();
  kept_.Clear();
}

void ArticleFile::OpenCurrentLayout(std::int64_t fileLength) {
  const std::int64_t length = fileLength - std::int64_t{header_.recordCount} * kRecordBytes;
  if (length <= 0) {
    props_.ResetToDefaults();
    RecountUnread();
    return;
  }
  // Read whole, however long: a large group's marks must not be cut off.
  std::string block(static_cast<std::size_t>(length), '\0');
  idx_->SeekTail(static_cast<std::int32_t>(header_.recordCount));
  for (std::size_t done = 0; done < block.size();) {
    const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(block.size() - done, 0xFFFF));
    if (!idx_->ReadBytes(block.data() + done, n)) idx_->ReadFailed();
    done += n;
  }
  if (!ParseStateBlock(block, static_cast<std::uint32_t>(GetCount()))) ResetState();
  RecountUnread();
}

bool ArticleFile::ParseStateBlock(const std::string& block, std::uint32_t articles) {
  std::istringstream in(block);
  std::size_t consumed = props_.Read(in, false);
  if (consumed > block.size()) return false;
  if (consumed < block.size()) consumed = ReadStateSets(block, consumed, articles, true);
  return consumed == block.size();
}

std::size_t ArticleFile::ReadStateSets(const std::string& block, std::size_t consumed,
                                       std::uint32_t articles, bool withDecode) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.data());
  CountedSet discarded;
  auto next = [&](auto& set) {
    const std::size_t at = std::min(consumed, block.size());
    consumed += set.Read(bytes + at, block.size() - at, articles);
  };
  next(unread_);
  next(marked_);
  next(watch_);
  next(kept_);
  next(discarded);
  if (withDecode) next(decode_);
  return consumed;
}

void ArticleFile::ConvertOlderLayout() {
  // The older header held the group's high-water number here.
  if (owner_) owner_->SetGroupHighWater(header_.layout);
  header_.layout = IdxHeader::kStateFollows;
  header_.recordCount = static_cast<std::uint32_t>(std::max(idx_->GetCount(), 1));
  const auto articles = static_cast<std::uint32_t>(GetCount());
  if (header_.propsHead != 0) {
    std::istringstream in(ReadWholeRecord(*dat_, header_.propsHead));
    props_.Read(in, false);
    FreeRecordAfterCommit(header_.propsHead);
    header_.propsHead = 0;
  } else {
    props_.ResetToDefaults();
  }
  if (header_.setsHead != 0) {
    ReadStateSets(ReadWholeRecord(*dat_, header_.setsHead), 0, articles, false);
    FreeRecordAfterCommit(header_.setsHead);
    header_.setsHead = 0;
  }
  RecountUnread();
  // The new index with its state block is in place before the old records go.
  dirty_ = 1;
  SaveState();
  dirty_ = 0;
}

ArticleFile::StateSets ArticleFile::CurrentSets() const {
  return StateSets{unread_, marked_, watch_, kept_, decode_};
}

std::string ArticleFile::BuildStateBlock(const StateSets& sets, std::int32_t articles) const {
  std::string out = props_.Stored();
  if (articles > 0) {
    sets.unread.Write(out);
    sets.marked.Write(out);
    sets.watch.Write(out);
    sets.kept.Write(out);
    out.append(2, '\0');  // a set that is no longer used
    sets.decode.Write(out);
  }
  return out;
}

void ArticleFile::CommitIndex(ArticleRec* records, std::int32_t count, const std::string& state) {
  OpenFiles();
  IdxHeader header = header_;
  header.recordCount = static_cast<std::uint32_t>(count);
  records[0] = header.ToRecord();

  // Records and state in one buffer, filled in place: one write, one copy.
  const std::size_t recordBytes = static_cast<std::size_t>(count) * kRecordBytes;
  std::string bytes(recordBytes + state.size(), '\0');
  auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
  for (std::int32_t k = 0; k < count; ++k) RecordTraits<ArticleRec>::Encode(records[k], out + k * kRecordBytes);
  std::memcpy(bytes.data() + recordBytes, state.data(), state.size());

  const std::string tidName = MakeFileName(groupId_, "TID");
  FileTransaction<FileArray<ArticleRec>> trans(tidName.c_str());
  {
    FileArray<char> tid(trans.TempPath());
    if (!tid.IsOpen()) tid.WriteFailed();
    tid.WriteTail(0, bytes.data(), static_cast<std::int32_t>(bytes.size()));
    tid.StartWriteback();
  }
  // The temporary names nothing until the commit, so it may go to the disk
  // while the DAT does: every record the new index names is on the disk with
  // its maps before the rename.
  dat_->Flush();
  // The new index is opened before it replaces the old one, and the old one
  // stays open until then: whichever way the commit goes, the open database
  // reads the index that is in place, and no open after the rename can fail.
  auto next = std::make_unique<FileArray<ArticleRec>>(trans.TempPath());
  if (!next->IsOpen()) next->WriteFailed();
  trans.Commit(IdxPath(), nullptr);
  next->Renamed(IdxPath());
  idx_ = std::move(next);
  header_ = header;
}

void ArticleFile::FreeRecordAfterCommit(std::uint32_t head) {
  if (head != 0) freeAfterCommit_.push_back(head);
}

void ArticleFile::FreeCommittedRecords(const ArticleRec* records, std::int32_t count) {
  if (!dat_) return;
  std::vector<std::uint32_t> heads;
  heads.swap(freeAfterCommit_);
  // A record that the committed index still names is live, whatever was
  // queued for it before (an operation that failed before its commit).
  std::unordered_set<std::uint32_t> named;
  for (std::int32_t k = 1; k < count; ++k) named.insert(records[k].head);
  for (std::uint32_t head : heads) {
    if (named.insert(head).second) StreamFile::Delete(*dat_, static_cast<std::int32_t>(head));
  }
  dat_->Flush();
}

void ArticleFile::SaveState() {
  OpenFiles();
  const std::int32_t n = GetCount();
  std::vector<ArticleRec> records(static_cast<std::size_t>(n) + 1);
  if (n > 0 && !idx_->ReadRange(1, n + 1, records.data() + 1)) idx_->ReadFailed();
  CommitIndex(records.data(), n + 1, BuildStateBlock(CurrentSets(), n));
  FreeCommittedRecords(records.data(), n + 1);
}

void ArticleFile::SaveStateIfNeeded(bool& keepIdx, bool& keepDat) {
  keepDat = GetCount() > 0;
  keepIdx = keepDat || props_.HasOverrides();
  if (keepIdx && dirty_) {
    OpenFiles();
    SaveState();
    dirty_ = 0;
  }
}

void ArticleFile::Flush() {
  bool keepIdx, keepDat;
  SaveStateIfNeeded(keepIdx, keepDat);
}

void ArticleFile::RewriteIndex(ArticleRec* records, std::int32_t oldCount, std::int32_t removedCount,
                               const ChangeList& changes) {
  dirty_ = 1;
  const std::int32_t count = oldCount - removedCount + 1;
  // The sets are remapped into copies: memory keeps its state if the write fails.
  StateSets sets = CurrentSets();
  sets.unread.Remap(changes);
  sets.marked.Remap(changes);
  sets.decode.Remap(changes);
  sets.watch.Remap(changes);
  sets.kept.Remap(changes);
  CommitIndex(records, count, BuildStateBlock(sets, count - 1));
  unread_ = sets.unread;
  marked_ = sets.marked;
  decode_ = sets.decode;
  watch_ = sets.watch;
  kept_ = sets.kept;
  if (pending_) *pending_ = changes.MapSet(*pending_);
  dirty_ = 0;
  RecountUnread();
  FreeCommittedRecords(records, count);
  Notify(HINT_LIST_CHANGED, 0, ToHintArg(changes));
}

void ArticleFile::RewriteIndexFull(ArticleRec* records, std::int32_t count) {
  CommitIndex(records, count, BuildStateBlock(CurrentSets(), count - 1));
  dirty_ = 0;
  hadArticles_ = hadArticles_ || count > 1;
  FreeCommittedRecords(records, count);
}

void ArticleFile::ReplaceSets(const MergeSets& sets) {
  unread_ = sets.unread;
  marked_ = sets.marked;
  decode_ = sets.decode;
  watch_ = sets.watch;
  kept_ = sets.kept;
  dirty_ = 1;
}

void ArticleFile::Clear() {
  const std::int32_t n = GetCount();
  if (n > 0 && idx_) {
    std::vector<ArticleRec> records(static_cast<std::size_t>(n));
    // Records that cannot be read are left to the next compaction.
    if (idx_->ReadRange(1, n + 1, records.data())) {
      for (const ArticleRec& rec : records) FreeRecordAfterCommit(rec.head);
    }
  }
  header_.recordCount = 1;
  ResetState();
  if (pending_) pending_->Clear();
  unreadCount_ = 0;
  dirty_ = 1;
}

std::int32_t ArticleFile::GetCount() const {
  return header_.recordCount > 1 ? static_cast<std::int32_t>(std::min<std::uint32_t>(header_.recordCount - 1, 0x7FFFFFFF)) : 0;
}

bool ArticleFile::ReadRecord(std::int32_t i, ArticleRec& rec) {
  return i >= 0 && i < GetCount() && idx_ && idx_->Read(i + 1, rec);
}

bool ArticleFile::ReadAllRecords(ArticleRec* records) {
  records[0] = header_.ToRecord();
  const std::int32_t n = GetCount();
  return n == 0 || (idx_ && idx_->ReadRange(1, n + 1, records + 1));
}

bool ArticleFile::ReadArticleRecords(ArticleRec* records) {
  const std::int32_t n = GetCount();
  return n == 0 || (idx_ && idx_->ReadRange(1, n + 1, records));
}

void ArticleFile::RecountUnread() {
  const SetN plain = unread_.Bits() ^ (unread_.Bits() & watch_.Ignored().Bits());
  unreadCount_ = static_cast<std::int32_t>(plain.Count());
}

void ArticleFile::Notify(std::int16_t hint, std::int16_t sub, HintArg arg) {
  if (owner_) owner_->NotifyArticleViews(hint, sub, arg);
}
