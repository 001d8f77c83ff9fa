#include "database/articles/CompressInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "database/articles/ArticleFile.h"
#include "database/store/BlkFile.h"
#include "database/store/ProgressMeter.h"
#include "database/store/StreamFile.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"

namespace {

std::string HomeName(std::uint32_t groupId, const char* extension) {
  return HomeFilePath(ArticleFile::MakeFileName(groupId, extension).c_str());
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The marker of a copy in progress: an empty TID, forced to the disk.
void CreateMarker(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void RecoverArticleFiles(std::uint32_t groupId) {
  const std::string tid = HomeName(groupId, "TID");
  const std::string tda = HomeName(groupId, "TDA");
  if (Exists(tda)) {
    if (Exists(tid)) {
      ::unlink(tda.c_str());
    } else {
      // The new index is in place: the copy it names becomes the store.
      ::rename(tda.c_str(), ArticleFile::MakeFileName(groupId, "DAT").c_str());
      return;
    }
  }
  // A TID alone is an index write that never reached its rename.
  if (Exists(tid)) ::unlink(tid.c_str());
}

namespace {

// Whether the index on the disk names exactly these records' head blocks.
bool IndexNamesHeads(std::uint32_t groupId, const std::vector<ArticleRec>& records) {
  FileArray<ArticleRec> idx(ArticleFile::MakeFileName(groupId, "IDX"));
  const auto n = static_cast<std::int32_t>(records.size());
  std::vector<ArticleRec> stored(records.size());
  if (!idx.IsOpen() || idx.GetCount() < n || !idx.ReadRange(1, n, stored.data() + 1)) return false;
  for (std::int32_t k = 1; k < n; ++k) {
    if (stored[static_cast<std::size_t>(k)].head != records[static_cast<std::size_t>(k)].head) return false;
  }
  return true;
}

// Forces the file to the disk; false when that fails.
bool SyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The copy becomes the store.
void SwapStore(ArticleFile& file, const std::string& tda, const std::string& dat) {
  file.Store()->Close();
  const int renamed = ::rename(tda.c_str(), dat.c_str());
  file.Store()->Reopen(dat);
  if (renamed != 0) {
    // The TDA stays for the recovery at the next open.
    throw XError(XERR_CODE(kErrCatApp, kModRecordFiles), -1,
                 FormatString("Unable to write database file %s (%s).", dat.c_str(),
                              LastDosErrorText().c_str()));
  }
}

}  // namespace

bool CompactArticles(ArticleFile& file, ProgressMeter* progress) {
  const std::int32_t n = file.GetCount();
  if (n == 0 || !file.Store()) return false;
  std::vector<ArticleRec> records(static_cast<std::size_t>(n) + 1);
  if (!file.ReadAllRecords(records.data())) return false;
  const std::uint32_t id = file.GroupId();
  const std::string marker = HomeName(id, "TID");
  const std::string tda = HomeName(id, "TDA");
  const std::string dat = ArticleFile::MakeFileName(id, "DAT");
  CreateMarker(marker);

  bool complete = true;
  try {
    ::unlink(tda.c_str());
    BlkFile target(tda);
    BlkFile& source = *file.Store();
    for (std::int32_t k = 1; k <= n; ++k) {
      if (progress && progress->Cancelled()) {
        complete = false;
        break;
      }
      ArticleRec& rec = records[static_cast<std::size_t>(k)];
      IStreamFile reader(source, static_cast<std::int32_t>(rec.head));
      std::int32_t estimate = 0;
      rec.head = static_cast<std::uint32_t>(StreamFile::Copy(reader, target, estimate));
      if (progress) progress->AddDone(estimate);
    }
    target.Flush();
    target.Close();
    if (complete && !SyncFile(tda)) {
      throw XError(XERR_CODE(kErrCatApp, kModRecordFiles), -1,
                   FormatString("Unable to write database file %s (%s).", tda.c_str(),
                                LastDosErrorText().c_str()));
    }
  } catch (...) {
    ::unlink(tda.c_str());
    ::unlink(marker.c_str());
    throw;
  }
  if (!complete) {
    ::unlink(tda.c_str());
    ::unlink(marker.c_str());
    return false;
  }

  // The index first: from its rename on, the copy is the store.
  try {
    file.RewriteIndexFull(records.data(), n + 1);
  } catch (...) {
    if (IndexNamesHeads(id, records)) {
      SwapStore(file, tda, dat);
    } else {
      ::unlink(tda.c_str());
      ::unlink(marker.c_str());
    }
    throw;
  }
  SwapStore(file, tda, dat);
  return true;
}

void GetArticleStoreStatsOfFile(std::uint32_t groupId, std::int32_t& fileSize,
                                std::int32_t& usedBytes, std::int32_t& neededBytes) {
  fileSize = usedBytes = neededBytes = 0;
  const std::string dat = ArticleFile::MakeFileName(groupId, "DAT");
  if (!Exists(dat)) return;
  BlkFile store(dat);
  store.GetStats(fileSize, usedBytes, neededBytes);
  store.Close();
}
