#include "app/Unbuilt.h"

#include "foundation/MessageBox.h"

namespace {
LayoutDialogHook& LayoutHook() {
  static LayoutDialogHook hook;
  return hook;
}
}  // namespace

void ShowUnbuilt(const char* feature) {
  MessageBoxPrintf(MB_OK | MB_ICONINFORMATION, 0, kAppCaption, "%s is not built yet.", feature);
}

void SetLayoutDialogHook(LayoutDialogHook hook) { LayoutHook() = std::move(hook); }

bool RunBrowserLayoutDlg(QWidget* owner, int& arrangement, int& paneOrder) {
  if (LayoutHook()) return LayoutHook()(owner, arrangement, paneOrder);
  ShowUnbuilt("The Window Layout dialog");
  return false;
}
