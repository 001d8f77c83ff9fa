#include "app/DataDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "foundation/XError.h"

namespace {

[[noreturn]] void CannotMake(const std::string& dir) {
  throw XError(XERR_CODE(kErrCatApp, kModParamTable), -1,
               "Unable to create the data directory " + dir + ".");
}

// Each missing level is made private: the parents of our directory are the
// user's own under XDG's rules.
void MakeDirectories(const std::string& dir) {
  for (size_t slash = dir.find('/', 1); ; slash = dir.find('/', slash + 1)) {
    std::string level = dir.substr(0, slash);
    if (!level.empty() && ::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) CannotMake(dir);
    if (slash == std::string::npos) break;
  }
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) CannotMake(dir);
}

std::string BaseDirectory() {
  // XDG: a relative XDG_DATA_HOME is invalid and is ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/')
    throw XError(XERR_CODE(kErrCatApp, kModParamTable), -1,
                 "The home directory is not known (HOME is not set).");
  return std::string(home) + "/.local/share";
}

}  // namespace

std::string ProgramDataDirectory() {
  std::string dir = BaseDirectory();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  dir += "/vorel";
  MakeDirectories(dir);
  return dir + "/";
}
