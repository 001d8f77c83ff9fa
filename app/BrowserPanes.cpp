/*
 * Holds the single pane factory that browsers use by default.
 */
#include "app/BrowserPanes.h"

namespace {
BrowserPaneFactory& Factory() {
  // Built on first use; empty until set.
  static BrowserPaneFactory factory;
  return factory;
}
}  // namespace

void SetBrowserPaneFactory(BrowserPaneFactory factory) { Factory() = std::move(factory); }
const BrowserPaneFactory& GetBrowserPaneFactory() { return Factory(); }
