/*
 * Runs the MDI workspace: it opens children through replaceable makers, numbers them for the
 * Window menu and places them on request. Commands registered in the constructor lead to the
 * methods below, and their enablers look at the list of children afresh at each query. The outbox
 * and log windows are remembered in guarded pointers, so a second open command activates the
 * existing window. The Window menu, the numbered commands and the dialog all use ListedChildren,
 * which keeps their order in agreement.
 */
#include "app/NewsReaderMDIClient.h"

#include <QMdiSubWindow>
#include <QPalette>
#include <cmath>
#include <vector>

#include "app/BrowseWin.h"
#include "app/LogWin.h"
#include "app/SelectWindowDlg.h"
#include "app/Unbuilt.h"
#include "platform/qt/AnsiText.h"
#include "messages/windows/OutBoxWin.h"
#include "toolkit/WindowEvents.h"
#include "toolkit/WindowTitle.h"

namespace {
// Held inside a function, the maker exists from its first use, so it can be set before there is a
// workspace. All workspaces share it.
NewsReaderMDIClient::ChildMaker& BrowserOpener() {
  static NewsReaderMDIClient::ChildMaker maker;
  return maker;
}
NewsReaderMDIClient::ChildMaker& OutBoxMaker() {
  static NewsReaderMDIClient::ChildMaker maker;
  return maker;
}
NewsReaderMDIClient::ChildMaker& LogMaker() {
  static NewsReaderMDIClient::ChildMaker maker;
  return maker;
}
// The height of an icon's title bar row.
constexpr int kIconRowGap = 2;
}  // namespace

void NewsReaderMDIClient::SetBrowserOpener(ChildMaker opener) { BrowserOpener() = std::move(opener); }
void NewsReaderMDIClient::SetOutBoxMaker(ChildMaker maker) { OutBoxMaker() = std::move(maker); }
void NewsReaderMDIClient::SetLogMaker(ChildMaker maker) { LogMaker() = std::move(maker); }

NewsReaderMDIClient::NewsReaderMDIClient(QWidget* parent) : QMdiArea(parent) {
  setObjectName(QStringLiteral("mdiClient"));
  ReadWorkspaceColour();
  RegisterCommands();
}

NewsReaderMDIClient::~NewsReaderMDIClient() {
  // Every child goes while the workspace is whole: a child tells the
  // workspace when it goes, also one that was closed and whose deletion is
  // still pending (no longer in the list of windows).
  std::vector<QPointer<QMdiSubWindow>> children;
  // The guarded pointers matter because deleting one child may take another with it; that entry
  // then turns null and its delete does nothing.
  for (QMdiSubWindow* sub : findChildren<QMdiSubWindow*>()) children.emplace_back(sub);
  for (const QPointer<QMdiSubWindow>& sub : children) delete sub.data();
}

void NewsReaderMDIClient::RegisterCommands() {
  Commands().On(CM_OPEN_BROWSER, [this](int) { CmOpenBrowser(); });
  Commands().On(CM_OPEN_OUTBOX, [this](int) { CmOpenOutbox(); });
  Commands().On(CM_OPEN_LOG, [this](int) { CmOpenLog(); });
  Commands().On(CM_CLOSE_ACTIVE_CHILD, [this](int) { CmCloseActiveChild(); });
  // The arrangement commands are available while there is a child.
  auto any = [this](CommandEnabler& ce) { ce.Enable(!subWindowList().isEmpty()); };
  Commands().On(CM_CASCADE_CHILDREN, [this](int) { CascadeChildren(); }, any);
  Commands().On(CM_TILE_CHILDREN_VERT, [this](int) { TileChildren(true); }, any);
  Commands().On(CM_TILE_CHILDREN_HORIZ, [this](int) { TileChildren(false); }, any);
  Commands().On(CM_ARRANGE_ICONS, [this](int) { ArrangeIcons(); }, any);
  Commands().On(CM_CLOSE_CHILDREN, [this](int) { closeAllSubWindows(); }, any);
  // The id's distance from the first is the index in creation order: 0xFF02 means the third listed
  // child. The list is read again at execution, so a number whose window has gone past the end
  // does nothing.
  Commands().OnRange(
      CM_FIRST_CHILD, CM_LAST_CHILD,
      [this](int id) {
        const auto children = ListedChildren();
        if (id - CM_FIRST_CHILD < children.size()) ActivateChild(children[id - CM_FIRST_CHILD]);
      },
      [this](CommandEnabler& ce) {
        const auto children = ListedChildren();
        const int at = ce.Id() - CM_FIRST_CHILD;
        ce.Enable(at < children.size());
        // Only the current child (also while the program is not the active
        // one) carries a mark; the others show no box at all.
        if (at < children.size() && children[at] == currentSubWindow()) ce.SetCheck(true);
      });
  Commands().On(CM_MORE_WINDOWS, [this](int) { CmMoreWindows(); }, [this](CommandEnabler& ce) {
    // The range holds nine ids, so the dialog becomes available with the tenth child.
    ce.Enable(ListedChildren().size() > CM_LAST_CHILD - CM_FIRST_CHILD + 1);
  });
}

