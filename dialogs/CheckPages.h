#pragma once
// The pages of the Preferences sheet that are a column of check boxes, one
// per setting: Navigation and Confirmations.
#include <utility>
#include <vector>

#include "dialogs/ConfigPage.h"

class CheckListPage : public ConfigPage {
 public:
  struct Box {
    int id;
    int setting;
  };
  CheckListPage(int resId, const std::vector<Box>& boxes);

  void SaveSettings() override;
  bool ReadControls() override;

 protected:
  void SetupWindow() override;

 private:
  // In the order of the settings, which is the order they are saved in.
  std::vector<std::pair<int, PrefInt>> fields_;
};

class NavPage : public CheckListPage {
 public:
  static constexpr int kDialogId = 20702;
  NavPage();
};

// Checked means that the action asks first; the last box makes Yes the
// default button of every confirmation.
class ConfirmationPage : public CheckListPage {
 public:
  static constexpr int kDialogId = 20673;
  ConfirmationPage();
};
