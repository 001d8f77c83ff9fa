#pragma once
// SelectWindowDlg: every open window of the workspace by its title, for the
// Window menu's More Windows once there are more than its list holds.
#include <string>
#include <vector>

#include "toolkit/FDialog.h"

class FListBox;

class SelectWindowDlg : public FDialog {
 public:
  static constexpr int kResId = 20712;

  // Titles in Windows-1252, shown as they are; `current` starts selected.
  SelectWindowDlg(QWidget* parent, std::vector<std::string> titles, int current);
  // The window chosen with OK or a double click, -1 for none.
  int Chosen() const { return chosen_; }

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;
  void EvNotify(int id, Notify what) override;

 private:
  void Choose();

  std::vector<std::string> titles_;
  int current_;
  FListBox* list_;
  int chosen_ = -1;
};
