#pragma once
// FileDlgData: what a file dialog starts with and what it leaves behind.
// Each dialog remembers, in one string setting, the directory, the extension
// pattern and the file type the user last chose in it, as
// "<directory>, <pattern>, <filter index>" (the pattern empty when a listed
// file type was chosen; the index 1-based, 0 for the custom filter).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The dialog flags the program uses.
inline constexpr std::uint32_t kOfnShowHelp = 0x0010;
inline constexpr std::uint32_t kOfnPathMustExist = 0x0800;
inline constexpr std::uint32_t kOfnFileMustExist = 0x1000;

// "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"
extern const char kTextFileFilter[];
// "All Files (*.*)|*.*|JPG Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif|"
extern const char kBinaryFileFilter[];

struct FileFilter {
  std::string description;  // "Text Files (*.txt)"
  std::string pattern;      // "*.txt"
};

class FileDlgData {
 public:
  // `filter`: pairs of a description and a pattern, each followed by '|'.
  // `setting`: the string setting that remembers the choice.  `initialName`
  // may be empty.
  FileDlgData(std::uint32_t flags, const std::string& filter, int setting, const std::string& initialName);

  // Splits a remembered text into its three fields at its last two ", ",
  // since a directory may itself hold ", "; a missing field is empty.
  static void SplitRemembered(const std::string& text, std::string* dir, std::string* pattern,
                              std::string* index);
  static std::vector<FileFilter> ParseFilter(const std::string& filter);

  // Writes the remembered text; after the dialog returned OK.
  void SaveToSetting() const;

  std::uint32_t Flags() const { return flags_; }
  int Setting() const { return setting_; }
  const std::vector<FileFilter>& Filters() const { return filters_; }
  // The custom filter ("(*.doc)", "*.doc"); empty when there is none.
  const FileFilter& CustomFilter() const { return custom_; }
  bool HasCustomFilter() const { return !custom_.description.empty(); }
  const std::string& InitialDir() const { return initialDir_; }
  // 1-based into Filters(); 0 for the custom filter.
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int index) { filterIndex_ = index; }
  // The chosen file name; the initial name's name and extension before.
  const std::string& GetFileName() const { return fileName_; }
  void SetFileName(const std::string& name) { fileName_ = name; }

 private:
  std::uint32_t flags_;
  int setting_;
  std::vector<FileFilter> filters_;
  FileFilter custom_;
  std::string initialDir_;
  std::string fileName_;
  int filterIndex_ = 1;
};
