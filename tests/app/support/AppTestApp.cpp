// Every widget test program of the main window's subsystem runs with one
// application object.
#include "support/WidgetTestApp.h"

namespace {
[[maybe_unused]] testing::Environment* const environment = AddWidgetTestApp("app_test");
}  // namespace
