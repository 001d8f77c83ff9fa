#pragma once
// Signature: a named text appended to outgoing messages, kept inline in
// SIG.DAT or in a text file of the user's that SIG.DAT names.
#include <cstdint>
#include <iosfwd>
#include <string>

// What Signature::GetText found.
enum : std::uint16_t {
  SIG_FILE_WRITABLE = 0,
  SIG_FILE_READONLY = 1,
  SIG_INLINE = 2,
  SIG_FILE_MISSING = 3,
};

// A body file is read up to this many characters, so that a signature
// always fits one string.
inline constexpr std::size_t kSignatureFileLimit = 3999;

class Signature {
 public:
  Signature() = default;
  Signature(std::string name, std::string inlineText, std::string fileName)
      : name_(std::move(name)), inlineText_(std::move(inlineText)), fileName_(std::move(fileName)) {}

  const std::string& Name() const { return name_; }
  const std::string& FileName() const { return fileName_; }
  bool IsFileBacked() const { return !fileName_.empty(); }

  // The text and its kind; a file-backed signature reads its file the first
  // time (an unreadable file gives an empty text).
  std::string GetText(std::uint16_t& kind);
  // With a file name the path must name an existing regular file, else the
  // call fails (false).  The text becomes the file's cached text, or the
  // inline text without a file name.
  bool SetText(const std::string& text, const std::string& file);

  // The record of SIG.DAT: header lines, a blank line, the inline text in
  // the dot-stuffed wire form, the "." line.
  void Write(std::ostream& out) const;
  // Writes the edited cached text back to its file when it differs from
  // what the file holds.  Raises "Unable to write signature body file %s
  // (%s)." when that fails, or when the file holds more than was read (a
  // write would cut it short).
  void WriteBodyFile() const;

  // The file's text as a signature shows it: at most kSignatureFileLimit
  // characters, up to a Ctrl-Z, with CR LF line ends.  `whole` says whether
  // that is everything the file holds.  False when it cannot be read.
  static bool ReadBodyFile(const std::string& path, std::string& text, bool* whole = nullptr);
  // Kind of the file: missing (not a regular file), writable or read-only.
  static std::uint16_t FileKind(const std::string& path);

 private:
  std::string name_;
  std::string inlineText_;
  std::string fileName_;
  std::uint16_t cacheValid_ = 0;
  bool edited_ = false;  // the cached text came from SetText, not the file
  std::string cachedText_;
};
