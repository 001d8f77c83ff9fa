// The dialog tests of the online engine run with one widget application.
#include "support/WidgetTestApp.h"

namespace {
[[maybe_unused]] testing::Environment* const environment = AddWidgetTestApp("online_dialogs_test");
}  // namespace
