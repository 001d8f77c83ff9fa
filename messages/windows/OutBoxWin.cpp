/*
 * Wraps an OutBoxClient in an MDI child with its title, icon and menu id. OpenOutBoxWin builds the
 * window and hands it to a sub-window that is deleted on closing; the window goes with it, and its
 * destructor runs the callback.
 */
#include "messages/windows/OutBoxWin.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "foundation/TextHelpers.h"
#include "messages/windows/OutBoxClient.h"
#include "messages/windows/OutBoxCommands.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/MergedMenu.h"
#include "toolkit/ProgramPicture.h"

OutBoxWin::OutBoxWin(QWidget* parent, std::function<void()> closed)
    : QWidget(parent), client_(new OutBoxClient(this)), closed_(std::move(closed)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(client_);
  setFocusProxy(client_);
  setWindowTitle(FromAnsi(LoadResString(kOutBoxCaptionId)));
  const QIcon icon = ProgramPicture::Icon(kOutBoxIconId);
  if (!icon.isNull()) setWindowIcon(icon);
  SetMergedMenuId(this, kOutBoxMenuId);
}

OutBoxWin::~OutBoxWin() {
  // The client's view detaches before the frame hears that the window went.
  delete client_;
  client_ = nullptr;
  // The callback may be empty, and calling an empty std::function would throw.
  if (closed_) closed_();
}

QMdiSubWindow* OpenOutBoxWin(QMdiArea* area, std::function<void()> closed) {
  QMdiSubWindow* active = area->activeSubWindow();
  // Read before the new sub-window is added, so the test cannot see the new window as the active
  // one.
  const bool maximized = !active || active->isMaximized();
  auto* window = new OutBoxWin(nullptr, std::move(closed));
  QMdiSubWindow* sub = area->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  if (maximized)
    sub->showMaximized();
  else
    sub->show();
  window->setFocus();
  return sub;
}
