#pragma once
// A file dialog user for tests: installs itself as the file chooser for its
// lifetime, records each session it saw and answers by a script.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/FileDialogSession.h"

class ScriptedChooser {
 public:
  // What a session looked like when it started.
  struct Seen {
    std::string title;
    std::string directory;
    std::string fileName;
    std::vector<std::string> filters;
    int selected;
    int helpId;
    bool save;
  };

  explicit ScriptedChooser(std::function<bool(FileDialogSession&)> script) : script_(std::move(script)) {
    SetFileChooser([this](FileDialogSession& session) {
      seen.push_back({session.Title(), session.Directory(), session.FileName(), session.ListedFilters(),
                      session.SelectedListed(), session.HelpId(), session.IsSave()});
      return script_(session);
    });
  }
  ~ScriptedChooser() { SetFileChooser({}); }

  std::vector<Seen> seen;

 private:
  std::function<bool(FileDialogSession&)> script_;
};
