#include "database/articles/CompressInfo.h"

#include <fcntl.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "database/articles/ArticleFile.h"
#include "database/store/BlkFile.h"
#include "database/store/FileArray.h"
#include "database/store/LittleEndian.h"
#include "database/store/ProgressMeter.h"
#include "database/store/StreamFile.h"
#include "platform/DosError.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/DurableFile.h"

namespace {

constexpr std::size_t kRecordBytes = RecordTraits<ArticleRec>::kSize;

std::string HomeName(std::uint32_t groupId, const char* extension) {
  return HomeFilePath(ArticleFile::MakeFileName(groupId, extension).c_str());
}

// The names that one compaction works with.
struct CompactionFiles {
  explicit CompactionFiles(std::uint32_t groupId)
      : marker(HomeName(groupId, "CPY")),
        oldMarker(HomeName(groupId, "TID")),
        copy(HomeName(groupId, "TDA")),
        store(ArticleFile::MakeFileName(groupId, "DAT")),
        index(ArticleFile::MakeFileName(groupId, "IDX")) {}
  std::string marker, oldMarker, copy, store, index;
};

[[noreturn]] void WriteFailed(const std::string& path, int error) {
  throw XError(XERR_CODE(kErrCatApp, kModRecordFiles), -1,
               FormatString("Unable to write database file %s (%s).", path.c_str(),
                            DosErrorText(DosErrorFromErrno(error)).c_str()));
}

void Check(durable::IoResult result, const std::string& path) {
  if (!result.ok()) WriteFailed(path, result.error());
}

// The records 1 ... n of the index on the disk, or false when it cannot be
// read whole.
bool ReadIndexRecords(const std::string& path, std::vector<ArticleRec>& records) {
  const off_t length = durable::FileLength(path);
  if (length < static_cast<off_t>(kRecordBytes)) return false;
  const int fd = durable::Open(path, O_RDONLY);
  if (fd < 0) return false;
  std::uint8_t header[kRecordBytes];
  bool ok = durable::PReadAll(fd, header, sizeof header, 0).ok();
  std::vector<std::uint8_t> bytes;
  if (ok) {
    const std::uint32_t stored = GetLE32(header + 8);
    const auto inFile = static_cast<std::uint64_t>(length) / kRecordBytes;
    const std::uint64_t count = std::min<std::uint64_t>(stored, inFile);
    const std::size_t n = count > 1 ? static_cast<std::size_t>(count - 1) : 0;
    bytes.resize(n * kRecordBytes);
    ok = n == 0 || durable::PReadAll(fd, bytes.data(), bytes.size(), kRecordBytes).ok();
    records.assign(n + 1, ArticleRec{});
    for (std::size_t k = 0; ok && k < n; ++k) {
      RecordTraits<ArticleRec>::Decode(bytes.data() + k * kRecordBytes, records[k + 1]);
    }
  }
  ok = durable::Close(fd).ok() && ok;
  return ok;
}

[[noreturn]] void ReadFailed(const std::string& path, int error) {
  throw XError(XERR_CODE(kErrCatApp, kModRecordFiles), -1,
               FormatString("Unable to read database file %s (%s).", path.c_str(),
                            DosErrorText(DosErrorFromErrno(error ? error : EIO)).c_str()));
}

// The marker's text (empty for an empty marker), or false when it cannot
// be read.
bool ReadMarker(const std::string& path, std::string& text) {
  text.clear();
  const int fd = durable::Open(path, O_RDONLY);
  if (fd < 0) return false;
  char buf[128];
  const off_t length = durable::FileLength(path);
  bool ok = length >= 0 && length <= static_cast<off_t>(sizeof buf);
  if (ok && length > 0) {
    ok = durable::PReadAll(fd, buf, static_cast<std::size_t>(length), 0).ok();
    if (ok) text.assign(buf, static_cast<std::size_t>(length));
  }
  ok = durable::Close(fd).ok() && ok;
  return ok;
}

enum class Committed { kNo, kYes, kUnknown };

// Whether the copy is the store: the marker holds the fingerprints of the
// index before the copy and of the one naming the copy, and the index on
// the disk is no longer the old one (it is the new one, or one that the
// program wrote later while working on the copy).  An empty marker says
// the copy was never finished.  A marker or index that cannot be read
// decides nothing: either answer could lose the articles.
Committed IndexCommitted(const CompactionFiles& files) {
  std::string marker;
  if (!ReadMarker(files.marker, marker)) return Committed::kUnknown;
  const std::size_t split = marker.find('\n');
  if (split == std::string::npos || split + 1 >= marker.size()) return Committed::kNo;
  const std::string before = marker.substr(0, split + 1);
  // A copy that moved no record fits either index; it is taken, or the
  // space it gave back would be lost.
  if (marker.substr(split + 1) == before) return Committed::kYes;
  std::vector<ArticleRec> records;
  if (!ReadIndexRecords(files.index, records)) return Committed::kUnknown;
  return CompactionFingerprint(records) != before ? Committed::kYes : Committed::kNo;
}

bool IndexCommittedOrRaise(const CompactionFiles& files) {
  const Committed committed = IndexCommitted(files);
  if (committed == Committed::kUnknown) ReadFailed(files.marker, errno);
  return committed == Committed::kYes;
}

void RemoveSynced(const std::string& path) {
  Check(durable::Remove(path), path);
  Check(durable::SyncDirectoryOf(path), path);
}

// The copy becomes the store on the disk.
void InstallCopy(const CompactionFiles& files) {
  Check(durable::Rename(files.copy, files.store), files.store);
  Check(durable::SyncDirectoryOf(files.store), files.store);
}

// Finishes or undoes a copy that carries a marker of its own; the marker
// goes last, so a stop in between leads here again.
void SettleMarkedCopy(const CompactionFiles& files) {
  if (durable::Exists(files.copy)) {
    if (IndexCommittedOrRaise(files)) {
      InstallCopy(files);
    } else {
      RemoveSynced(files.copy);
    }
  }
  RemoveSynced(files.marker);
}

// Closes a store that nothing reads any more; what it still had to write
// is of no use.
void CloseQuietly(BlkFile& store) {
  try {
    store.Close();
  } catch (...) {
  }
}

// The open store moves to the copy, which becomes the store on the disk.
// The copy is opened before anything changes, and a rename over an open
// file leaves it open: the store stays on the copy when the rename fails
// (the next open puts it in place), and on the installed file otherwise.
void SwitchToCopy(BlkFile& store, const CompactionFiles& files, std::unique_ptr<BlkFile> copy) {
  if (!copy) {
    copy = std::make_unique<BlkFile>(files.copy);
    copy->RequireOpenFile();
  }
  store.Swap(*copy);
  CloseQuietly(*copy);
  Check(durable::Rename(files.copy, files.store), files.store);
  store.Renamed(files.store);
  Check(durable::SyncDirectoryOf(files.store), files.store);
  RemoveSynced(files.marker);
}

// What an earlier run of this session left (a failed rename or removal) is
// settled with the store open; nothing is closed, so nothing can be lost
// on the way.
void SettleWithStoreOpen(ArticleFile& file, const CompactionFiles& files) {
  if (!durable::Exists(files.marker)) return;
  BlkFile& store = *file.Store();
  if (durable::Exists(files.copy)) {
    if (IndexCommittedOrRaise(files)) {
      if (store.GetFileName() == files.copy) {
        Check(durable::Rename(files.copy, files.store), files.store);
        store.Renamed(files.store);
        Check(durable::SyncDirectoryOf(files.store), files.store);
      } else {
        SwitchToCopy(store, files, nullptr);
        return;
      }
    } else {
      // The index names the old store, so the store is open on it.
      RemoveSynced(files.copy);
    }
  }
  RemoveSynced(files.marker);
}

// The copy of the older layout, marked by an empty TID.
void SettleOldCopy(const CompactionFiles& files) {
  if (!durable::Exists(files.copy)) return;
  if (durable::Exists(files.oldMarker)) {
    RemoveSynced(files.copy);
  } else {
    // The new index is in place: the copy it names becomes the store.
    InstallCopy(files);
  }
}

}  // namespace

