/*
 * Reduces a name from an article to a short form and creates a new file under it, adding a counter
 * while the name is taken.
 */
#include "online/DecodedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "foundation/PathHelpers.h"

namespace {

constexpr std::size_t kNameChars = 8;
constexpr std::size_t kExtensionChars = 4;  // the dot and three more
constexpr unsigned kLastCounter = 9999;

unsigned Digits(unsigned i) { return i < 10 ? 1 : i < 100 ? 2 : i < 1000 ? 3 : 4; }

int CreateNew(const std::string& path) {
  int fd;
  do {
    // O_EXCL makes the existence test and the creation one step, so no other program can slip a
    // file in between.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

ShortFileName MakeShortFileName(const std::string& beginName) {
  ShortFileName result;
  std::string name = beginName;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) {
    // Only the last dot counts: "photo.jpeg" gives ".jpe", and "a.tar.gz" gives ".gz" with "a.tar"
    // before it.
    const std::string extension = name.substr(dot, kExtensionChars);
    if (extension.size() > 1) result.extension = "." + MakeFileNameSafe(extension.substr(1));
    name.resize(dot);
  }
  result.name = MakeFileNameSafe(name.substr(0, kNameChars));
  if (result.name.empty()) result.name = "!";
  return result;
}

std::string CountedFileName(const ShortFileName& name, unsigned i) {
  // The counter replaces the end of a long name: "picture1" with 12 keeps six characters and
  // becomes "pictur12".
  const std::size_t keep = kNameChars - Digits(i);
  return name.name.substr(0, keep) + std::to_string(i) + name.extension;
}

int CreateDecodedFile(const std::string& directory, const ShortFileName& name, std::string& path) {
  const std::string dir = AddBackslash(directory);
  path = dir + name.name + name.extension;
  int fd = CreateNew(path);
  // Only a taken name is worth another try; other errors end the loop with errno intact.
  for (unsigned i = 1; fd < 0 && errno == EEXIST && i <= kLastCounter; ++i) {
    path = dir + CountedFileName(name, i);
    fd = CreateNew(path);
  }
  return fd;
}
