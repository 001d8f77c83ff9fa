#include "app/Unbuilt.h"

#include "foundation/MessageBox.h"
#include "platform/MessageBoxHost.h"

namespace {
UnbuiltHook& Hook() {
  static UnbuiltHook hook;
  return hook;
}
}  // namespace

void SetUnbuiltHook(UnbuiltHook hook) { Hook() = std::move(hook); }

void OpenUnbuilt(const std::string& feature) {
  if (Hook()) {
    Hook()(feature);
    return;
  }
  MessageBoxText(MB_OK | MB_ICONINFORMATION, 0, nullptr,
                 feature + " is not built yet in this version of Marivel.");
}
