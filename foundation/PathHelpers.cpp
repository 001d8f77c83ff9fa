/*
 * Builds and checks path texts. Only CurrentDirPath and IsInsideDirectory ask the file system; the
 * other helpers work on the text alone.
 */
#include "foundation/PathHelpers.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

std::string CurrentDirPath() {
  // getcwd(nullptr, 0) sizes its buffer itself, so no length limit applies.
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  // If getcwd fails, the empty text becomes "./", which still names the current directory.
  return AddBackslash(cwd ? std::string(cwd.get()) : std::string());
}

std::string AddBackslash(const std::string& text) {
  if (text.empty()) return "./";
  char last = text.back();
  if (last == '/' || last == '\\' || last == ':') return text;
  return text + '/';
}

std::string StripTrailingSlash(const std::string& text) {
  if (text.empty() || text == "/") return text;
  char last = text.back();
  if (last == '/' || last == '\\') return text.substr(0, text.size() - 1);
  return text;
}

namespace {
bool IsFileNameSafe(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating null, so '\0' must be excluded first.
  return c != '\0' && std::strchr("_^$~!#%&-{}@`'()", c) != nullptr;
}
}  // namespace

std::string MakeFileNameSafe(const std::string& text) {
  std::string safe = text;
  // Replacement is per byte, so the length is kept and a two-byte UTF-8 character becomes "!!".
  for (char& c : safe)
    if (!IsFileNameSafe(c)) c = '!';
  return safe;
}

bool IsInsideDirectory(const std::string& path, const std::string& dir) {
  char* realFile = ::realpath(path.c_str(), nullptr);
  char* realDir = ::realpath(dir.c_str(), nullptr);
  bool inside = false;
  if (realFile && realDir) {
    std::string base = realDir;
    // The closing slash keeps "/a/bc" from counting as inside "/a/b"; the directory itself does
    // not count either.
    if (base.empty() || base.back() != '/') base += '/';
    inside = std::string(realFile).compare(0, base.size(), base) == 0;
  }
  std::free(realFile);
  std::free(realDir);
  return inside;
}
