#pragma once
// AttachmentFile: the file that a message sends uuencoded, read part by part.
// Only a regular file is taken: a FIFO or a device named by mistake must not
// hold up the sending task, and its length must mean something.
#include <cstddef>
#include <cstdint>
#include <string>

class AttachmentFile {
 public:
  // Raises XError "Unable to open attachment file \"%.400s\"." when the path
  // cannot be opened or does not name a regular file.
  explicit AttachmentFile(const std::string& path);
  ~AttachmentFile();
  AttachmentFile(const AttachmentFile&) = delete;
  AttachmentFile& operator=(const AttachmentFile&) = delete;

  std::int64_t Length() const { return length_; }
  // Up to `count` bytes from `offset`; fewer only where the file ends.
  // Raises XError when the file cannot be read.
  std::size_t ReadAt(std::int64_t offset, std::uint8_t* bytes, std::size_t count);

  // The name the file goes out under: its name and extension without the
  // directory, lower-cased, each control byte replaced by "_" so that it
  // cannot end or split the Subject or the "begin" line.
  static std::string WireName(const std::string& path);

 private:
  std::string path_;
  int fd_ = -1;
  std::int64_t length_ = 0;
};
