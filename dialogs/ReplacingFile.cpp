/*
 * Builds new file contents under a temporary name and renames them into place. Open must come
 * first, then any number of Write calls, then Commit; without an open temporary, Write and Commit
 * return EBADF. fd_ and temp_ record what still has to be cleaned up, and Abandon clears both, so
 * it can be called at any time and more than once.
 */
#include "dialogs/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// What a new file gets; a replaced one keeps its own permissions.
constexpr mode_t kNewFileMode = 0644;

}  // namespace

ReplacingFile::~ReplacingFile() { Abandon(); }

durable::IoResult ReplacingFile::Open(const std::string& target, bool append) {
  Abandon();
  target_ = target;
  mode_t mode = kNewFileMode;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
  // O_EXCL refuses a name already in use, so another file is not overwritten; EEXIST tries the
  // next number, while other errors end the loop.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = target + ".part" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd_ = durable::Open(temp_, O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    durable::IoResult failed(errno);
    // This object created no file under that name, so the name is forgotten; otherwise Abandon
    // would remove somebody else's file.
    temp_.clear();
    errno = failed.error();
    return failed;
  }
  // The umask must not narrow a replaced file's permissions.
  ::fchmod(fd_, mode);
  if (append) {
    durable::IoResult copied = CopyOld();
    if (!copied.ok()) {
      Abandon();
      errno = copied.error();
      return copied;
    }
  }
  return durable::kOk;
}

durable::IoResult ReplacingFile::CopyOld() {
  if (!durable::Exists(target_)) return durable::kOk;
  int in = durable::Open(target_, O_RDONLY);
  if (in < 0) return durable::IoResult(errno);
  off_t length = durable::DescriptorLength(in);
  durable::IoResult result = length < 0 ? durable::IoResult(errno) : durable::kOk;
  std::vector<char> buffer(1 << 16);
  // Copies up to the length measured above, in pieces of at most 65536 bytes: 150000 bytes go as
  // 65536, 65536 and 18928.
  for (off_t at = 0; result.ok() && at < length;) {
    std::size_t n = static_cast<std::size_t>(std::min<off_t>(length - at, static_cast<off_t>(buffer.size())));
    result = durable::PReadAll(in, buffer.data(), n, at);
    if (result.ok()) result = durable::WriteAll(fd_, buffer.data(), n);
    at += static_cast<off_t>(n);
  }
  return result.Or(durable::Close(in));
}

durable::IoResult ReplacingFile::Write(std::string_view bytes) {
  if (fd_ < 0) return durable::IoResult(EBADF);
  return durable::WriteAll(fd_, bytes);
}

durable::IoResult ReplacingFile::Commit() {
  if (fd_ < 0) return durable::IoResult(EBADF);
  durable::IoResult result = durable::SyncFd(fd_);
  durable::IoResult closed = durable::Close(fd_);
  // Given up even when closing failed, so that Abandon does not close the same number again.
  fd_ = -1;
  result = result.Or(closed);
  if (result.ok()) result = durable::Replace(temp_, target_);
  if (!result.ok()) {
    Abandon();
    errno = result.error();
    return result;
  }
  temp_.clear();
  return durable::kOk;
}

void ReplacingFile::Abandon() {
  // Closing and removing can change errno, which callers still read for the original failure.
  int saved = errno;
  if (fd_ >= 0) (void)durable::Close(fd_);
  fd_ = -1;
  if (!temp_.empty()) (void)durable::Remove(temp_);
  temp_.clear();
  errno = saved;
}
