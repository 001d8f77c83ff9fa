/*
 * Backs a read/write stream with a freshly created temporary file, through one 1024-byte buffer
 * that is a put area or a get area, not both at once. overflow and underflow switch between the
 * two, and position_ changes its meaning with the switch, so the logical offset has to come from
 * Position(). Pending text is written out before the buffer is refilled or the position moved, or
 * it would be lost. FileTaskStream finds a free name, creates the file and gives its descriptor to
 * the buffer; on destruction it closes the buffer first and then removes the file.
 */
#include "online/FileTaskStream.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "foundation/ParamTable.h"
#include "platform/DurableFile.h"

namespace {

constexpr int kLastNumber = 32766;
// Another process may take a free name between the test and the creation.
constexpr int kCreateAttempts = 8;

std::string NumberedName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "TMP%d.$$$", n);
  return HomeFilePath(name);
}

}  // namespace

std::string TempFileName() {
  std::string path;
  for (int n = 1; n <= kLastNumber; ++n) {
    path = NumberedName(n);
    if (!durable::Exists(path)) break;
  }
  return path;
}

// --- TempFileBuf -----------------------------------------------------------

TempFileBuf::~TempFileBuf() { Close(); }

bool TempFileBuf::Close() {
  if (fd_ < 0) return true;
  // Pending text can only go out while the descriptor is open. The descriptor is closed and
  // forgotten even when that write fails, so a second Close has nothing to do and returns true.
  const bool written = FlushPut();
  durable::IoResult closed = durable::Close(fd_);
  fd_ = -1;
  return written && closed.ok();
}

off_t TempFileBuf::Position() const {
  // With position_ 100 and 20 characters pending the writer stands at 120; after a read that left
  // position_ at 1024 with 1000 characters unread, the reader stands at 24.
  if (pbase()) return position_ + (pptr() - pbase());
  return position_ - (egptr() - gptr());
}

bool TempFileBuf::FlushPut() {
  if (!pbase()) return true;
  const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
  // The put area is gone whatever the write's outcome, so a caller that goes on writing must set
  // up a new one, as overflow and sync do.
  setp(nullptr, nullptr);
  if (count == 0) return true;
  if (!durable::PWriteAll(fd_, buffer_.data(), count, position_).ok()) return false;
  position_ += static_cast<off_t>(count);
  length_ = std::max(length_, position_);
  return true;
}

TempFileBuf::int_type TempFileBuf::overflow(int_type c) {
  if (fd_ < 0) return traits_type::eof();
  if (!pbase()) {
    // Leaving the get area: the file position is where reading had got to.
    position_ = Position();
    setg(nullptr, nullptr, nullptr);
  } else if (!FlushPut()) {
    return traits_type::eof();
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  // A call with eof only prepares an empty put area; not_eof then returns a value that does not
  // read as failure.
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

TempFileBuf::int_type TempFileBuf::underflow() {
  if (fd_ < 0) return traits_type::eof();
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const off_t at = Position();
  if (!FlushPut()) return traits_type::eof();
  position_ = at;
  setg(nullptr, nullptr, nullptr);
  if (position_ >= length_) return traits_type::eof();
  // The last block is cut to what the file holds: length_ 1500 and position_ 1024 give 476 bytes.
  const std::size_t count =
      static_cast<std::size_t>(std::min<off_t>(length_ - position_, static_cast<off_t>(buffer_.size())));
  if (!durable::PReadAll(fd_, buffer_.data(), count, position_).ok()) return traits_type::eof();
  position_ += static_cast<off_t>(count);
  setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
  return traits_type::to_int_type(*gptr());
}

int TempFileBuf::sync() {
  if (!pbase()) return 0;
  const bool ok = FlushPut();
  // A fresh put area lets the next characters go straight into the buffer, still in writing mode.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return ok ? 0 : -1;
}

TempFileBuf::pos_type TempFileBuf::seekoff(off_type off, std::ios_base::seekdir dir,
                                           std::ios_base::openmode) {
  if (fd_ < 0) return pos_type(off_type(-1));
  // Taken before the flush and the setg below, which drop the areas it is worked out from.
  const off_t here = Position();
  if (!FlushPut()) return pos_type(off_type(-1));
  length_ = std::max(length_, here);
  off_t base = 0;
  if (dir == std::ios_base::cur) base = here;
  if (dir == std::ios_base::end) base = length_;
  const off_t target = base + static_cast<off_t>(off);
  if (target < 0) return pos_type(off_type(-1));
  position_ = target;
  setg(nullptr, nullptr, nullptr);
  return pos_type(static_cast<off_type>(target));
}

TempFileBuf::pos_type TempFileBuf::seekpos(pos_type pos, std::ios_base::openmode which) {
  return seekoff(off_type(pos), std::ios_base::beg, which);
}

// --- FileTaskStream --------------------------------------------------------

FileTaskStream::FileTaskStream() : std::iostream(nullptr) {
  // The base was built with a null buffer because buf_ did not exist yet; setting the buffer here
  // also clears the bad state that the null one caused.
  rdbuf(&buf_);
  for (int attempt = 0; attempt < kCreateAttempts && !created_; ++attempt) {
    path_ = TempFileName();
    // O_EXCL makes creation fail with EEXIST when the name was taken after the test, and only that
    // failure is worth another name.
    const int fd = durable::Open(path_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      buf_.Attach(fd);
      created_ = true;
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (!created_) setstate(std::ios_base::badbit);
}

FileTaskStream::~FileTaskStream() {
  // The descriptor is closed before the name is removed; the destructor of buf_ then finds nothing
  // left to close.
  buf_.Close();
  // Only a file this stream made is removed: a failed creation must not
  // take away a file of the same name that someone else owns.
  if (created_) (void)durable::Remove(path_);
}
