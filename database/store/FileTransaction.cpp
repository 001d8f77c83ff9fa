#include "database/store/FileTransaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/DosError.h"

namespace {

constexpr std::uint32_t kSyncFailedLine = 440;
constexpr std::uint32_t kBackupFailedLine = 441;
constexpr std::uint32_t kRenameFailedLine = 442;

[[noreturn]] void Fail(std::uint32_t line, const std::string& path, int err) {
  throw XError(MakeErrorCode(kErrCatApp, kModRecordFiles, line), -1,
               FormatString("Unable to write database file %s (%s).", path.c_str(),
                            DosErrorText(DosErrorFromErrno(err)).c_str()));
}

// 0 on success, else the errno.
int SyncPath(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) == 0 ? 0 : errno;
  // Directories may refuse fsync on some file systems; that is no failure.
  if (err == EINVAL && (flags & O_DIRECTORY)) err = 0;
  ::close(fd);
  return err;
}

std::string DirectoryOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Copies the file byte for byte; 0 on success, else the errno.
int CopyFile(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (out < 0) {
    int err = errno;
    ::close(in);
    return err;
  }
  int err = 0;
  char buf[65536];
  for (;;) {
    ssize_t got = ::read(in, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) err = errno;
    if (got <= 0) break;
    for (ssize_t done = 0; done < got && err == 0;) {
      ssize_t put = ::write(out, buf + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) err = put < 0 ? errno : ENOSPC;
      else done += put;
    }
    if (err) break;
  }
  if (err == 0 && ::fsync(out) != 0) err = errno;
  if (::close(out) != 0 && err == 0) err = errno;
  ::close(in);
  return err;
}

// Puts a copy of the target under the backup name; an older backup is
// replaced in one rename, and only by a complete copy.
void MakeBackup(const std::string& target, const std::string& backup) {
  struct stat st;
  if (::lstat(target.c_str(), &st) != 0) return;  // no target, nothing to keep
  const std::string staging = backup + ".new";
  ::unlink(staging.c_str());
  if (::link(target.c_str(), staging.c_str()) != 0) {
    int err = CopyFile(target, staging);
    if (err) {
      ::unlink(staging.c_str());
      Fail(kBackupFailedLine, backup, err);
    }
  }
  if (::rename(staging.c_str(), backup.c_str()) != 0) {
    int err = errno;
    ::unlink(staging.c_str());
    Fail(kBackupFailedLine, backup, err);
  }
}

}  // namespace

FileTransBase::FileTransBase(const char* tempName) : tempPath_(HomeFilePath(tempName)) {}

FileTransBase::~FileTransBase() {
  if (!committed_) ::unlink(tempPath_.c_str());
}

const std::string& FileTransBase::Commit(const std::string& target, const char* backupName) {
  if (int err = SyncPath(tempPath_, O_RDONLY)) Fail(kSyncFailedLine, tempPath_, err);
  if (backupName) MakeBackup(target, HomeFilePath(backupName));
  if (::rename(tempPath_.c_str(), target.c_str()) != 0) Fail(kRenameFailedLine, target, errno);
  committed_ = 1;
  SyncPath(DirectoryOf(target), O_RDONLY | O_DIRECTORY);
  return target;
}
