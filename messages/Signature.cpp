#include "messages/Signature.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ostream>

#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "msgformat/LineEnds.h"
#include "msgformat/MsgFields.h"
#include "platform/DosError.h"
#include "platform/DurableFile.h"

namespace {

constexpr std::uint32_t kBodyWriteFailedLine = 120;
constexpr char kCtrlZ = 26;

[[noreturn]] void BodyWriteFailed(const std::string& path, const std::string& reason) {
  throw XError(MakeErrorCode(kErrCatApp, kModSignatures, kBodyWriteFailedLine), -1,
               FormatString("Unable to write signature body file %.300s (%.100s).", path.c_str(),
                            reason.c_str()));
}

std::string ErrnoText(int err) { return DosErrorText(DosErrorFromErrno(err)); }

// Reads up to `limit` bytes of a regular file; a FIFO or device is refused
// before it can block.  -1 when it cannot be read, else 0 with `more` set
// when the file holds further bytes.
int ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes, bool& more) {
  const int fd = durable::Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    (void)durable::Close(fd);
    return -1;
  }
  const std::size_t want = static_cast<std::size_t>(st.st_size) < limit + 1
                               ? static_cast<std::size_t>(st.st_size)
                               : limit + 1;
  bytes.assign(want, '\0');
  const durable::IoResult r = durable::PReadAll(fd, bytes.data(), want, 0);
  (void)durable::Close(fd);
  if (!r.ok()) return -1;
  more = bytes.size() > limit;
  if (more) bytes.resize(limit);
  return 0;
}

// The inline text in the wire form: a line that starts with "." gets a
// second one, a last line without CR LF gets one.
void WriteStuffed(std::ostream& out, const std::string& text) {
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && c == '.') out.put('.');
    out.put(c);
    lineStart = c == '\n';
  }
  if (!lineStart) out << "\r\n";
}

}  // namespace

std::uint16_t Signature::FileKind(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return SIG_FILE_MISSING;
  return ::access(path.c_str(), W_OK) == 0 ? SIG_FILE_WRITABLE : SIG_FILE_READONLY;
}

bool Signature::ReadBodyFile(const std::string& path, std::string& text, bool* whole) {
  std::string bytes;
  bool more = false;
  text.clear();
  if (ReadRegularFile(path, kSignatureFileLimit, bytes, more) != 0) {
    if (whole) *whole = false;
    return false;
  }
  const std::size_t ctrlZ = bytes.find(kCtrlZ);
  if (ctrlZ != std::string::npos) {
    // A Ctrl-Z as the file's last byte is the old end-of-file mark, not text.
    more = more || ctrlZ + 1 < bytes.size();
    bytes.resize(ctrlZ);
  }
  text = ToCrLfLineEnds(bytes);
  if (whole) *whole = !more;
  return true;
}

std::string Signature::GetText(std::uint16_t& kind) {
  if (!IsFileBacked()) {
    kind = SIG_INLINE;
    cacheValid_ = 0;
    return inlineText_;
  }
  kind = FileKind(fileName_);
  if (!cacheValid_) {
    edited_ = false;
    if (!ReadBodyFile(fileName_, cachedText_)) cachedText_.clear();
    cacheValid_ = 1;
  }
  return cachedText_;
}

bool Signature::SetText(const std::string& text, const std::string& file) {
  cacheValid_ = 0;
  if (!file.empty()) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    cachedText_ = text;
    cacheValid_ = 1;
    edited_ = true;
  } else {
    inlineText_ = text;
  }
  fileName_ = file;
  return true;
}

void Signature::Write(std::ostream& out) const {
  MsgFields::WriteField(out, kFieldXSignature, name_);
  if (IsFileBacked()) MsgFields::WriteField(out, kFieldXSignatureFile, fileName_);
  out << "\r\n";
  if (!IsFileBacked()) WriteStuffed(out, inlineText_);
  out << ".\r\n";
}

void Signature::WriteBodyFile() const {
  // Only an edit is written back: a text merely read must not overwrite
  // what another program has put in the file since.
  if (!IsFileBacked() || !cacheValid_ || !edited_) return;
  std::string present;
  bool whole = false;
  if (!ReadBodyFile(fileName_, present, &whole)) return;
  if (present == cachedText_) return;
  if (!whole) BodyWriteFailed(fileName_, "the file is longer than a signature can hold");
  // The new text replaces the file whole, so a failure leaves the old one;
  // a link is followed so that the file it names is the one replaced.
  std::string target = fileName_;
  if (char* real = ::realpath(fileName_.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat st;
  const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600;
  const durable::IoResult r = durable::WriteFileReplacing(target, cachedText_, std::string(), mode);
  if (!r.ok()) BodyWriteFailed(fileName_, ErrnoText(r.error()));
}
