#include "database/groups/GroupFilesCommit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "database/groups/GroupFiles.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/DosError.h"

namespace {

constexpr std::uint32_t kBackupFailedLine = 1601;
constexpr std::uint32_t kJournalFailedLine = 1602;
constexpr std::uint32_t kRestoreFailedLine = 1603;

GroupFilesCommit::StepHook g_stepHook = nullptr;

void Step(int step) {
  if (g_stepHook) g_stepHook(step);
}

[[noreturn]] void Fail(std::uint32_t line, const std::string& path, int err) {
  throw XError(MakeErrorCode(kErrCatApp, kModGroupMerge, line), -1,
               FormatString("Unable to write database file %s (%s).", path.c_str(),
                            DosErrorText(DosErrorFromErrno(err)).c_str()));
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// 0 on success, else the errno.
int SyncHomeDir() {
  int fd = ::open(ParamTable::HomeDir().empty() ? "." : ParamTable::HomeDir().c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return err;
}

int WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t put = ::write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : ENOSPC;
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  return 0;
}

// A complete, flushed copy of `from` under `to`; a missing `from` gives an
// empty file (a database file that did not exist is an empty one).
int CopyFlushed(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0 && errno != ENOENT) return errno;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (out < 0) {
    int err = errno;
    if (in >= 0) ::close(in);
    return err;
  }
  int err = 0;
  char buf[65536];
  while (in >= 0 && err == 0) {
    ssize_t got = ::read(in, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) err = errno;
    if (got <= 0) break;
    err = WriteAll(out, buf, static_cast<std::size_t>(got));
  }
  if (err == 0 && ::fsync(out) != 0) err = errno;
  if (::close(out) != 0 && err == 0) err = errno;
  if (in >= 0) ::close(in);
  return err;
}

// `to` becomes a copy of `from` in one rename, so that it is never half
// written.
int ReplaceWithCopy(const std::string& from, const std::string& to) {
  const std::string staging = to + ".new";
  int err = CopyFlushed(from, staging);
  if (err == 0 && ::rename(staging.c_str(), to.c_str()) != 0) err = errno;
  if (err) ::unlink(staging.c_str());
  return err;
}

// Restores both files from their backups; 0 or the errno of the failure.
int RestoreBoth(std::string* failedPath) {
  const std::pair<const char*, const char*> files[] = {
      {kGroupNameBackupName, kGroupNameFileName},
      {kGroupIndexBackupName, kGroupIndexFileName},
  };
  for (const auto& [backup, target] : files) {
    const std::string from = HomeFilePath(backup);
    if (!Exists(from)) continue;  // nothing to restore from: keep what is there
    if (int err = ReplaceWithCopy(from, HomeFilePath(target))) {
      *failedPath = HomeFilePath(target);
      return err;
    }
  }
  return SyncHomeDir();
}

void MakeJournal() {
  const std::string path = HomeFilePath(kGroupJournalName);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) Fail(kJournalFailedLine, path, errno);
  static const char kText[] = "GROUPS.DAT GROUPS.IDX\r\n";
  int err = WriteAll(fd, kText, sizeof kText - 1);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  ::close(fd);
  if (err == 0) err = SyncHomeDir();
  if (err) {
    ::unlink(path.c_str());
    Fail(kJournalFailedLine, path, err);
  }
}

}  // namespace

void GroupFilesCommit::SetStepHook(StepHook hook) { g_stepHook = hook; }

void GroupFilesCommit::Commit(FileTransBase& names, FileTransBase& index, Order order) {
  const std::string namePath = HomeFilePath(kGroupNameFileName);
  const std::string indexPath = HomeFilePath(kGroupIndexFileName);
  // Both backups must show the old state before either file changes.
  if (int err = ReplaceWithCopy(namePath, HomeFilePath(kGroupNameBackupName))) {
    Fail(kBackupFailedLine, HomeFilePath(kGroupNameBackupName), err);
  }
  if (int err = ReplaceWithCopy(indexPath, HomeFilePath(kGroupIndexBackupName))) {
    Fail(kBackupFailedLine, HomeFilePath(kGroupIndexBackupName), err);
  }
  if (int err = SyncHomeDir()) Fail(kBackupFailedLine, HomeFilePath(kGroupIndexBackupName), err);
  Step(1);
  MakeJournal();
  Step(2);
  try {
    if (order == Order::NamesFirst) {
      names.Commit(namePath, nullptr);
      Step(3);
      index.Commit(indexPath, nullptr);
    } else {
      index.Commit(indexPath, nullptr);
      Step(3);
      names.Commit(namePath, nullptr);
    }
    Step(4);
  } catch (...) {
    // Put the old pair back now; when even that fails the journal stays and
    // the next opening restores them.
    std::string failed;
    if (RestoreBoth(&failed) == 0) {
      ::unlink(HomeFilePath(kGroupJournalName).c_str());
      SyncHomeDir();
    }
    throw;
  }
  ::unlink(HomeFilePath(kGroupJournalName).c_str());
  SyncHomeDir();
  Step(5);
}

bool GroupFilesCommit::RecoverInterrupted() {
  const std::string journal = HomeFilePath(kGroupJournalName);
  if (!Exists(journal)) return false;
  std::string failed;
  if (int err = RestoreBoth(&failed)) Fail(kRestoreFailedLine, failed, err);
  ::unlink(journal.c_str());
  SyncHomeDir();
  return true;
}
