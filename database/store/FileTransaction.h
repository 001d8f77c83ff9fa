#pragma once
// The safe replacement of a whole file: the new content is written under a
// temporary name in the home directory and put in place by Commit, in one
// step, with the old file kept as a backup when asked.  A transaction that is
// never committed deletes its temporary file, so an exception between
// creation and commit leaves the target untouched and nothing behind.
#include <cstdint>
#include <string>

class FileTransBase {
 public:
  // The temporary is the name in the home directory.  The caller creates and
  // writes it (typically through a FileArray or BlkFile opened on TempPath),
  // closes it, then commits.
  explicit FileTransBase(const char* tempName);
  FileTransBase(const FileTransBase&) = delete;
  FileTransBase& operator=(const FileTransBase&) = delete;
  ~FileTransBase();

  // Forces the temporary to the disk and renames it over the target (a full
  // path), so that the target never goes missing.  With a backup name (in the
  // home directory) an existing target is kept under that name first, linked
  // or copied, replacing an older backup only once the copy is complete.
  // Raises XError and leaves the target (and the temporary) as they were
  // when the temporary cannot be forced out, the backup cannot be made or
  // the rename fails.  Returns the target.
  const std::string& Commit(const std::string& target, const char* backupName);

  const std::string& TempPath() const { return tempPath_; }
  bool IsCommitted() const { return committed_ != 0; }

 private:
  std::string tempPath_;
  std::uint16_t committed_ = 0;
};

// One instance per kind of replaced file; the type only names what is replaced.
template <class T>
class FileTransaction : public FileTransBase {
 public:
  using FileTransBase::FileTransBase;
};
