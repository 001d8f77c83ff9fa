/*
 * Stands between a file chooser and the dialog's data. RunFileChooser calls the installed chooser
 * or Qt's dialog, which reads the listed types and answers through Submit. List positions count
 * from 0, while the data counts its filters from 1 and keeps 0 for the custom one; SelectedListed
 * and Submit convert between the two.
 */
#include "dialogs/FileDialogSession.h"

#include "dialogs/QtFileChooser.h"
#include "foundation/FilePath.h"
#include "foundation/MessageBox.h"
#include "toolkit/AppHooks.h"

namespace {

FileChooser& Chooser() {
  // One chooser serves the whole program. While it is empty it tests false, and RunFileChooser
  // falls through to Qt's dialog.
  static FileChooser chooser;
  return chooser;
}

// "Text Files (*.txt)" without its "(...)", so that the list shows the
// pattern this system matches.
std::string Shown(const FileFilter& filter) {
  std::string text = filter.description;
  std::size_t open = text.rfind('(');
  // Searching from the right removes just the last bracket, so an earlier one in the description
  // stays. "All Files (*.*)" with the pattern "*.*" comes out as "All Files (*)".
  if (open != std::string::npos && text.find(')', open) != std::string::npos) text.erase(open);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::string patterns = FileDialogSession::SystemPattern(filter.pattern);
  return text.empty() ? patterns : text + " (" + patterns + ")";
}

}  // namespace

void FileDialogSession::ShowRefusal(const std::string& text) const {
  MessageBoxText(MB_OK | MB_ICONEXCLAMATION, 0, title_.empty() ? nullptr : title_.c_str(), text);
}

FileDialogSession::FileDialogSession(FileDlgData& data, std::string title, int helpId, bool save,
                                     NameCheck check, QWidget* extras, QWidget* parent)
    : data_(data),
      title_(std::move(title)),
      helpId_(helpId),
      save_(save),
      check_(std::move(check)),
      extras_(extras),
      parent_(parent) {}

std::string FileDialogSession::SystemPattern(const std::string& pattern) {
  std::string out;
  std::size_t at = 0;
  // "*.jpg;*.gif" becomes "*.jpg *.gif", and empty pieces are dropped. The last piece has no
  // semicolon, so its end is set to the pattern's size; at then passes that size and the loop
  // stops.
  while (at <= pattern.size()) {
    std::size_t semi = pattern.find(';', at);
    if (semi == std::string::npos) semi = pattern.size();
    std::string one = pattern.substr(at, semi - at);
    if (one == "*.*") one = "*";
    if (!one.empty()) out += (out.empty() ? "" : " ") + one;
    at = semi + 1;
  }
  return out;
}

std::vector<std::string> FileDialogSession::ListedFilters() const {
  std::vector<std::string> out;
  if (data_.HasCustomFilter()) out.push_back(Shown(data_.CustomFilter()));
  for (const FileFilter& filter : data_.Filters()) out.push_back(Shown(filter));
  return out;
}

int FileDialogSession::SelectedListed() const {
  // A custom filter takes position 0 and moves the others up by one, so index and position agree.
  // Without it, index 2 is position 1.
  if (data_.HasCustomFilter()) return data_.FilterIndex();
  return data_.FilterIndex() > 0 ? data_.FilterIndex() - 1 : 0;
}

// Every refusal returns before the data is written, so the earlier name and type stand while the
// dialog stays open.
bool FileDialogSession::Submit(const std::string& path, int listed) {
  if (path.empty()) return false;
  FilePath chosen(path);
  if ((data_.Flags() & kOfnFileMustExist) && chosen.Kind() != FilePath::kFile) {
    ShowRefusal(path + "\nFile not found.\nPlease verify the correct file name was given.");
    return false;
  }
  // A bare name has no directory to test and passes.
  if ((data_.Flags() & kOfnPathMustExist) && chosen.HasDir() &&
      FilePath(chosen.Dir()).Kind() != FilePath::kDirectory) {
    ShowRefusal(path + "\nPath does not exist.\nPlease verify the correct path was given.");
    return false;
  }
  // The caller's check comes last, so it sees only names that passed the tests the flags ask for.
  if (check_ && !check_(path)) return false;
  data_.SetFileName(path);
  data_.SetFilterIndex(data_.HasCustomFilter() ? listed : listed + 1);
  return true;
}

void FileDialogSession::Help() const {
  if (helpId_ != 0) CallHelpContextHook(helpId_);
}

void SetFileChooser(FileChooser chooser) { Chooser() = std::move(chooser); }

bool RunFileChooser(FileDialogSession& session) {
  if (Chooser()) return Chooser()(session);
  return RunQtFileDialog(session);
}
