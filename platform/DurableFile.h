#pragma once
// The one place where the program's files meet the disk.  Every write that
// must survive a crash, every sync, rename, copy and existence test of the
// stored files goes through these functions, so that the rules they keep are
// written once:
//   - a write is complete or reported: short writes are continued, EINTR is
//     retried, a write that makes no progress is "disk full";
//   - a directory that refuses fsync with EINVAL (file systems without
//     directory sync) counts as synced; every other error is an error;
//   - a replacement is temporary, sync, rename, directory sync, and on any
//     failure the temporary goes and the target is left as it was.
// Each result is an IoResult that the caller must look at.  Tests reach every
// call through the fault seam of IoFaults.h.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace durable {

// The errno of a failed step, or 0.
class [[nodiscard]] IoResult {
 public:
  constexpr IoResult() = default;
  constexpr explicit IoResult(int error) : error_(error) {}
  constexpr bool ok() const { return error_ == 0; }
  constexpr int error() const { return error_; }
  // The first failure of two steps, for sequences that go on cleaning up.
  IoResult Or(IoResult later) const { return ok() ? later : *this; }

 private:
  int error_ = 0;
};

inline constexpr IoResult kOk{};

// Opens through the seam; on failure -1 with errno set.  O_CLOEXEC is added.
int Open(const std::string& path, int flags, mode_t mode = 0600);
IoResult Close(int fd);

IoResult WriteAll(int fd, const void* bytes, std::size_t n);
IoResult WriteAll(int fd, std::string_view bytes);
IoResult PWriteAll(int fd, const void* bytes, std::size_t n, off_t offset);
// Reads exactly n bytes at the offset; a file that ends first is EIO.
IoResult PReadAll(int fd, void* bytes, std::size_t n, off_t offset);
IoResult Truncate(int fd, off_t length);

IoResult SyncFd(int fd);
// Asks the system to start putting the file's written bytes on the disk
// without waiting for them, so that the sync that ends a long run of writes
// finds most of the work done.  Only a hint: it makes nothing durable, and a
// refusal is no failure (the sync reports what matters).
void StartWriteback(int fd);
IoResult SyncFile(const std::string& path);
IoResult SyncDirectory(const std::string& dir);
// The directory that holds `path` ("." for a bare name).
IoResult SyncDirectoryOf(const std::string& path);
std::string DirectoryOf(const std::string& path);

// Whether anything (a file, a directory, a link) has that name.
bool Exists(const std::string& path);
// The file's length, or -1 when it cannot be looked at.
off_t FileLength(const std::string& path);
// The length of an open file, or -1 (errno set) when it cannot be had.
off_t DescriptorLength(int fd);

IoResult Rename(const std::string& from, const std::string& to);
// Removes the name; a name that is already gone is no failure.
IoResult Remove(const std::string& path);
IoResult Link(const std::string& from, const std::string& to);

// The temporary becomes the target in one rename, made durable with its
// directory.  On failure the temporary is removed and the target untouched.
IoResult Replace(const std::string& temp, const std::string& target);

// `to` holds a complete, synced copy of `from` (created 0600, replaced in
// place).  With missingIsEmpty a missing `from` gives an empty copy.
IoResult CopySynced(const std::string& from, const std::string& to, bool missingIsEmpty = false);
// `to` becomes a synced copy of `from` in one rename through `to`.new, so a
// crash leaves the old `to` or the whole copy.
IoResult CopyReplacing(const std::string& from, const std::string& to, bool missingIsEmpty = false);
// `to` names the same bytes as `from`: a hard link where the file system has
// them, else a synced copy.  `to` must not exist.
IoResult LinkOrCopy(const std::string& from, const std::string& to);

// Writes the bytes under `path` through a temporary: `temp` when given, else a
// unique name beside the target.  Complete on the disk or not there at all.
IoResult WriteFileReplacing(const std::string& path, std::string_view bytes,
                            const std::string& temp = std::string(), mode_t mode = 0600);
// Creates (or empties) `path` with these bytes, synced with its directory:
// markers and journals whose presence is the message.
IoResult CreateSynced(const std::string& path, std::string_view bytes = std::string_view());

}  // namespace durable
