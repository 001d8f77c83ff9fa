/*
 * Opens one regular file, notes its length and reads ranges of it, holding the descriptor until
 * destruction. Each read carries its own offset, so parts can be fetched in any order or twice.
 */
#include "messages/AttachmentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/AnsiCase.h"
#include "foundation/FilePath.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/DosError.h"
#include "platform/DurableFile.h"

namespace {

constexpr std::uint32_t kOpenFailedLine = 10;
constexpr std::uint32_t kReadFailedLine = 11;

}  // namespace

AttachmentFile::AttachmentFile(const std::string& path) : path_(path) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer before fstat could refuse it.
  fd_ = durable::Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    // The destructor does not run when the constructor throws, so the descriptor must be closed
    // here.
    if (fd_ >= 0) (void)durable::Close(fd_);
    fd_ = -1;
    throw XError(MakeErrorCode(kErrCatApp, kModMsgWriter, kOpenFailedLine), -1,
                 FormatString("Unable to open attachment file \"%.400s\".", path.c_str()));
  }
  length_ = st.st_size;
}

AttachmentFile::~AttachmentFile() {
  if (fd_ >= 0) (void)durable::Close(fd_);
}

std::size_t AttachmentFile::ReadAt(std::int64_t offset, std::uint8_t* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      throw XError(MakeErrorCode(kErrCatApp, kModMsgWriter, kReadFailedLine), -1,
                   FormatString("Unable to read attachment file \"%.400s\" (%.100s).",
                                path_.c_str(), DosErrorText(DosErrorFromErrno(err)).c_str()));
    }
    // A file that has shrunk since it was opened ends here: the count is short and no error is
    // raised.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::string AttachmentFile::WireName(const std::string& path) {
  std::string name = FilePath(path).NameExt();
  for (char& c : name) {
    // As a signed char, a byte above 127 would be negative, count as below 32 and turn into "_".
    const auto u = static_cast<unsigned char>(c);
    c = u < 32 || u == 127 ? '_' : static_cast<char>(AnsiLower(u));
  }
  return name;
}
