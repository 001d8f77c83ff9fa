/*
 * Wraps the POSIX file calls so that a step either completes or hands back its errno. Transfer and
 * PathFault ask the fault hook before the system is called, so an injected failure takes the same
 * way out as a real one. Larger operations are built from the small ones: FinishFile writes, syncs
 * and closes a file, then Replace renames it and syncs its directory. That order matters, because
 * a rename that reached the disk before the data could leave the target name on incomplete bytes
 * after a crash.
 */
#include "platform/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/IoFaults.h"

namespace durable {
namespace {

const std::string kNoPath;

// One write or read through the seam: the count moved, or -1 with errno.
ssize_t Transfer(IoOp op, int fd, void* bytes, std::size_t n, off_t offset, bool positional) {
  // Injected failures set errno just as the system call would, so the loops above this need no
  // special case for them. A short fault only lowers n and the real call still runs.
  const IoFault fault = ConsultIoFault(op, kNoPath, n, fd);
  switch (fault.kind) {
    case IoFault::kFail: errno = fault.error; return -1;
    case IoFault::kInterrupt: errno = EINTR; return -1;
    case IoFault::kShort: n = fault.bytes; break;
    case IoFault::kPass: break;
  }
  if (op == IoOp::kWrite) {
    return positional ? ::pwrite(fd, bytes, n, offset) : ::write(fd, bytes, n);
  }
  return positional ? ::pread(fd, bytes, n, offset) : ::read(fd, bytes, n);
}

IoResult WriteLoop(int fd, const void* bytes, std::size_t n, off_t offset, bool positional) {
  auto* p = static_cast<char*>(const_cast<void*>(bytes));
  // Each round goes on where the last one stopped: of 10 bytes at offset 100, a write that takes 4
  // leaves 6 for offset 104. With n of 0 nothing is called and the result is success. The offset
  // is counted along but not used for plain writes, which follow the descriptor's own position.
  while (n > 0) {
    const ssize_t put = Transfer(IoOp::kWrite, fd, p, n, offset, positional);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return IoResult(errno);
    // A write that moves nothing will not move anything on a retry either.
    if (put == 0) return IoResult(ENOSPC);
    p += put;
    n -= static_cast<std::size_t>(put);
    offset += put;
  }
  return kOk;
}

// Fails a step of a named path through the seam; 0 when it may go on.
int PathFault(IoOp op, const std::string& path) {
  const IoFault fault = ConsultIoFault(op, path);
  // Only kFail has a meaning for a path step; a short or interrupt fault lets it go on.
  return fault.kind == IoFault::kFail ? fault.error : 0;
}

// An IoResult of 0 means success, so a failed call that left errno at 0 is reported as EIO.
IoResult Errno() { return IoResult(errno ? errno : EIO); }

// The temporary shares the target's directory because rename cannot cross file systems. "/a/b.txt"
// gives "/a/.b.txt.XXXXXX" and a bare "b.txt" gives ".b.txt.XXXXXX"; mkostemp replaces the six
// X's.
std::string UniqueTempBeside(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  const std::size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." + base +
         ".XXXXXX";
}

// Opens a fresh temporary from a mkstemp template; the name is filled in.
int OpenUnique(std::string& name) {
  if (int err = PathFault(IoOp::kOpen, name)) {
    errno = err;
    return -1;
  }
  // mkostemp writes the chosen name into its argument, so it needs a writable, NUL-terminated
  // copy. On failure the caller's name stays the template.
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd >= 0) name.assign(buf.data());
  return fd;
}

IoResult CopyBytes(int in, int out) {
  char buf[65536];
  for (;;) {
    const ssize_t got = Transfer(IoOp::kRead, in, buf, sizeof buf, 0, false);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Errno();
    if (got == 0) return kOk;
    if (IoResult r = WriteAll(out, buf, static_cast<std::size_t>(got)); !r.ok()) return r;
  }
}

// Writes, syncs and closes the descriptor; the first failure wins.
IoResult FinishFile(int fd, std::string_view bytes) {
  IoResult r = WriteAll(fd, bytes);
  if (r.ok()) r = SyncFd(fd);
  // Close is evaluated whatever came before, so the descriptor is released on every path, and its
  // error counts only when the write and the sync succeeded.
  return r.Or(Close(fd));
}

}  // namespace

