#pragma once
// ViewGroupDlg: what to do with a group that has no articles yet (dialog
// 20654): sample its headers, get all of them, or change its subscription.
#include <cstdint>

#include "toolkit/FDialog.h"

class ViewGroupDlg : public FDialog {
 public:
  enum Result : int { kSample = 0, kGetAll = 1, kToggleSubscription = 2, kNothing = 3 };
  static constexpr int kResId = 20654;

  ViewGroupDlg(QWidget* parent, std::uint32_t sampleSize, bool subscribed);
  int Choice() const { return result_; }

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;

 private:
  std::uint32_t sampleSize_;
  bool subscribed_;
  int result_ = kNothing;
};
