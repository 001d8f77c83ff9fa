// Every widget test program of the dialogs runs with one application object.
#include "support/WidgetTestApp.h"

namespace {
[[maybe_unused]] testing::Environment* const environment = AddWidgetTestApp("dialogs_test");
}  // namespace