void NewsReaderMDIClient::CmMoreWindows() {
  const QList<QMdiSubWindow*> children = ListedChildren();
  std::vector<std::string> titles;
  for (QMdiSubWindow* sub : children) titles.push_back(ToAnsi(ShownWindowTitle(sub->windowTitle())));
  // The index is -1 when no listed child is current.
  SelectWindowDlg dialog(window(), std::move(titles), static_cast<int>(children.indexOf(currentSubWindow())));
  if (dialog.RunModal() != IDOK) return;
  // A child may have gone while the dialog was open.
  const QList<QMdiSubWindow*> now = ListedChildren();
  const int chosen = dialog.Chosen();
  // The choice is an index into the list the dialog showed, not the new one. The old pointer is
  // only compared until the new list confirms that the window is still there.
  if (chosen >= 0 && chosen < children.size() && now.contains(children[chosen])) ActivateChild(children[chosen]);
}

QList<QMdiSubWindow*> NewsReaderMDIClient::ListedChildren() const {
  QList<QMdiSubWindow*> list;
  // A child inside a frame that is not yet shown is not hidden in this sense, so the first browser
  // counts even behind the splash; only children hidden themselves are left out.
  for (QMdiSubWindow* sub : subWindowList(QMdiArea::CreationOrder))
    if (!sub->isHidden()) list.push_back(sub);
  return list;
}

void NewsReaderMDIClient::ActivateChild(QMdiSubWindow* sub) {
  if (!sub) return;
  if (sub->isMinimized()) sub->showNormal();
  setActiveSubWindow(sub);
}

void NewsReaderMDIClient::ReadWorkspaceColour() {
  // The desktop's colour for an application's workspace.
  setBackground(palette().brush(QPalette::Dark));
}

bool NewsReaderMDIClient::event(QEvent* event) {
  if (event->type() == static_cast<QEvent::Type>(WM_WININICHANGE)) {
    ReadWorkspaceColour();
    viewport()->update();
    return true;
  }
  return QMdiArea::event(event);
}

QMdiSubWindow* NewsReaderMDIClient::AddChild(QWidget* child) {
  QMdiSubWindow* sub = addSubWindow(child);
  // Closing deletes the child, which also clears any guarded pointer to it.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->show();
  return sub;
}

void NewsReaderMDIClient::CmOpenBrowser() {
  if (BrowserOpener())
    BrowserOpener()(*this);
  else
    OpenBrowser(this);
}

void NewsReaderMDIClient::OpenSingle(QPointer<QWidget>& window, const ChildMaker& maker, const char* feature) {
  if (window) {
    // The remembered widget may be the sub-window itself or the widget inside one, so both are
    // compared.
    for (QMdiSubWindow* sub : subWindowList())
      if (sub == window.data() || sub->widget() == window.data()) ActivateChild(sub);
    return;
  }
  if (!maker) {
    ShowUnbuilt(feature);
    return;
  }
  // A maker that returns null leaves the pointer empty, and the next command tries again.
  window = maker(*this);
}

