// Every widget test program of the message windows runs with one application object.
#include "support/WidgetTestApp.h"

namespace {
[[maybe_unused]] testing::Environment* const environment = AddWidgetTestApp("messages_windows_test");
}  // namespace
