#include "app/Unbuilt.h"

#include "foundation/MessageBox.h"

namespace {
LayoutDialogHook& LayoutHook() {
  static LayoutDialogHook hook;
  return hook;
}
}  // namespace

void ShowUnbuilt(const std::string& feature) {
  MessageBoxText(MB_OK | MB_ICONINFORMATION, 0, kAppCaption, feature + " is not built yet.");
}

void SetLayoutDialogHook(LayoutDialogHook hook) { LayoutHook() = std::move(hook); }

bool RunBrowserLayoutDlg(QWidget* owner, int& arrangement, int& paneOrder) {
  if (LayoutHook()) return LayoutHook()(owner, arrangement, paneOrder);
  ShowUnbuilt("The Window Layout dialog");
  return false;
}
