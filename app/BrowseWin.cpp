/*
 * Creates, counts, places and closes the browser windows of the MDI workspace. OpenBrowser
 * enforces the upper limit and closeEvent the lower one. The constructor and destructor keep a
 * shared count, which also decides whether the windows' Close items are enabled. The last focused
 * browser is shared state as well, and it alone stores its placement on closing, for the next
 * browser that opens in a workspace with no active window.
 */
#include "app/BrowseWin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>

#include "app/BrowseWinClient.h"
#include "app/BrowserMenuHost.h"
#include "app/Pane.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/WindowPlacement.h"
#include "toolkit/ProgramPicture.h"
#include "toolkit/SafeCall.h"

namespace {

// The workspace's size as it will be shown.  The first browser opens while
// the frame is still hidden behind the splash, when the workspace has not
// been laid out and its viewport keeps a placeholder size: the default
// splitter positions would be shares of that and leave panes a few pixels
// wide.  Laying out the frame early gives its real size.
QSize WorkspaceSize(QMdiArea* area) {
  if (area->isVisible()) return area->viewport()->size();
  if (QLayout* frame = area->window()->layout()) frame->activate();
  return area->contentsRect().size();
}
// These values are written to the stored placement and compared when it is read back, so changing
// them would misread saved settings.
constexpr unsigned kShowNormal = 1;
constexpr unsigned kShowMaximized = 3;

int& browserCount() {
  static int count = 0;
  return count;
}

QPointer<BrowseWin>& lastFocusedBrowser() {
  // A QPointer turns null when its window is destroyed, so LastFocused returns null then and not a
  // dangling pointer.
  static QPointer<BrowseWin> last;
  return last;
}

BrowserMenuHost*& menuHost() {
  static BrowserMenuHost* host = nullptr;
  return host;
}
}  // namespace

void SetBrowserMenuHost(BrowserMenuHost* host) { menuHost() = host; }
BrowserMenuHost* GetBrowserMenuHost() { return menuHost(); }

int BrowseWin::Count() { return browserCount(); }
BrowseWin* BrowseWin::LastFocused() { return lastFocusedBrowser().data(); }

BrowseWin::BrowseWin(QMdiArea* area, const BrowserPaneFactory& factory) : area_(area) {
  // The neighbour is examined before this window joins the area, because adding and showing it can
  // change which window is active.
  QMdiSubWindow* active = area->activeSubWindow();
  const bool firstChild = active == nullptr;
  const bool maximizedNeighbour = active && active->isMaximized();
  client_ = new BrowseWinClient(this, WorkspaceSize(area), factory);
  setWidget(client_);
  setWindowIcon(ProgramPicture::Icon(kIconId));
  // Closing destroys the window, and the destructor then lowers the count.
  setAttribute(Qt::WA_DeleteOnClose);
  ++browserCount();
  area->addSubWindow(this);
  client_->UpdateCaption();
  setWindowTitle(client_->windowTitle());
  connect(client_, &QWidget::windowTitleChanged, this, Guarded([this](const QString& t) { setWindowTitle(t); }));
  // Focus on any widget inside the browser counts as its own. When focus leaves the program, the
  // new widget is null and the last browser is kept.
  connect(qApp, &QApplication::focusChanged, this, Guarded([this](QWidget*, QWidget* now) {
            if (now && (now == this || isAncestorOf(now))) lastFocusedBrowser() = this;
          }));
  ApplyStoredPlacement(maximizedNeighbour, firstChild);
  if (BrowserMenuHost* host = GetBrowserMenuHost()) host->MergeBrowserMenu(this, BrowserMenuHost::kBrowserMenuId);
  // Runs after the count was raised, so opening a second browser enables Close on the first one
  // too.
  UpdateCloseItems(area_);
}

BrowseWin::~BrowseWin() {
  if (browserCount() > 0) --browserCount();
  if (area_) UpdateCloseItems(area_);
}

// A maximized neighbour decides first, and a browser beside other windows is simply shown. Only
// the first child uses the stored placement, or is maximized when none is stored.
void BrowseWin::ApplyStoredPlacement(bool maximizedNeighbour, bool firstChild) {
  if (maximizedNeighbour) {
    showMaximized();
    return;
  }
  if (!firstChild) {
    show();
    return;
  }
  WindowPlacement p;
  if (!ParamTable::GetPlacement(kParamViewBrowserPosition, p)) {
    showMaximized();
    return;
  }
  // The stored right and bottom are exclusive while QRect's corners are inclusive, hence the -1:
  // left 10 and right 410 give a width of 400. The geometry is set before maximizing, so that
  // there is a normal size to restore to.
  setGeometry(QRect(QPoint(p.left, p.top), QPoint(p.right - 1, p.bottom - 1)));
  if (p.showCmd == kShowMaximized)
    showMaximized();
  else
    show();
}

// Either the Close shortcut or the text identifies the item; null when there is no system menu or
// no match.
QAction* BrowseWin::CloseItem() const {
  QMenu* menu = systemMenu();
  if (!menu) return nullptr;
  for (QAction* a : menu->actions())
    if (a->shortcuts().contains(QKeySequence(QKeySequence::Close)) || a->text() == QStringLiteral("&Close"))
      return a;
  return nullptr;
}

// Every browser is updated, since one opening or closing changes the answer for all: with two open
// Close is enabled, with one it is not.
void BrowseWin::UpdateCloseItems(QMdiArea* area) {
  for (QMdiSubWindow* w : area->subWindowList())
    if (auto* b = dynamic_cast<BrowseWin*>(w))
      if (QAction* close = b->CloseItem()) close->setEnabled(browserCount() >= 2);
}

void BrowseWin::StorePlacement() {
  WindowPlacement p;
  // A maximized or minimized window's geometry is not the one to restore, so its normal geometry
  // is stored.
  const QRect r = isMaximized() || isMinimized() ? QRect(normalGeometry()) : geometry();
  p.left = r.left();
  p.top = r.top();
  p.right = r.left() + r.width();
  p.bottom = r.top() + r.height();
  p.showCmd = isMaximized() ? kShowMaximized : kShowNormal;
  QMdiSubWindow* active = area_ ? area_->activeSubWindow() : nullptr;
  // A browser in normal state is still stored as maximized when the active window is maximized.
  if (p.showCmd == kShowNormal && active && active->isMaximized()) p.showCmd = kShowMaximized;
  ParamTable::SetPlacement(kParamViewBrowserPosition, p);
}

bool BrowseWin::CanClose() {
  // Panes that do not implement CloseQuery have no say. The first refusal ends the check before
  // any placement is stored.
  for (int index = 0; index < 3; ++index)
    if (auto* pane = dynamic_cast<CloseQuery*>(client_->PaneAt(index)); pane && !pane->CanClose()) return false;
  if (this == LastFocused()) StorePlacement();
  return true;
}

void BrowseWin::closeEvent(QCloseEvent* event) {
  GuardedCall([&] {
    // The last browser stays open: the program always shows one.
    if (browserCount() <= 1 || !CanClose()) {
      event->ignore();
      return;
    }
    QMdiSubWindow::closeEvent(event);
  });
}

// Returns null when the limit is reached, so callers must test the result. An opened browser
// deletes itself on closing.
BrowseWin* OpenBrowser(QMdiArea* area, const BrowserPaneFactory& factory) {
  if (BrowseWin::Count() >= BrowseWin::kMaxBrowsers) {
    MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, nullptr,
                     "Sorry.  Marivel cannot open more than %d Newsgroup windows at a time.",
                     BrowseWin::kMaxBrowsers);
    return nullptr;
  }
  return new BrowseWin(area, factory);
}
