#include "app/Unbuilt.h"

#include "foundation/MessageBox.h"

void ShowUnbuilt(const std::string& feature) {
  MessageBoxText(MB_OK | MB_ICONINFORMATION, 0, nullptr, feature + " is not built yet.");
}
