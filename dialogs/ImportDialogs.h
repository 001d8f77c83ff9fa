#pragma once
// The two small dialogs of the import at first-run setup: which program to
// take the information from, and the directory where that program is stored.
#include <string>

#include "toolkit/FDialog.h"
#include "toolkit/RadioGroup.h"

class FEdit;

// "Use Information From Another Program": the program, and whether its list
// of newsgroups is copied too.  Both are read back after OK.
class AutoInitDlg : public FDialog {
 public:
  static constexpr int kResId = 20656;
  static constexpr int kFirstProgramId = 101, kCopyCheckId = 105;

  AutoInitDlg(QWidget* parent, int program, bool copyGroups);
  int Program() const { return program_; }
  bool CopyGroups() const { return copy_; }

 protected:
  void SetupWindow() override;
  bool CanClose() override;

 private:
  RadioGroup programs_;
  int program_;
  bool copy_;
};

// Asks for the directory where the program is stored; OK only with one typed.
class GetDirDlg : public FDialog {
 public:
  static constexpr int kResId = 20695;
  static constexpr int kPromptId = 101, kDirEditId = 102;

  GetDirDlg(QWidget* parent, int program);
  const std::string& Directory() const { return directory_; }

 protected:
  void SetupWindow() override;
  bool CanClose() override;

 private:
  int program_;
  FEdit* edit_;
  std::string directory_;
};
