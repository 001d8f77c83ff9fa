#pragma once
// One run of a file dialog as its user sees it: the title, the directory it
// starts in, the file types with the one selected, the name, and the
// dialog's own extra controls.  The user answers by submitting a name,
// which the dialog checks before it closes (a refused name keeps it open),
// or by cancelling.  Qt's file dialog is one such user; tests install a
// scripted one (SetFileChooser).
#include <functional>
#include <string>
#include <vector>

#include "dialogs/FileDlgData.h"

class QWidget;

class FileDialogSession {
 public:
  using NameCheck = std::function<bool(const std::string& path)>;

  FileDialogSession(FileDlgData& data, std::string title, int helpId, bool save, NameCheck check,
                    QWidget* extras, QWidget* parent);

  const std::string& Title() const { return title_; }
  int HelpId() const { return helpId_; }
  bool IsSave() const { return save_; }
  const std::string& Directory() const { return data_.InitialDir(); }
  const std::string& FileName() const { return data_.GetFileName(); }
  // The types as the list shows them, the custom filter first when there
  // is one; each "description (patterns)", "*.*" shown as "*".
  std::vector<std::string> ListedFilters() const;
  // The position in ListedFilters of the selected type.
  int SelectedListed() const;
  // The controls the dialog adds below the file controls; may be null.
  QWidget* Extras() const { return extras_; }
  QWidget* Parent() const { return parent_; }

  // The user chose `path` with the type at `listed` (a position in
  // ListedFilters).  True when the dialog accepted it and is done.
  bool Submit(const std::string& path, int listed);
  // The Help button: help for the dialog's context id.
  void Help() const;

  // The pattern a filter stands for on this system ("*.*" is every file).
  static std::string SystemPattern(const std::string& pattern);

 private:
  void ShowRefusal(const std::string& text) const;

  FileDlgData& data_;
  std::string title_;
  int helpId_;
  bool save_;
  NameCheck check_;
  QWidget* extras_;
  QWidget* parent_;
};

// Runs a session: true when a name was submitted and accepted, false for
// Cancel.  An empty chooser restores Qt's own file dialog.
using FileChooser = std::function<bool(FileDialogSession& session)>;
void SetFileChooser(FileChooser chooser);
bool RunFileChooser(FileDialogSession& session);
