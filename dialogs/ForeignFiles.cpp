/*
 * Finds files by names written for systems that ignore letter case, and reads them line by line.
 * ResolveForeignPath cuts a path to its last component with ForeignBareName and leaves the search
 * to FindFileNoCase, which lists a directory only when the exact name fails. ForeignTextFile tests
 * the descriptor it has already opened, so the test and the reading concern the same file.
 */
#include "dialogs/ForeignFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "foundation/AnsiCase.h"
#include "foundation/FilePath.h"

std::string ForeignBareName(const std::string& path) {
  std::size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FindFileNoCase(const std::string& dir, const std::string& name) {
  if (name.empty()) return {};
  std::string exact = dir + name;
  if (FilePath(exact).Kind() == FilePath::kFile) return exact;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.empty() ? "." : dir.c_str()), closedir);
  if (!listing) return {};
  while (dirent* entry = readdir(listing.get())) {
    // A match that is no regular file does not end the search, since another entry may differ from
    // it only in case.
    if (CompareAnsiNoCase(entry->d_name, name) != 0) continue;
    std::string candidate = dir + entry->d_name;
    if (FilePath(candidate).Kind() == FilePath::kFile) return candidate;
  }
  return {};
}

std::string ResolveForeignPath(const std::string& path, const std::string& baseDir) {
  std::string bare = ForeignBareName(path);
  if (bare == path) return FindFileNoCase(baseDir, bare);
  if (FilePath(path).Kind() == FilePath::kFile) return path;
  FilePath own(path);
  // With a backslash or a colon the directory part is skipped: "C:\NEWS\a.txt" goes straight to
  // "a.txt" in the base directory.
  if (path.find_first_of("\\:") == std::string::npos) {
    std::string found = FindFileNoCase(own.Dir(), own.NameExt());
    if (!found.empty()) return found;
  }
  return FindFileNoCase(baseDir, bare);
}

ForeignTextFile::~ForeignTextFile() {
  if (file_) std::fclose(file_);
}

bool ForeignTextFile::Open(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  // Non-blocking, so that a pipe named like the file cannot hold the open.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  // On success the stream owns the descriptor and fclose closes both; only a failed fdopen leaves
  // it to be closed here.
  file_ = fdopen(fd, "rb");
  if (!file_) {
    close(fd);
    return false;
  }
  size_ = st.st_size;
  return true;
}

bool ForeignTextFile::ReadLine(std::string& line, std::int64_t* bytes) {
  line.clear();
  if (!file_) return false;
  int c = 0;
  std::int64_t count = 0;
  while ((c = std::getc(file_)) != EOF) {
    ++count;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  // A last line without LF still counts: "abc" before the end gives 3 bytes and true, and the next
  // call gives false.
  if (c == EOF && count == 0) return false;
  while (!line.empty() && line.back() == '\r') line.pop_back();
  if (bytes) *bytes = count;
  return true;
}