std::string CompactionFingerprint(const std::vector<ArticleRec>& records) {
  // FNV-1a over the records as stored: a copy's index differs from the old
  // one in every head block.
  std::uint64_t hash = 14695981039346656037ull;
  std::uint8_t bytes[kRecordBytes];
  for (std::size_t k = 1; k < records.size(); ++k) {
    RecordTraits<ArticleRec>::Encode(records[k], bytes);
    for (std::uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  }
  return FormatString("%zu %016" PRIx64 "\n", records.size() - (records.empty() ? 0 : 1), hash);
}

void RecoverArticleFiles(std::uint32_t groupId) {
  const CompactionFiles files(groupId);
  if (durable::Exists(files.marker)) {
    SettleMarkedCopy(files);
  } else {
    SettleOldCopy(files);
  }
  // A TID alone is an index write that never reached its rename.
  if (durable::Exists(files.oldMarker)) RemoveSynced(files.oldMarker);
}

namespace {

// Copies every record into the TDA and forces it to the disk; false when
// the progress window was cancelled.  The records get their new heads.
bool CopyRecords(BlkFile& source, const std::string& copy, std::vector<ArticleRec>& records,
                 ProgressMeter* progress) {
  BlkFile target(copy);
  target.RequireOpenFile();
  for (std::size_t k = 1; k < records.size(); ++k) {
    if (progress && progress->Cancelled()) {
      target.Close();
      return false;
    }
    ArticleRec& rec = records[k];
    // A record that the disk would not give whole would be copied short,
    // and the copy would replace the only full one.
    const std::uint32_t errors = source.ReadErrors();
    IStreamFile reader(source, static_cast<std::int32_t>(rec.head));
    std::int32_t estimate = 0;
    rec.head = static_cast<std::uint32_t>(StreamFile::Copy(reader, target, estimate));
    if (source.ReadErrors() != errors) source.ReadFailed();
    if (progress) progress->AddDone(estimate);
  }
  target.Flush();
  target.Close();
  Check(durable::SyncFile(copy), copy);
  return true;
}

// Takes the copy away after a cancel or a failed copy; the old files hold.
void DropCopy(const CompactionFiles& files) {
  const durable::IoResult removed = durable::Remove(files.copy);
  if (removed.ok()) (void)durable::Remove(files.marker);  // a marker alone is settled at open
}

// After a failed index write: whether the index in place names the copy.
// The open database's own index is asked first, the files on the disk when
// it cannot be read.
Committed CommittedAfterFailure(ArticleFile& file, const CompactionFiles& files,
                                const std::string& before, const std::string& after,
                                std::size_t count) {
  if (after == before) return Committed::kYes;
  std::vector<ArticleRec> now(count);
  if (file.ReadAllRecords(now.data())) {
    return CompactionFingerprint(now) == after ? Committed::kYes : Committed::kNo;
  }
  return IndexCommitted(files);
}

}  // namespace

bool CompactArticles(ArticleFile& file, ProgressMeter* progress) {
  const std::int32_t n = file.GetCount();
  if (n == 0 || !file.Store()) return false;
  const CompactionFiles files(file.GroupId());
  std::vector<ArticleRec> records(static_cast<std::size_t>(n) + 1);
  if (!file.ReadAllRecords(records.data())) ReadFailed(files.index, errno);
  const std::string before = CompactionFingerprint(records);
  // The store's own pending writes go first: failing there leaves it open
  // and whole, where a failure further on could not.
  file.FlushStore();
  // Whatever an earlier run left is settled before this one starts.
  SettleWithStoreOpen(file, files);

  std::unique_ptr<BlkFile> copy;
  std::string after;
  try {
    Check(durable::CreateSynced(files.marker), files.marker);
    Check(durable::Remove(files.copy), files.copy);
    if (!CopyRecords(*file.Store(), files.copy, records, progress)) {
      DropCopy(files);
      return false;
    }
    after = CompactionFingerprint(records);
    // From here on the index on the disk says which file is the store.
    Check(durable::WriteFileReplacing(files.marker, before + after), files.marker);
    // Opened now, so that no open can fail once the index names the copy.
    copy = std::make_unique<BlkFile>(files.copy);
    copy->RequireOpenFile();
  } catch (...) {
    copy.reset();
    DropCopy(files);
    throw;
  }
  std::exception_ptr failure;
  try {
    file.RewriteIndexFull(records.data(), n + 1);
  } catch (...) {
    failure = std::current_exception();
    switch (CommittedAfterFailure(file, files, before, after, records.size())) {
      case Committed::kNo:
        copy.reset();
        DropCopy(files);
        throw;
      case Committed::kUnknown:
        // The copy and its marker stay for the next open to decide.
        throw;
      case Committed::kYes:
        break;
    }
  }
  try {
    SwitchToCopy(*file.Store(), files, std::move(copy));
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
  return true;
}

void GetArticleStoreStatsOfFile(std::uint32_t groupId, std::int32_t& fileSize,
                                std::int32_t& usedBytes, std::int32_t& neededBytes) {
  fileSize = usedBytes = neededBytes = 0;
  const std::string dat = ArticleFile::MakeFileName(groupId, "DAT");
  if (!durable::Exists(dat)) return;
  BlkFile store(dat);
  store.GetStats(fileSize, usedBytes, neededBytes);
  store.Close();
}
