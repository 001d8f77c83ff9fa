#pragma once
// SigDlg: the Signatures dialog.  It edits a table of its own, loaded from
// SIG.DAT when the dialog opens and saved only on OK, and chooses the
// default signature of the default group properties.  The signature shown
// is stored into the table before another one is shown, before Add, after
// Browse and on OK; a file name the table refuses keeps it on screen.
#include <cstdint>
#include <string>

#include "messages/SignatureTable.h"
#include "toolkit/FDialog.h"

class FEdit;
class FListBox;

class SigDlg : public FDialog {
 public:
  static constexpr int kResId = 20517;
  enum : int {
    kNamesId = 101,
    kAddId = 102,
    kDeleteId = 103,
    kGroupId = 104,
    kFileId = 106,
    kRenameId = 107,
    kBrowseId = 108,
    kTextId = 109,
    kFileLabelId = 110,
    kTextLabelId = 111,
    kNamesLabelId = 112,
    kDefaultId = 113,
  };
  // A signature's text fits one string of the program.
  static constexpr int kTextLimit = 3999;
  // Room for any path the system takes (PATH_MAX less its NUL).
  static constexpr int kFileNameLimit = 4095;

  explicit SigDlg(QWidget* parent);

  SignatureTable& Table() { return table_; }
  // The names list's entry shown, -1 for none.
  int Current() const { return current_; }

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;
  void EvNotify(int id, Notify what) override;
  bool CanClose() override;

 private:
  std::string CurrentName() const;
  void ShowCurrent();
  void ShowText(const std::string& text, std::uint16_t kind);
  void EnableCurrentControls(bool enable);
  bool StoreCurrent();
  void FileNameTyped();
  void NameSelected();
  void CmAdd();
  void CmRename();
  void CmDelete();
  void CmBrowse();

  // The default-signature list: its entries carry 1 for a name, 0 for
  // "[None]".
  struct DefaultEntry {
    std::string name;
    long mark;
  };
  int FindDefaultEntry(const std::string& name, long mark) const;
  // The entry chosen, to be chosen again once the lists have changed.
  DefaultEntry ChosenDefaultEntry() const;
  void SelectDefaultEntry(const std::string& name, long mark);
  int AddDefaultName(const std::string& name);

  FListBox* names_;
  FListBox* defaults_;
  FEdit* file_;
  FEdit* text_;
  SignatureTable table_;
  int current_ = -1;
  bool showing_ = false;  // the program, not the user, is filling the controls
};

// Runs the Signatures dialog modal over the window.
void RunSignaturesDialog(QWidget* parent);
