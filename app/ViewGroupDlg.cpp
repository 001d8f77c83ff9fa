/*
 * Labels the dialog's buttons from the constructor's values and turns the pressed one into the
 * result that Choice() gives back.
 */
#include "app/ViewGroupDlg.h"

#include <cstdio>

namespace {
constexpr int kSampleButton = 101, kGetAllButton = 102, kSubscribeButton = 103;
}  // namespace

ViewGroupDlg::ViewGroupDlg(QWidget* parent, std::uint32_t sampleSize, bool subscribed)
    : FDialog(parent, kResId), sampleSize_(sampleSize), subscribed_(subscribed) {}

void ViewGroupDlg::SetupWindow() {
  FDialog::SetupWindow();
  char text[64];
  std::snprintf(text, sizeof text, "&Sample %u Article Headers", static_cast<unsigned>(sampleSize_));
  SetDlgItemString(kSampleButton, text);
  SetDlgItemString(kSubscribeButton,
                   subscribed_ ? "&Unsubscribe from Group" : "Su&bscribe to Group");
}

bool ViewGroupDlg::EvCommand(int id) {
  // Other ids leave result_ at kNothing.
  if (id < kSampleButton || id > kSubscribeButton) return FDialog::EvCommand(id);
  // Button ids must stay consecutive and in Result's order: 102 - 101 = 1 is kGetAll.
  result_ = id - kSampleButton;
  Destroy(id);
  return true;
}
