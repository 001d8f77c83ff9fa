#pragma once
// The program's file-open dialog, as the toolkit's controls ask for it.  The
// dialog itself (with its remembered "directory, pattern, filter index"
// setting) lives above the toolkit and installs itself here at start; tests
// install a scripted answer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;

struct FileOpenRequest {
  QWidget* parent = nullptr;
  int helpId = 0;             // also the string id of the title
  std::string title;          // e.g. "Insert Text File"
  std::string filter;         // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"
  int settingIndex = 0;       // the string setting that remembers the choice
  std::uint32_t flags = 0;    // the dialog flags, e.g. 0x101C
  std::string initialFile;    // may be empty
};

// The chosen file, or nothing for Cancel.  The dialog remembers the choice
// in the request's setting before it answers.
using FileOpenHook = std::function<std::optional<std::string>(const FileOpenRequest&)>;

// An empty hook restores the default, which chooses nothing.
void SetFileOpenHook(FileOpenHook hook);
std::optional<std::string> RunFileOpenDialog(const FileOpenRequest& request);
