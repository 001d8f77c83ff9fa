// Every widget test program of the toolkit runs with one application object.
#include "support/WidgetTestApp.h"

namespace {
[[maybe_unused]] testing::Environment* const environment = AddWidgetTestApp("toolkit_test");
}  // namespace
