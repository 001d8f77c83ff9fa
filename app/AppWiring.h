#pragma once
// The program's real parts put behind the seams that the windows were built
// over: the three real panes in every browser, the settings notice reaching
// the panes and the outbox window, and the dialogs behind the hooks that
// would otherwise say that a feature is not built.
#include <QObject>
#include <memory>

#include "app/BrowserPanes.h"

class QEvent;

// The group pane, the article list pane and the article pane of a browser.
BrowserPanes MakeRealBrowserPanes(QWidget* parent);

// Passes the frame's settings-changed notice, as it is broadcast to every
// window, to the windows that act on changed settings.
class SettingsNoticeRouter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// What InstallAppWiring put in place; dropping it takes it out again.
class AppWiring {
 public:
  AppWiring();
  ~AppWiring();
  AppWiring(const AppWiring&) = delete;
  AppWiring& operator=(const AppWiring&) = delete;

 private:
  std::unique_ptr<SettingsNoticeRouter> router_;
};
