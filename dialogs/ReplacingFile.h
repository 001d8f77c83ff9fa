#pragma once
// A file written whole or not at all: the bytes go to a temporary beside the
// target, which takes the target's name only once every byte was written and
// synced.  Appending copies the old contents into the temporary first.
// Until Commit the target stays as it was; a failure leaves it so.
#include <string>
#include <string_view>

#include "platform/DurableFile.h"

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // abandons what was not committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Makes the temporary (with the old contents when appending to a file
  // that exists).  The error, with errno set, when it cannot be made.
  durable::IoResult Open(const std::string& target, bool append);
  durable::IoResult Write(std::string_view bytes);
  // Syncs, closes and renames the temporary over the target.
  durable::IoResult Commit();
  void Abandon();

 private:
  durable::IoResult CopyOld();

  std::string target_;
  std::string temp_;
  int fd_ = -1;
};
