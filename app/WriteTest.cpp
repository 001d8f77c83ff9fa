#include "app/WriteTest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"

namespace {

int CreateExclusive(const std::string& path) {
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool WriteOneByte(const std::string& path) {
  int fd = CreateExclusive(path);
  if (fd < 0 && errno == EEXIST) {
    // Left over from a start that died, or something planted there: the
    // name is ours, so remove it (a link goes, not what it names) and retry.
    ::unlink(path.c_str());
    fd = CreateExclusive(path);
  }
  if (fd < 0) return false;
  bool ok = ::write(fd, "x", 1) == 1;
  if (::close(fd) != 0) ok = false;
  ::unlink(path.c_str());
  return ok;
}

}  // namespace

void CheckHomeWritable() {
  if (!WriteOneByte(HomeFilePath("test.tmp")))
    throw XError(XERR_CODE(kErrCatApp, kModParamTable), -1,
                 "Unable to access directory " + HomeFilePath("") + " for writing.");
}