void NewsReaderMDIClient::CmOpenOutbox() {
  ChildMaker real = [](NewsReaderMDIClient& client) -> QWidget* {
    // The callback can outlive the workspace, so it holds a guarded pointer and does nothing once
    // the workspace is gone.
    QPointer<NewsReaderMDIClient> self(&client);
    QMdiSubWindow* sub = OpenOutBoxWin(&client, [self] {
      if (self) self->OutBoxWinClosed();
    });
    return sub ? sub->widget() : nullptr;
  };
  OpenSingle(outBoxWin_, OutBoxMaker() ? OutBoxMaker() : real, "The outbox window");
}

void NewsReaderMDIClient::CmOpenLog() {
  // The workspace is passed twice: once as the parent, once as the owner whose LogWinClosed
  // forgets the window.
  ChildMaker real = [](NewsReaderMDIClient& client) -> QWidget* { return new LogWin(&client, &client); };
  OpenSingle(logWin_, LogMaker() ? LogMaker() : real, "The log window");
}

void NewsReaderMDIClient::CmCloseActiveChild() {
  QMdiSubWindow* sub = activeSubWindow();
  if (!sub) return;
  // Not asked: the child has finished its work (a sent composition window).
  removeSubWindow(sub);
  delete sub->widget();
  delete sub;
}

QList<QMdiSubWindow*> NewsReaderMDIClient::ArrangeableChildren() const {
  // Stacking order ends with the topmost window; prepending turns it round so that the topmost
  // gets the first place when tiling.
  QList<QMdiSubWindow*> list;
  for (QMdiSubWindow* sub : subWindowList(QMdiArea::StackingOrder))
    if (sub->isVisible() && !sub->isMinimized()) list.prepend(sub);  // the active first
  return list;
}

void NewsReaderMDIClient::TileChildren(bool vertical) {
  QList<QMdiSubWindow*> children = ArrangeableChildren();
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  // A maximised child must be back to normal before it can take the geometry computed below.
  for (QMdiSubWindow* sub : children)
    if (sub->isMaximized()) sub->showNormal();
  // Up to three in one row (vertical) or column (horizontal); more in a
  // grid whose last line takes the windows left over.
  const int lines = n <= 3 ? 1 : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  // Rounded up, so only the last line can be short. Five windows give three lines of 2, 2 and 1;
  // tiled vertically in an area of 900 by 600, the first four are 450 by 200 and the last is 900
  // by 200.
  const int perLine = (n + lines - 1) / lines;
  const QRect area = viewport()->rect();
  int index = 0;
  for (int line = 0; line < lines && index < n; ++line) {
    const int inLine = std::min(perLine, n - index);
    for (int k = 0; k < inLine; ++k, ++index) {
      QRect r;
      if (vertical) {
        const int w = area.width() / inLine, h = area.height() / lines;
        r = QRect(area.left() + k * w, area.top() + line * h, w, h);
      } else {
        const int w = area.width() / lines, h = area.height() / inLine;
        r = QRect(area.left() + line * w, area.top() + k * h, w, h);
      }
      children[index]->setGeometry(r);
    }
  }
}

void NewsReaderMDIClient::CascadeChildren() {
  for (QMdiSubWindow* sub : ArrangeableChildren())
    if (sub->isMaximized()) sub->showNormal();
  cascadeSubWindows();
}

void NewsReaderMDIClient::ArrangeIcons() {
  const QRect area = viewport()->rect();
  int x = area.left(), y = area.bottom();
  int rowHeight = 0;
  for (QMdiSubWindow* sub : subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->isMinimized()) continue;
    QSize size = sub->size();
    // The first icon of a row is placed even if it is wider than the area; otherwise it would wrap
    // without end into empty rows.
    if (x > area.left() && x + size.width() > area.right()) {
      x = area.left();
      y -= rowHeight + kIconRowGap;
      rowHeight = 0;
    }
    rowHeight = std::max(rowHeight, size.height());
    // The bottom of a QRect is its last pixel row, hence the 1: with a bottom of 399, an icon 30
    // high goes to 370 and covers 370 to 399. The next row then ends at 367.
    sub->move(x, y - size.height() + 1);
    x += size.width() + kIconRowGap;
  }
}