int Open(const std::string& path, int flags, mode_t mode) {
  if (int err = PathFault(IoOp::kOpen, path)) {
    errno = err;
    return -1;
  }
  int fd;
  // The hook was asked once, before the loop; a retry after EINTR does not count as another open.
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

IoResult Close(int fd) {
  if (fd < 0) return IoResult(EBADF);
  const IoFault fault = ConsultIoFault(IoOp::kClose, kNoPath, 0, fd);
  // The descriptor goes in every case: a failed close must not leak it.
  const int rc = ::close(fd);
  if (fault.kind == IoFault::kFail) return IoResult(fault.error);
  // EINTR is taken as closed and not retried: on Linux the descriptor is already released by then,
  // and a second close could hit one that another thread has just been given.
  return rc == 0 || errno == EINTR ? kOk : Errno();
}

IoResult WriteAll(int fd, const void* bytes, std::size_t n) {
  return WriteLoop(fd, bytes, n, 0, false);
}

IoResult WriteAll(int fd, std::string_view bytes) {
  return WriteLoop(fd, bytes.data(), bytes.size(), 0, false);
}

IoResult PWriteAll(int fd, const void* bytes, std::size_t n, off_t offset) {
  return WriteLoop(fd, bytes, n, offset, true);
}

IoResult PReadAll(int fd, void* bytes, std::size_t n, off_t offset) {
  auto* p = static_cast<char*>(bytes);
  while (n > 0) {
    const ssize_t got = Transfer(IoOp::kRead, fd, p, n, offset, true);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Errno();
    // The end of the file came before n bytes were read. Bytes already read stay in the buffer,
    // but the caller gets an error.
    if (got == 0) return IoResult(EIO);
    p += got;
    n -= static_cast<std::size_t>(got);
    offset += got;
  }
  return kOk;
}

IoResult Truncate(int fd, off_t length) {
  if (const IoFault f = ConsultIoFault(IoOp::kTruncate, kNoPath, 0, fd); f.kind == IoFault::kFail) {
    return IoResult(f.error);
  }
  int rc;
  do {
    rc = ::ftruncate(fd, length);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? kOk : Errno();
}

IoResult SyncFd(int fd) {
  if (const IoFault f = ConsultIoFault(IoOp::kSync, kNoPath, 0, fd); f.kind == IoFault::kFail) {
    return IoResult(f.error);
  }
  // One attempt only, with the error passed on. On Linux a second fsync after a failed one can
  // succeed although the data was lost.
  return ::fsync(fd) == 0 ? kOk : Errno();
}

void StartWriteback(int fd) {
#ifdef __linux__
  // From the start to the end of the file: pages already on their way or
  // clean are passed over.
  (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

IoResult SyncFile(const std::string& path) {
  const int fd = Open(path, O_RDONLY);
  if (fd < 0) return Errno();
  return SyncFd(fd).Or(Close(fd));
}

IoResult SyncDirectory(const std::string& dir) {
  const std::string name = dir.empty() ? "." : dir;
  if (int err = PathFault(IoOp::kSyncDir, name)) return IoResult(err);
  // Calls the system directly, so a fault plan sees this as one kSyncDir and not as a kOpen or
  // kClose too.
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Errno();
  IoResult r = ::fsync(fd) == 0 ? kOk : Errno();
  // Some file systems cannot sync a directory at all; their renames are as
  // durable as they get.
  if (r.error() == EINVAL) r = kOk;
  ::close(fd);
  return r;
}

// Looks at the text only: "a/b" gives "a", "/x" gives "/" and "x" gives ".".
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

IoResult SyncDirectoryOf(const std::string& path) { return SyncDirectory(DirectoryOf(path)); }

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as existing. FileLength uses
  // stat and measures the file a link points to.
  return ::lstat(path.c_str(), &st) == 0;
}

off_t FileLength(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

off_t DescriptorLength(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

IoResult Rename(const std::string& from, const std::string& to) {
  // The hook is given the target name, not the source; Link does the same.
  if (int err = PathFault(IoOp::kRename, to)) return IoResult(err);
  return ::rename(from.c_str(), to.c_str()) == 0 ? kOk : Errno();
}

IoResult Remove(const std::string& path) {
  if (int err = PathFault(IoOp::kRemove, path)) return IoResult(err);
  return ::unlink(path.c_str()) == 0 || errno == ENOENT ? kOk : Errno();
}

IoResult Link(const std::string& from, const std::string& to) {
  if (int err = PathFault(IoOp::kLink, to)) return IoResult(err);
  return ::link(from.c_str(), to.c_str()) == 0 ? kOk : Errno();
}

IoResult Replace(const std::string& temp, const std::string& target) {
  if (IoResult r = Rename(temp, target); !r.ok()) {
    (void)Remove(temp);
    return r;
  }
  return SyncDirectoryOf(target);
}

IoResult CopySynced(const std::string& from, const std::string& to, bool missingIsEmpty) {
  const int in = Open(from, O_RDONLY);
  // Only ENOENT can be excused. The copy then goes on with in at -1, which skips the reading and
  // leaves an empty, synced file.
  if (in < 0 && !(missingIsEmpty && errno == ENOENT)) return Errno();
  const int out = Open(to, O_WRONLY | O_CREAT | O_TRUNC);
  if (out < 0) {
    // The error is saved before the close below, which could overwrite errno.
    const IoResult r = Errno();
    if (in >= 0) ::close(in);
    return r;
  }
  IoResult r = in >= 0 ? CopyBytes(in, out) : kOk;
  if (r.ok()) r = SyncFd(out);
  r = r.Or(Close(out));
  if (in >= 0) ::close(in);
  return r;
}

IoResult CopyReplacing(const std::string& from, const std::string& to, bool missingIsEmpty) {
  // The name is fixed, so a staging file left by an interrupted run is truncated and reused by the
  // next one.
  const std::string staging = to + ".new";
  IoResult r = CopySynced(from, staging, missingIsEmpty);
  if (r.ok()) r = Rename(staging, to);
  if (!r.ok()) (void)Remove(staging);
  return r;
}

IoResult LinkOrCopy(const std::string& from, const std::string& to) {
  const IoResult linked = Link(from, to);
  // EEXIST must end here: falling through to CopySynced would truncate the file that already has
  // that name. Other link errors, such as EXDEV between file systems, lead to the copy.
  if (linked.ok() || linked.error() == EEXIST) return linked;
  IoResult r = CopySynced(from, to);
  if (!r.ok()) (void)Remove(to);
  return r;
}

IoResult WriteFileReplacing(const std::string& path, std::string_view bytes,
                            const std::string& temp, mode_t mode) {
  std::string name = temp.empty() ? UniqueTempBeside(path) : temp;
  const int fd = temp.empty() ? OpenUnique(name) : Open(name, O_WRONLY | O_CREAT | O_TRUNC, mode);
  if (fd < 0) return Errno();
  // open trims the mode by the umask and mkostemp creates the file as 0600, so the requested mode
  // is set explicitly, before any bytes are written.
  IoResult r = ::fchmod(fd, mode) == 0 ? kOk : Errno();
  // Each branch closes the descriptor exactly once, since FinishFile closes it itself.
  r = r.ok() ? FinishFile(fd, bytes) : r.Or(Close(fd));
  if (!r.ok()) {
    (void)Remove(name);
    return r;
  }
  return Replace(name, path);
}

IoResult CreateSynced(const std::string& path, std::string_view bytes) {
  const int fd = Open(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return Errno();
  IoResult r = FinishFile(fd, bytes);
  // The directory entry is synced only after the contents are, so the name is not made durable
  // ahead of its bytes.
  if (r.ok()) r = SyncDirectoryOf(path);
  return r;
}

}  // namespace durable
