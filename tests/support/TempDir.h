#pragma once
// Test helpers: a fresh temporary directory per test, whole-file reads, and
// running a piece of code in a child process whose files may not grow past
// a limit (a full disk).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  // The directory, ending in '/'.
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool FileExists(const std::string& path);
long FileLength(const std::string& path);

// Runs the body in a forked child with RLIMIT_FSIZE at `limit` bytes and
// SIGXFSZ ignored, so that a write past the limit fails as on a full disk.
// Returns the text of the XError the body raised, or "no error".
std::string RunWithFileSizeLimit(long limit, const std::function<void()>& body);

// Runs the body with a disk that takes `bytesLeft` more bytes of writes
// (through the durable-file fault seam) and then reports ENOSPC.  Returns
// the text of the XError the body raised, or "no error".
std::string RunOnFullDisk(std::size_t bytesLeft, const std::function<void()>& body);

// Runs the body in a forked child and kills the child with SIGKILL after
// `waitMicros` microseconds (a crash at an arbitrary moment).  True when the
// child was killed before the body finished.
bool RunAndKillAfter(long waitMicros, const std::function<void()>& body);
