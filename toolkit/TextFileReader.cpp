#include "toolkit/TextFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/TextHelpers.h"
#include "foundation/XError.h"

namespace {
constexpr std::uint32_t kOpenErrorCode = MakeErrorCode(kErrCatApp, kModBigEdit, 737);
}  // namespace

class TextFileReader::FdBuf : public std::streambuf {
 public:
  explicit FdBuf(int fd) : fd_(fd) {}
  ~FdBuf() override { ::close(fd_); }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    ssize_t n;
    do {
      n = ::read(fd_, buffer_, sizeof buffer_);
    } while (n < 0 && errno == EINTR);
    // The stream turns this into its bad state.
    if (n < 0) throw std::ios_base::failure("read");
    if (n == 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  int fd_;
  char buffer_[8192];
};

TextFileReader::TextFileReader(const std::string& name) : stream_(nullptr) {
  // Opened without waiting, so that a FIFO without a writer cannot hang the
  // program before it is seen not to be a regular file.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    throw XError(kOpenErrorCode, -1, FormatString("Unable to open file %.400s.", name.c_str()));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  buf_ = std::make_unique<FdBuf>(fd);
  stream_.rdbuf(buf_.get());
}

TextFileReader::~TextFileReader() = default;
