/*
 * Answers free-space queries from a replaceable source, or from statvfs while none is set.
 */
#include "platform/FreeDiskSpace.h"

#include <sys/statvfs.h>

#include <utility>

namespace {

FreeDiskSpaceSource& Source() {
  static FreeDiskSpaceSource source;
  return source;
}

std::uint64_t SystemFreeSpace(const std::string& path) {
  struct statvfs info {};
  if (statvfs(path.empty() ? "." : path.c_str(), &info) != 0) return 0;
  // Both factors are widened before multiplying, so large disks do not overflow: 1000 blocks of
  // 4096 bytes give 4096000.
  return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

}  // namespace

std::uint64_t GetFreeDiskSpace(const std::string& path) {
  const FreeDiskSpaceSource& source = Source();
  return source ? source(path) : SystemFreeSpace(path);
}

FreeDiskSpaceSource SetFreeDiskSpaceSource(FreeDiskSpaceSource source) {
  return std::exchange(Source(), std::move(source));
}
