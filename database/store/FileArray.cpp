/*
 * Turns record numbers into byte offsets and moves raw bytes through one file descriptor. Reads go
 * through ReadAt, writes through WriteAt and length changes through CutAt; these pass their result
 * to Check, which keeps the error number for the message texts. Reads hand failure back as false,
 * while writes end in WriteFailed, which throws. The cached position is the record after the last
 * transfer, or kUnknownPosition after a failure or a byte-wise access.
 */
#include "database/store/FileArray.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/DosError.h"
#include "platform/DurableFile.h"

namespace {

// The code of the write failure is fixed: it is what the error reports show.
constexpr std::uint32_t kWriteFailedCode = 0x100401B4;
constexpr std::uint32_t kReadFailedCode = MakeErrorCode(kErrCatApp, kModRecordFiles, 437);

constexpr std::size_t kMoveBytes = 0x7E00;

// A file that takes this much in one go (the summary lines of a fetch, a new
// index) has the disk start on it, so that its sync does not wait for all of
// it at once.
constexpr std::size_t kWritebackBytes = std::size_t{1} << 20;

}  // namespace

// A record size of 0 becomes 1, so the divisions by it hold. The move chunk is the number of whole
// records in 0x7E00 bytes, at least one: 512-byte records give 32256 / 512 = 63.
FileArrayBase::FileArrayBase(std::uint16_t recordSize, const std::string& name)
    : recordSize_(recordSize ? recordSize : 1),
      moveChunk_(static_cast<std::uint16_t>(std::max<std::size_t>(kMoveBytes / recordSize_, 1))) {
  Open(name);
}

FileArrayBase::~FileArrayBase() { Close(); }

bool FileArrayBase::Open(const std::string& name) {
  Close();
  name_ = name;
  cachedPosition_ = 0;
  bytePosition_ = 0;
  fd_ = durable::Open(name_, O_RDWR | O_CREAT, 0600);
  // A failed open does not throw here: the object stays usable, its transfers fail with EBADF, and
  // ErrorText reports this number instead.
  openError_ = fd_ < 0 ? errno : 0;
  return fd_ >= 0;
}

void FileArrayBase::Close() {
  // A failed close loses nothing: every write that mattered was synced.
  if (fd_ >= 0) (void)durable::Close(fd_);
  // Marks the file closed, so a second Close, such as the destructor's, does nothing.
  fd_ = -1;
}

