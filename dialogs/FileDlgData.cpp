/*
 * Decides where a file dialog starts and which type it selects, and remembers both for the next
 * run. The setting holds directory, pattern and index as one string, which the constructor splits
 * and SaveToSetting rebuilds. The constructor settles the directory first, then the type:
 * filterIndex_ counts from 1, and 0 means the custom filter.
 */
#include "dialogs/FileDlgData.h"

#include <cstdlib>

#include "foundation/AnsiCase.h"
#include "foundation/FilePath.h"
#include "foundation/ParamTable.h"
#include "foundation/PathHelpers.h"

const char kTextFileFilter[] = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|";
const char kBinaryFileFilter[] = "All Files (*.*)|*.*|JPG Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif|";

namespace {

// SplitRemembered steps over this with a fixed 2, so its length must not change alone.
const char kSeparator[] = ", ";

std::string Lower(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(AnsiLower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Splitting from the right lets the directory itself hold a separator: "C:\a, b, , 2" gives "C:\a,
// b", an empty pattern and "2".
void FileDlgData::SplitRemembered(const std::string& text, std::string* dir, std::string* pattern,
                                  std::string* index) {
  dir->clear();
  pattern->clear();
  index->clear();
  std::size_t last = text.rfind(kSeparator);
  if (last == std::string::npos) {
    *dir = text;
    return;
  }
  // With last at 0, last - 1 would wrap round and the search would find the same separator again.
  std::size_t before = last == 0 ? std::string::npos : text.rfind(kSeparator, last - 1);
  if (before == std::string::npos) {
    // Only two fields: the directory and the pattern.
    *dir = text.substr(0, last);
    *pattern = text.substr(last + 2);
    return;
  }
  *dir = text.substr(0, before);
  *pattern = text.substr(before + 2, last - before - 2);
  *index = text.substr(last + 2);
}

std::vector<FileFilter> FileDlgData::ParseFilter(const std::string& filter) {
  std::vector<FileFilter> out;
  std::size_t at = 0;
  while (at < filter.size()) {
    std::size_t bar = filter.find('|', at);
    // A description with no bar after it has no pattern and is dropped; a missing bar after the
    // last pattern is accepted.
    if (bar == std::string::npos) break;
    std::size_t bar2 = filter.find('|', bar + 1);
    if (bar2 == std::string::npos) bar2 = filter.size();
    out.push_back({filter.substr(at, bar - at), filter.substr(bar + 1, bar2 - bar - 1)});
    at = bar2 + 1;
  }
  return out;
}

FileDlgData::FileDlgData(std::uint32_t flags, const std::string& filter, int setting,
                         const std::string& initialName)
    : flags_(flags), setting_(setting), filters_(ParseFilter(filter)) {
  std::string dir, pattern, index;
  SplitRemembered(ParamTable::GetString(setting), &dir, &pattern, &index);

  FilePath initial(initialName);
  // A directory in the initial name wins over the remembered one, and the home directory is the
  // last resort.
  if (initial.HasDriveOrDir())
    initialDir_ = initial.DriveDir();
  else if (!dir.empty())
    initialDir_ = dir;
  else
    initialDir_ = HomeFilePath("");
  initialDir_ = StripTrailingSlash(initialDir_);

  if (!initialName.empty()) {
    fileName_ = initial.NameExt();
    // The name's extension replaces the remembered pattern even when it is empty, in which case
    // the remembered index decides the type.
    pattern = initial.Ext();
  }
  std::size_t dot = pattern.find('.');
  // "*.log" is cut to ".log", and a pattern without a dot becomes empty.
  pattern = dot == std::string::npos ? std::string() : pattern.substr(dot);

  if (pattern.empty()) {
    filterIndex_ = index.empty() ? 1 : std::atoi(index.c_str());
    // A remembered index the filter no longer has falls back to its first type.
    if (filterIndex_ < 1 || filterIndex_ > static_cast<int>(filters_.size())) filterIndex_ = 1;
    return;
  }
  // The search looks in the descriptions, not the patterns: ".TXT" looks for "(*.txt)". A filter
  // is therefore found only if its description carries the bracketed pattern in lower case.
  const std::string search = "(*" + Lower(pattern) + ")";
  for (std::size_t i = 0; i < filters_.size(); ++i)
    if (filters_[i].description.find(search) != std::string::npos) {
      filterIndex_ = static_cast<int>(i) + 1;
      return;
    }
  // No listed type fits, so ".log" gets a custom filter for "*.log" at index 0.
  filterIndex_ = 0;
  custom_ = FileFilter{search, "*" + pattern};
}

void FileDlgData::SaveToSetting() const {
  // When there is no initial name, the next run looks at the pattern before the index, so the
  // index counts only if the pattern was saved empty.
  std::string text = FilePath(fileName_).DriveDir() + kSeparator + (HasCustomFilter() ? custom_.pattern : "") +
                     kSeparator + std::to_string(filterIndex_);
  ParamTable::SetString(setting_, text);
}
