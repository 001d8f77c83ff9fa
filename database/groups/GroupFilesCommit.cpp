#include "database/groups/GroupFilesCommit.h"

#include "database/groups/GroupFiles.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/DosError.h"
#include "platform/DurableFile.h"

namespace {

using durable::IoResult;

constexpr std::uint32_t kBackupFailedLine = 1601;
constexpr std::uint32_t kJournalFailedLine = 1602;
constexpr std::uint32_t kRestoreFailedLine = 1603;

constexpr char kJournalText[] = "GROUPS.DAT GROUPS.IDX\r\n";

[[noreturn]] void Fail(std::uint32_t line, const std::string& path, IoResult failure) {
  throw XError(MakeErrorCode(kErrCatApp, kModGroupMerge, line), -1,
               FormatString("Unable to write database file %s (%s).", path.c_str(),
                            DosErrorText(DosErrorFromErrno(failure.error())).c_str()));
}

IoResult SyncHomeDir() { return durable::SyncDirectory(ParamTable::HomeDir()); }

// Restores both files from their backups, each in one rename through a
// complete copy; on failure failedPath names the file that could not be.
IoResult RestoreBoth(std::string* failedPath) {
  const std::pair<const char*, const char*> files[] = {
      {kGroupNameBackupName, kGroupNameFileName},
      {kGroupIndexBackupName, kGroupIndexFileName},
  };
  for (const auto& [backup, target] : files) {
    const std::string from = HomeFilePath(backup);
    if (!durable::Exists(from)) continue;  // nothing to restore from: keep what is there
    if (IoResult r = durable::CopyReplacing(from, HomeFilePath(target)); !r.ok()) {
      *failedPath = HomeFilePath(target);
      return r;
    }
  }
  *failedPath = ParamTable::HomeDir();
  return SyncHomeDir();
}

// After a failed step: the old pair goes back now.  When even that fails the
// journal stays and the next opening restores them.
void PutOldPairBack() {
  std::string failed;
  if (RestoreBoth(&failed).ok() && durable::Remove(HomeFilePath(kGroupJournalName)).ok()) {
    // The journal is gone from the directory; should that not reach the disk
    // the next opening restores the same old pair once more.
    (void)SyncHomeDir();
  }
}

void MakeBackups() {
  // A missing database file is an empty one, and so is its backup.  Both
  // backups must show the old state before either file changes.
  const std::pair<const char*, const char*> files[] = {
      {kGroupNameFileName, kGroupNameBackupName},
      {kGroupIndexFileName, kGroupIndexBackupName},
  };
  for (const auto& [source, backup] : files) {
    const std::string to = HomeFilePath(backup);
    if (IoResult r = durable::CopyReplacing(HomeFilePath(source), to, true); !r.ok()) {
      Fail(kBackupFailedLine, to, r);
    }
  }
  if (IoResult r = SyncHomeDir(); !r.ok()) {
    Fail(kBackupFailedLine, HomeFilePath(kGroupIndexBackupName), r);
  }
}

void MakeJournal() {
  const std::string path = HomeFilePath(kGroupJournalName);
  if (IoResult r = durable::CreateSynced(path, kJournalText); !r.ok()) {
    (void)durable::Remove(path);  // a journal that may not be whole must not stay
    Fail(kJournalFailedLine, path, r);
  }
}

}  // namespace

void GroupFilesCommit::Commit(FileTransBase& names, FileTransBase& index, Order order) {
  const std::string namePath = HomeFilePath(kGroupNameFileName);
  const std::string indexPath = HomeFilePath(kGroupIndexFileName);
  MakeBackups();
  MakeJournal();
  try {
    if (order == Order::NamesFirst) {
      names.Commit(namePath, nullptr);
      index.Commit(indexPath, nullptr);
    } else {
      index.Commit(indexPath, nullptr);
      names.Commit(namePath, nullptr);
    }
  } catch (...) {
    PutOldPairBack();
    throw;
  }
  // A journal left behind would make the next opening undo this change, so
  // a change whose journal cannot be removed is taken back and reported.
  const std::string journal = HomeFilePath(kGroupJournalName);
  if (IoResult r = durable::Remove(journal); !r.ok()) {
    PutOldPairBack();
    Fail(kJournalFailedLine, journal, r);
  }
  // The new pair is whole and in place; should the removal of the journal
  // not reach the disk, a crash brings back the old pair, which is whole too.
  (void)SyncHomeDir();
}

bool GroupFilesCommit::RecoverInterrupted() {
  const std::string journal = HomeFilePath(kGroupJournalName);
  if (!durable::Exists(journal)) return false;
  std::string failed;
  if (IoResult r = RestoreBoth(&failed); !r.ok()) Fail(kRestoreFailedLine, failed, r);
  // A journal that stays would restore the backups again at the next
  // opening, over every change made in between.
  if (IoResult r = durable::Remove(journal); !r.ok()) Fail(kRestoreFailedLine, journal, r);
  // Should the removal not reach the disk before a crash, the next opening
  // restores the backups once more.
  (void)SyncHomeDir();
  return true;
}