std::int32_t FileArrayBase::GetCount() const {
  const off_t length = fd_ < 0 ? -1 : durable::DescriptorLength(fd_);
  if (length < 0) return 0;
  // The division drops a partial last record: 1300 bytes of 512-byte records count as 2.
  std::int64_t n = length / recordSize_;
  return static_cast<std::int32_t>(std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
}

void FileArrayBase::SetCount(std::int32_t n) {
  cachedPosition_ = kUnknownPosition;
  if (n < 0 || !CutAt(Offset(n))) WriteFailed();
}

bool FileArrayBase::ReadAt(std::int64_t offset, void* buf, std::size_t bytes) {
  return Check(fd_ < 0 ? durable::IoResult(EBADF)
               : offset < 0 ? durable::IoResult(EINVAL)
                            : durable::PReadAll(fd_, buf, bytes, static_cast<off_t>(offset)));
}

bool FileArrayBase::WriteAt(std::int64_t offset, const void* buf, std::size_t bytes) {
  if (!Check(fd_ < 0 ? durable::IoResult(EBADF)
             : offset < 0 ? durable::IoResult(EINVAL)
                          : durable::PWriteAll(fd_, buf, bytes, static_cast<off_t>(offset)))) {
    return false;
  }
  // Adds up over successive writes until 1 MiB is reached; StartWriteback and a successful Sync
  // set it back to 0.
  unstartedBytes_ += bytes;
  if (unstartedBytes_ >= kWritebackBytes) StartWriteback();
  return true;
}

bool FileArrayBase::Check(durable::IoResult result) {
  if (!result.ok()) lastError_ = result.error();
  return result.ok();
}

void FileArrayBase::StartWriteback() {
  if (fd_ < 0) return;
  durable::StartWriteback(fd_);
  unstartedBytes_ = 0;
}

bool FileArrayBase::CutAt(std::int64_t length) {
  return Check(fd_ < 0 ? durable::IoResult(EBADF) : durable::Truncate(fd_, static_cast<off_t>(length)));
}

bool FileArrayBase::Read(std::int32_t i, void* rec) { return ReadN(i, rec, 1); }

bool FileArrayBase::ReadN(std::int32_t i, void* buf, std::uint16_t n) {
  // The sum is made in 64 bits; one too large for 32 bits turns negative when narrowed, and
  // ReadRange refuses it.
  return ReadRange(i, static_cast<std::int32_t>(std::int64_t{i} + n), buf);
}

bool FileArrayBase::ReadRange(std::int32_t first, std::int32_t last, void* buf) {
  if (first < 0 || last < first ||
      !ReadAt(Offset(first), buf, static_cast<std::size_t>(Offset(last) - Offset(first)))) {
    cachedPosition_ = kUnknownPosition;
    return false;
  }
  cachedPosition_ = last;
  return true;
}

bool FileArrayBase::ReadAll(std::int32_t first, void* buf) {
  // The buffer must hold every record from first to the end; a first beyond the count fails.
  return ReadRange(first, GetCount(), buf);
}

void FileArrayBase::Write(std::int32_t i, const void* rec) { WriteN(i, rec, 1); }

void FileArrayBase::WriteN(std::int32_t i, const void* buf, std::uint16_t n) {
  if (i < 0 || !WriteAt(Offset(i), buf, std::size_t{n} * recordSize_)) WriteFailed();
  cachedPosition_ = static_cast<std::int32_t>(std::int64_t{i} + n);
}

void FileArrayBase::WriteTail(std::int32_t i, const void* buf, std::int32_t n) {
  if (i < 0 || n < 0) WriteFailed();
  const std::int64_t end = Offset(i) + std::int64_t{n} * recordSize_;
  // The write comes before the cut, so a failed write does not shorten the file.
  if (!WriteAt(Offset(i), buf, static_cast<std::size_t>(end - Offset(i))) || !CutAt(end)) {
    WriteFailed();
  }
  cachedPosition_ = static_cast<std::int32_t>(std::int64_t{i} + n);
}

void FileArrayBase::Insert(std::int32_t i, const void* rec) {
  if (i < 0) WriteFailed();
  std::vector<std::uint8_t> buffer(std::size_t{moveChunk_} * recordSize_);
  std::int32_t n = GetCount();
  // Working from the end keeps a record from being overwritten before it has moved. With 5
  // records, i = 2 and chunks of 2, records 3 and 4 go to 4 and 5, then record 2 goes to 3, and
  // slot 2 is free for rec.
  while (i < n) {
    auto d = static_cast<std::uint16_t>(std::min<std::int32_t>(n - i, moveChunk_));
    n -= d;
    // A chunk that could not be read is not written anywhere.
    if (!ReadN(n, buffer.data(), d)) WriteFailed();
    WriteN(n + 1, buffer.data(), d);
  }
  Write(i, rec);
}

std::int16_t FileArrayBase::SeekTail(std::int32_t i) {
  cachedPosition_ = kUnknownPosition;
  const off_t length = fd_ < 0 || i < 0 ? -1 : durable::DescriptorLength(fd_);
  if (length < 0) {
    lastError_ = fd_ < 0 ? EBADF : i < 0 ? EINVAL : errno;
    return 0;
  }
  bytePosition_ = Offset(i);
  std::int64_t rest = std::max<std::int64_t>(length - bytePosition_, 0);
  // The cap keeps the result within 16 bits; a longer tail is still readable through repeated
  // ReadBytes calls.
  return static_cast<std::int16_t>(std::min<std::int64_t>(rest, 32767));
}

bool FileArrayBase::ReadBytes(void* buf, std::uint16_t n) {
  cachedPosition_ = kUnknownPosition;
  if (!ReadAt(bytePosition_, buf, n)) return false;
  // Moves on only after a full read, so successive calls continue through the tail and a failed
  // one can be repeated from the same place.
  bytePosition_ += n;
  return true;
}

void FileArrayBase::WriteBytesTail(std::int32_t i, const void* buf, std::uint16_t bytes) {
  cachedPosition_ = kUnknownPosition;
  // Cutting after the new bytes removes what is left of a longer earlier tail.
  if (i < 0 || !WriteAt(Offset(i), buf, bytes) || !CutAt(Offset(i) + bytes)) WriteFailed();
  bytePosition_ = Offset(i) + bytes;
}

bool FileArrayBase::Sync() {
  if (!Check(fd_ < 0 ? durable::IoResult(EBADF) : durable::SyncFd(fd_))) return false;
  unstartedBytes_ = 0;
  return true;
}

std::string FileArrayBase::ErrorText() const {
  return DosErrorText(DosErrorFromErrno(fd_ < 0 ? openError_ : lastError_));
}

// Never returns, and callers rely on that: the statements after their checks run only on success.
void FileArrayBase::WriteFailed() {
  cachedPosition_ = kUnknownPosition;
  throw XError(kWriteFailedCode, -1,
               FormatString("Unable to write database file %s (%s).", name_.c_str(),
                            ErrorText().c_str()));
}

void FileArrayBase::ReadFailed() {
  cachedPosition_ = kUnknownPosition;
  throw XError(kReadFailedCode, -1,
               FormatString("Unable to read database file %s (%s).", name_.c_str(),
                            ErrorText().c_str()));
}
