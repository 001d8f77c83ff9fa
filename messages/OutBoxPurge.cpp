// Purging deleted messages and compacting the outbox's files.
#include <unordered_set>

#include "database/docview/ChangeList.h"
#include "database/store/FileTransaction.h"
#include "database/store/ProgressMeter.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "messages/OutBox.h"
#include "platform/DosError.h"
#include "platform/DurableFile.h"

namespace {

// Throws with the path and the system's reason. Compaction calls it before the marker exists, so a
// failed sync stops the work while outbox.idx and outbox.dat are still the old pair.
void SyncOrFail(const std::string& path) {
  if (durable::IoResult r = durable::SyncFile(path); !r.ok()) {
    throw XError(XERR_CODE(kErrCatApp, kModRecordFiles), -1,
                 FormatString("Unable to write database file %s (%s).", path.c_str(),
                              DosErrorText(DosErrorFromErrno(r.error())).c_str()));
  }
}

}  // namespace

void OutBox::WriteIndexTemp(const std::string& path, const OutBoxRec* records,
                            std::int32_t count) {
  FileArray<OutBoxRec> temp(path);
  if (!temp.IsOpen()) temp.WriteFailed();
  temp.WriteTail(0, records, count);
}

// The index is closed around the replacement and opened again either way. If the commit fails, the
// document goes on with the file at the index path and the caller gets the error; a failure while
// writing the temporary leaves the open index alone.
void OutBox::CommitIndex(const OutBoxRec* records, std::int32_t count) {
  FileTransaction<FileArray<OutBoxRec>> trans(kOutBoxIndexTemp);
  WriteIndexTemp(trans.TempPath(), records, count);
  index_.Close();
  try {
    trans.Commit(OutBoxFiles::IndexPath(), nullptr);
  } catch (...) {
    index_.Open(OutBoxFiles::IndexPath());
    throw;
  }
  if (!index_.Open(OutBoxFiles::IndexPath())) index_.WriteFailed();
}

bool OutBox::Purge(const SetN& set) {
  KeepAlive alive(*this);
  std::vector<OutBoxRec> records;
  if (!ReadAllRecords(records)) index_.ReadFailed();
  const auto n = static_cast<std::int32_t>(records.size());
  ChangeList changes(static_cast<std::uint32_t>(n));
  std::vector<std::uint32_t> removed;
  std::int32_t kept = 0;
  // Kept records slide down within the same vector; kept never exceeds k, so no unread record is
  // overwritten. With four records and only 1 deleted, the changes map 0 to 0, 2 to 1 and 3 to 2.
  for (std::int32_t k = 0; k < n; ++k) {
    const OutBoxRec& rec = records[static_cast<std::size_t>(k)];
    if (!set.Contains(static_cast<std::uint32_t>(k)) || IsSending(k) || IsOpenInWindow(rec.head)) {
      records[static_cast<std::size_t>(kept)] = rec;
      changes.Set(k, kept++);
    } else {
      removed.push_back(rec.head);
    }
  }
  if (removed.empty()) return false;

  // The index goes first: until its commit the old one names every text,
  // and a text freed before it could be handed out again under a record
  // that a crash brings back.
  CommitIndex(records.data(), kept);
  std::unordered_set<std::uint32_t> live;
  for (std::int32_t k = 0; k < kept; ++k) live.insert(records[static_cast<std::size_t>(k)].head);
  // The insert succeeds only for a head not seen yet, so two removed records naming the same text
  // free it once.
  for (std::uint32_t head : removed) {
    // A damaged index may name one text twice; the kept one keeps it.
    if (live.insert(head).second) StreamFile::Delete(store_, static_cast<std::int32_t>(head));
  }
  store_.Flush();
  // Both sets hold indexes, which have just shifted: in a purge of record 1, a message being sent
  // as 2 becomes 1. They are mapped before the views are told, since a view that lists items again
  // asks IsSending by the new index.
  mailing_ = changes.MapSet(mailing_);
  posting_ = changes.MapSet(posting_);
  Notify(HINT_LIST_CHANGED, ToHintArg(changes));
  return true;
}

// Copies each text into a new store in index order and changes nothing but the heads, so positions
// and the sending sets stay valid. Cancelling returns before either live file has been replaced.
bool OutBox::Compact(ProgressMeter* progress) {
  KeepAlive alive(*this);
  std::vector<OutBoxRec> before;
  if (!ReadAllRecords(before)) index_.ReadFailed();
  if (before.empty()) return false;
  // A composition window holds its message's head block as its key.
  for (const OutBoxRec& rec : before) {
    if (IsOpenInWindow(rec.head)) return false;
  }
  // The untouched records in before are needed to restore the old heads if the store's commit
  // fails.
  std::vector<OutBoxRec> after = before;
  (void)durable::Remove(HomeFilePath(kOutBoxStoreTemp));  // a copy must start empty
  FileTransaction<BlkFile> storeTrans(kOutBoxStoreTemp);
  {
    BlkFile target(storeTrans.TempPath());
    for (OutBoxRec& rec : after) {
      if (progress && progress->Cancelled()) return false;
      IStreamFile reader(store_, static_cast<std::int32_t>(rec.head));
      std::int32_t estimate = 0;
      rec.head = static_cast<std::uint32_t>(StreamFile::Copy(reader, target, estimate));
      if (progress) progress->AddDone(estimate);
    }
    target.Flush();
    target.Close();
  }
  CommitCompacted(before, after, storeTrans);
  return true;
}

// Takes over once the new store is written and closed. Up to the marker, a failure leaves both
// live files as they were; after it, each failure path has to bring index and store back into
// agreement before the marker goes.
void OutBox::CommitCompacted(const std::vector<OutBoxRec>& before,
                             const std::vector<OutBoxRec>& after, FileTransBase& storeTrans) {
  const auto n = static_cast<std::int32_t>(after.size());
  FileTransaction<FileArray<OutBoxRec>> indexTrans(kOutBoxIndexTemp);
  WriteIndexTemp(indexTrans.TempPath(), after.data(), n);
  SyncOrFail(indexTrans.TempPath());
  SyncOrFail(storeTrans.TempPath());
  OutBoxFiles::MarkCompactionReady();

  index_.Close();
  try {
    indexTrans.Commit(OutBoxFiles::IndexPath(), nullptr);
  } catch (...) {
    // The old pair stays in use, so the marker must go: left behind, it could make the next
    // opening commit this compaction's temporaries over later changes.
    OutBoxFiles::ClearCompactionMark();
    index_.Open(OutBoxFiles::IndexPath());
    throw;
  }
  if (!index_.Open(OutBoxFiles::IndexPath())) index_.WriteFailed();
  // From here until the store is reopened, the index names heads of the compacted store, so no
  // text may be read through it.
  store_.Close();
  try {
    storeTrans.Commit(OutBoxFiles::StorePath(), nullptr);
  } catch (...) {
    // The old store is still in place: the old heads go back with it.
    store_.Reopen(OutBoxFiles::StorePath());
    CommitIndex(before.data(), n);
    OutBoxFiles::ClearCompactionMark();
    throw;
  }
  store_.Reopen(OutBoxFiles::StorePath());
  OutBoxFiles::ClearCompactionMark();
}
