#include "messages/OutBoxFiles.h"

#include "database/store/BlkFile.h"
#include "database/store/FileArray.h"
#include "database/store/FileTransaction.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "messages/OutBoxRec.h"
#include "platform/DosError.h"
#include "platform/DurableFile.h"

namespace {

std::string Home(const char* name) { return HomeFilePath(name); }

}  // namespace

OutBoxFiles::OutBoxFiles() {
  if (durable::Exists(Home(kOutBoxCompactMarker))) {
    FinishCompaction();
    return;
  }
  (void)durable::Remove(Home(kOutBoxIndexTemp));
  (void)durable::Remove(Home(kOutBoxStoreTemp));
}

std::string OutBoxFiles::IndexPath() { return Home(kOutBoxIndexName); }
std::string OutBoxFiles::StorePath() { return Home(kOutBoxStoreName); }

void OutBoxFiles::FinishCompaction() {
  // The index is committed first, so a store temporary still there means the
  // store's commit is owed, and an index temporary with it the index's too.
  if (durable::Exists(Home(kOutBoxStoreTemp))) {
    if (durable::Exists(Home(kOutBoxIndexTemp))) {
      FileTransaction<FileArray<OutBoxRec>> index(kOutBoxIndexTemp);
      index.Commit(IndexPath(), nullptr);
    }
    FileTransaction<BlkFile> store(kOutBoxStoreTemp);
    store.Commit(StorePath(), nullptr);
  } else {
    (void)durable::Remove(Home(kOutBoxIndexTemp));
  }
  ClearCompactionMark();
}

void OutBoxFiles::MarkCompactionReady() {
  const std::string marker = Home(kOutBoxCompactMarker);
  if (durable::IoResult r = durable::CreateSynced(marker); !r.ok()) {
    throw XError(XERR_CODE(kErrCatApp, kModRecordFiles), -1,
                 FormatString("Unable to write database file %s (%s).", marker.c_str(),
                              DosErrorText(DosErrorFromErrno(r.error())).c_str()));
  }
}

void OutBoxFiles::ClearCompactionMark() {
  const std::string marker = Home(kOutBoxCompactMarker);
  // The removal must be on the disk before a later compaction writes new
  // temporaries, or a stale marker could vouch for half-written ones.
  if (durable::Remove(marker).ok()) (void)durable::SyncDirectoryOf(marker);
}

void OutBoxFiles::RemoveFiles() {
  (void)durable::Remove(IndexPath());
  (void)durable::Remove(StorePath());
}
