#pragma once
// What a browser asks of the main frame: its menu (Navigate, Group and
// Article) merged into the frame's menu bar while the browser is open.  The
// frame installs itself; without a frame nothing is merged.
class QMdiSubWindow;

class BrowserMenuHost {
 public:
  static constexpr int kBrowserMenuId = 20487;

  virtual ~BrowserMenuHost() = default;
  virtual void MergeBrowserMenu(QMdiSubWindow* browser, int menuId) = 0;
};

void SetBrowserMenuHost(BrowserMenuHost* host);
BrowserMenuHost* GetBrowserMenuHost();
