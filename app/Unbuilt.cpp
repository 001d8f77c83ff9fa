/*
 * Keeps two replaceable handlers, and while one is empty its request falls back: a layout request
 * to the general notice, the general notice to a message box.
 */
#include "app/Unbuilt.h"

#include "foundation/MessageBox.h"
#include "platform/MessageBoxHost.h"

namespace {
LayoutDialogHook& LayoutHook() {
  static LayoutDialogHook hook;
  return hook;
}
UnbuiltHook& Hook() {
  static UnbuiltHook hook;
  return hook;
}
}  // namespace

void SetUnbuiltHook(UnbuiltHook hook) { Hook() = std::move(hook); }

void ShowUnbuilt(const std::string& feature) {
  if (Hook()) {
    Hook()(feature);
    return;
  }
  MessageBoxText(MB_OK | MB_ICONINFORMATION, 0, kAppCaption, feature + " is not built yet.");
}

void SetLayoutDialogHook(LayoutDialogHook hook) { LayoutHook() = std::move(hook); }

bool RunLayoutDialog(QWidget* owner, int& arrangement, int& paneOrder) {
  if (LayoutHook()) return LayoutHook()(owner, arrangement, paneOrder);
  // An installed UnbuiltHook sees this request too; arrangement and paneOrder stay untouched.
  ShowUnbuilt("The Window Layout dialog");
  return false;
}
