#include "database/store/FileTransaction.h"

#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/DosError.h"
#include "platform/DurableFile.h"

namespace {

constexpr std::uint32_t kSyncFailedLine = 440;
constexpr std::uint32_t kBackupFailedLine = 441;
constexpr std::uint32_t kRenameFailedLine = 442;

[[noreturn]] void Fail(std::uint32_t line, const std::string& path, int err) {
  throw XError(MakeErrorCode(kErrCatApp, kModRecordFiles, line), -1,
               FormatString("Unable to write database file %s (%s).", path.c_str(),
                            DosErrorText(DosErrorFromErrno(err)).c_str()));
}

// Puts a copy of the target under the backup name; an older backup is
// replaced in one rename, and only by a complete copy.
void MakeBackup(const std::string& target, const std::string& backup) {
  if (!durable::Exists(target)) return;  // no target, nothing to keep
  const std::string staging = backup + ".new";
  (void)durable::Remove(staging);
  durable::IoResult r = durable::LinkOrCopy(target, staging);
  if (r.ok()) r = durable::Rename(staging, backup);
  if (!r.ok()) {
    (void)durable::Remove(staging);
    Fail(kBackupFailedLine, backup, r.error());
  }
}

}  // namespace

FileTransBase::FileTransBase(const char* tempName) : tempPath_(HomeFilePath(tempName)) {}

FileTransBase::~FileTransBase() {
  if (!committed_) (void)durable::Remove(tempPath_);
}

const std::string& FileTransBase::Commit(const std::string& target, const char* backupName) {
  if (const durable::IoResult r = durable::SyncFile(tempPath_); !r.ok()) {
    Fail(kSyncFailedLine, tempPath_, r.error());
  }
  if (backupName) MakeBackup(target, HomeFilePath(backupName));
  if (const durable::IoResult r = durable::Rename(tempPath_, target); !r.ok()) {
    Fail(kRenameFailedLine, target, r.error());
  }
  committed_ = 1;
  // The new target is in place either way; a directory that cannot be
  // synced only makes the rename less certain to survive a power cut.
  (void)durable::SyncDirectoryOf(target);
  return target;
}
