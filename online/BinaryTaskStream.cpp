/*
 * Decodes uuencoded text line by line into a new file in the attachment directory. OnLine drives
 * two states: article_ starts over with each article, while decoder_ lasts for the whole file.
 * Decoded bytes gather in buffer_ and reach the file through FlushBuffer; the first failure is
 * stored and thrown later from EndSection or Finish, not from the line handling. The caller feeds
 * one article's text, calls EndSection between articles and Finish after the last, or Abandon to
 * give up. A file still open counts as unfinished and is deleted.
 */
#include "online/BinaryTaskStream.h"

#include <array>
#include <cerrno>
#include <unistd.h>

#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "online/DecodedFile.h"
#include "platform/DosError.h"

namespace {

constexpr std::size_t kMaxBytesPerLine = 45;

// The bytes a line holds, from its first character.
unsigned LengthOf(unsigned char c) { return (c - 32u) & 63u; }

// Line lengths (with the length character) of an encoded line of d bytes:
// padded to whole groups of four, and without the padding.
struct LineLengths {
  // For d = 1 the two lengths are 5 and 3, for d = 2 they are 5 and 4; for d = 45 both are 61, as
  // fifteen whole groups need no padding.
  std::array<std::uint8_t, 64> padded{};
  std::array<std::uint8_t, 64> unpadded{};
  constexpr LineLengths() {
    for (unsigned d = 1; d < 64; ++d) {
      padded[d] = static_cast<std::uint8_t>(1 + 4 * ((d + 2) / 3));
      unpadded[d] = static_cast<std::uint8_t>(1 + (4 * d + 2) / 3);
    }
  }
};
constexpr LineLengths kLengths;

// Tells encoded lines from other text by comparing the real length with the one the first
// character promises. 'M' promises 45 bytes, so 61 characters pass, and so do 62, with one extra
// at the end.
bool IsEncodedLine(std::string_view line, unsigned d) {
  if (d < 1 || d > kMaxBytesPerLine) return false;
  const std::size_t L = line.size();
  if (L == kLengths.padded[d] || L == kLengths.padded[d] + 1u) return true;
  return d <= kMaxBytesPerLine - 1 && L == kLengths.unpadded[d];
}

bool StartsWith(std::string_view line, std::string_view head) { return line.substr(0, head.size()) == head; }

bool HasCut(std::string_view line) {
  return line.find("cut") != std::string_view::npos || line.find("CUT") != std::string_view::npos;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// "begin %o %s": an octal mode (unused) and the first word after it; false
// when either is missing.  The word ends at a blank or a zero byte, as the
// C scan of the line would end it.
bool ScanBeginLine(std::string_view line, std::string& name) {
  // The caller has already matched "begin ", so six characters exist. "begin 644 cat.gif" gives
  // "cat.gif"; a name with a blank in it is cut at the blank.
  std::size_t i = 6;  // after "begin "
  while (i < line.size() && IsSpace(line[i])) ++i;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
  const std::size_t digits = i;
  while (i < line.size() && line[i] >= '0' && line[i] <= '7') ++i;
  if (i == digits) return false;
  while (i < line.size() && IsSpace(line[i])) ++i;
  const std::size_t start = i;
  while (i < line.size() && !IsSpace(line[i]) && line[i] != '\0') ++i;
  if (i == start) return false;
  name.assign(line.substr(start, i - start));
  return true;
}

}  // namespace

BinaryTaskStream::BinaryTaskStream(std::string attachDir) : attachDir_(std::move(attachDir)) {}

BinaryTaskStream::~BinaryTaskStream() { CloseOutput(true); }

void BinaryTaskStream::Reset() {
  decoder_ = kWaitingForBegin;
  fill_ = 0;
  writeError_ = 0;
  errno_ = 0;
  article_ = kInHeader;
  TaskStream::Reset();
}

void BinaryTaskStream::OnLine(std::string_view line, bool complete) {
  if (article_ == kInHeader) {
    if (complete && line.empty()) article_ = kInBody;
    return;
  }
  // Once "end" was seen, later articles are still fed but change nothing; a cut lasts just until
  // EndSection.
  if (!complete || decoder_ == kEnded || article_ == kCut) return;
  if (decoder_ == kWaitingForBegin) return OnBeginLine(line);
  if (line.empty()) return;
  if (line == "end") {
    decoder_ = kEnded;
    return;
  }
  if (StartsWith(line, "BEGIN") && HasCut(line)) return;
  if (StartsWith(line, "END") && HasCut(line)) {
    article_ = kCut;
    return;
  }
  OnEncodedLine(line);
}

void BinaryTaskStream::OnBeginLine(std::string_view line) {
  std::string name;
  if (!StartsWith(line, "begin ") || !ScanBeginLine(line, name)) return;
  // Decoding starts even if the file could not be created: the bytes are then dropped and the
  // stored error is raised at the section's end.
  OpenOutput(name);
  decoder_ = kDecoding;
}

void BinaryTaskStream::OnEncodedLine(std::string_view line) {
  const unsigned d = LengthOf(static_cast<unsigned char>(line[0]));
  if (!IsEncodedLine(line, d)) return;
  // d is at most 45 here, so an emptied buffer has room for the whole line.
  if (kBufferSize - fill_ < d) FlushBuffer();
  // Positions past the end read as zero bits, which replaces padding stripped from the line.
  auto six = [&](std::size_t i) -> unsigned {
    return i < line.size() ? LengthOf(static_cast<unsigned char>(line[i])) : 0u;
  };
  unsigned char* out = buffer_ + fill_;
  std::size_t in = 1;
  // Each four characters give up to three bytes: "#0V%T" has d = 3 and the values 16, 54, 5, 52,
  // which become 67, 97, 116, or "Cat".
  for (unsigned left = d; left > 0; left -= std::min(left, 3u), in += 4) {
    const unsigned a = six(in), b = six(in + 1), c = six(in + 2), e = six(in + 3);
    *out++ = static_cast<unsigned char>(a << 2 | b >> 4);
    if (left >= 2) *out++ = static_cast<unsigned char>(b << 4 | c >> 2);
    if (left >= 3) *out++ = static_cast<unsigned char>(c << 6 | e);
  }
  fill_ += d;
}

void BinaryTaskStream::OpenOutput(const std::string& beginName) {
  // A file still open from an earlier begin line is deleted before path_ is overwritten.
  CloseOutput(true);
  fd_ = CreateDecodedFile(attachDir_, MakeShortFileName(beginName), path_);
  if (fd_ < 0) SetWriteError(errno);
}

void BinaryTaskStream::SetWriteError(int error) {
  // The first error is kept, since later ones may just follow from it.
  if (writeError_) return;
  writeError_ = 1;
  errno_ = error;
}

void BinaryTaskStream::FlushBuffer() {
  const std::size_t count = fill_;
  // Emptied even when nothing can be written, so decoding can go on without overrunning the
  // buffer.
  fill_ = 0;
  if (writeError_ || fd_ < 0) return;
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, buffer_ + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes no bytes would loop forever, so it is reported as a full disk.
    if (n <= 0) return SetWriteError(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
}

void BinaryTaskStream::CloseOutput(bool remove) {
  if (fd_ >= 0) {
    // A close error matters only for a file that is kept.
    if (::close(fd_) != 0 && !remove) SetWriteError(errno);
    fd_ = -1;
    if (remove) ::unlink(path_.c_str());
  }
}

void BinaryTaskStream::RaiseWriteError() {
  if (!writeError_) return;
  // A file that could not be created was never ours to delete.
  CloseOutput(fd_ >= 0);
  const std::string path = path_;
  // Copied out because Reset clears errno_; resetting before the throw leaves the stream ready for
  // another file.
  const int error = errno_;
  Reset();
  throw XError(XERR_CODE(kErrCatApp, kModUudecode), -1,
               FormatString("Unable to write binary file \"%.400s\": %s.", path.c_str(),
                            DosErrorText(DosErrorFromErrno(error)).c_str()));
}

void BinaryTaskStream::EndSection() {
  RaiseWriteError();
  // Only the base class is reset: decoder_, the open file and the buffered bytes carry over to the
  // next article.
  TaskStream::Reset();
  article_ = kInHeader;
}

BinaryTaskStream::FinishResult BinaryTaskStream::Finish(std::string& path) {
  path.clear();
  if (decoder_ == kWaitingForBegin) {
    Reset();
    return kNoBeginLine;
  }
  FlushBuffer();
  if (writeError_) RaiseWriteError();
  if (decoder_ != kEnded) {
    CloseOutput(true);
    Reset();
    return kNoEndLine;
  }
  CloseOutput(false);
  if (writeError_) {
    // The close itself failed: the data may not all be on the disk.
    ::unlink(path_.c_str());
    RaiseWriteError();
  }
  path = path_;
  Reset();
  return kFileSaved;
}

void BinaryTaskStream::Abandon() {
  CloseOutput(true);
  Reset();
}
