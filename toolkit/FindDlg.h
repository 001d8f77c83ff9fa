#pragma once
// FindDlg: the one find dialog of the program, the base of the find dialogs
// of the panes, the outbox and the large text control.  A derived dialog
// supplies the search; a successful search closes the dialog with IDOK,
// Cancel with IDCANCEL.  Its parent is the main window.
#include <string>

#include "toolkit/FDialog.h"

class FEdit;

class FindDlg : public FDialog {
 public:
  static constexpr int kResId = 20651;
  static constexpr int kEditId = 101;
  static constexpr int kFindFirstId = 102;
  static constexpr int kFindNextId = 103;

  // The caption replaces the dialog's title; the text limit is that of FEdit
  // (the most characters plus one).
  FindDlg(const std::string& caption, const std::string& initialText, int textLimit);

  // The text of the last search, kept after the window has gone.
  const std::string& SearchText() const { return searchText_; }

 protected:
  // Searches from the start of the searched object or from its current
  // position; nonzero when found.  A derived search reports a failure itself.
  virtual int Search(bool fromStart, const std::string& text) = 0;

  void SetupWindow() override;
  bool EvCommand(int id) override;
  void EvNotify(int id, Notify what) override;

  // Find First and Find Next are enabled exactly while the edit is not empty.
  void UpdateButtons();
  void DoSearch(bool fromStart);

 private:
  FEdit* edit_;
  std::string initialText_;
  std::string searchText_;
};
