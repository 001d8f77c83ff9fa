#include "foundation/FilePath.h"

#include <sys/stat.h>

#include "foundation/PathHelpers.h"

// The parts are kept split at all times and the path text is merged again on
// every change of a part, so no state of the two can disagree.

void FilePath::Set(const std::string& text) {
  path_ = text;
  std::size_t slash = text.rfind('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  dir_ = text.substr(0, nameStart);
  SplitNameExt(text.substr(nameStart));
}

void FilePath::SplitNameExt(const std::string& nameExt) {
  // A leading dot belongs to the name: ".newsrc" is a name without extension.
  std::size_t dot = nameExt.rfind('.');
  if (dot == std::string::npos || dot == 0 || nameExt == "..") {
    name_ = nameExt;
    ext_.clear();
  } else {
    name_ = nameExt.substr(0, dot);
    ext_ = nameExt.substr(dot);
  }
}

void FilePath::Merge() { path_ = dir_ + name_ + ext_; }

void FilePath::SetDir(const char* text) {
  if (text)
    SetDir(std::string(text));
  else
    SetDir(CurrentDirPath());
}

void FilePath::SetDir(const std::string& text) {
  dir_ = text.empty() ? text : AddBackslash(text);
  Merge();
}

void FilePath::SetDriveDir(const std::string& text) {
  dir_ = AddBackslash(text);
  Merge();
}

void FilePath::SetName(const std::string& text) {
  name_ = text;
  Merge();
}

void FilePath::SetExt(const std::string& text) {
  ext_ = text;
  if (!ext_.empty() && ext_[0] != '.') ext_.insert(ext_.begin(), '.');
  Merge();
}

void FilePath::SetNameExt(const std::string& text) {
  SplitNameExt(text);
  Merge();
}

int FilePath::Kind() const {
  struct stat st;
  if (path_.empty() || ::stat(path_.c_str(), &st) != 0) return kNothing;
  if (S_ISREG(st.st_mode)) return kFile;
  if (S_ISDIR(st.st_mode)) return kDirectory;
  return kNothing;
}

bool FilePath::HasWildcards() const {
  return NameExt().find_first_of("*?") != std::string::npos;
}
