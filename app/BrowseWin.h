#pragma once
// BrowseWin: a newsgroup browser, an MDI child of the main frame's
// workspace around a BrowseWinClient.  At most five are open; the last one
// cannot be closed; the browser that last had the focus remembers the
// window placement of browsers in the settings.
#include <QMdiSubWindow>
#include <QPointer>

#include "app/BrowserPanes.h"
#include "app/CloseQuery.h"
#include "toolkit/CommandChain.h"

class BrowseWinClient;
class QMdiArea;

class BrowseWin : public QMdiSubWindow, public CloseQuery {
 public:
  static constexpr int kMaxBrowsers = 5;
  static constexpr int kIconId = 20688;

  BrowseWin(QMdiArea* area, const BrowserPaneFactory& factory);
  ~BrowseWin() override;

  BrowseWinClient* Client() const { return client_; }
  // Open browsers (never below 0).
  static int Count();
  // The browser that most recently received the focus; null once it is gone.
  static BrowseWin* LastFocused();
  // The Close item of every browser's system menu: grey while only one is open.
  static void UpdateCloseItems(QMdiArea* area);
  QAction* CloseItem() const;

  // The framework's answer: each pane that asks before closing agrees (the
  // article list pane's sampled articles); the last focused browser then
  // stores the placement.
  bool CanClose() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApplyStoredPlacement(bool maximizedNeighbour, bool firstChild);
  void StorePlacement();

  QMdiArea* area_;
  BrowseWinClient* client_;
};

// Opens another browser on the workspace, or refuses a sixth with a message.
BrowseWin* OpenBrowser(QMdiArea* area, const BrowserPaneFactory& factory = GetBrowserPaneFactory());
