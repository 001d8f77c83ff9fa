/*
 * Opens composition windows as MDI children and keeps a registry from outbox key to window, so a
 * stored message has one window at a time. OpenOrActivate either raises the registered window or
 * builds a new one, whose constructor enters the key and whose destructor removes it. Closing runs
 * through closeEvent, which asks the client unless closing_ is already set; the client itself
 * closes the window through CloseNow.
 */
#include "messages/windows/MsgWin.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <unordered_map>

#include "database/text/TextBuf.h"
#include "messages/windows/MsgWinClient.h"
#include "msgformat/MsgFields.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/MenuDescription.h"
#include "toolkit/MergedMenu.h"
#include "toolkit/ProgramPicture.h"

namespace {

constexpr int kNewsIcon = 20691;
constexpr int kMailIcon = 20692;
// The "&Message" menu merged while the window is active, and its keys.
constexpr int kMsgWinMenu = 20522;
constexpr int kMsgWinAccelerators = 20715;

// The QPointer turns null when the area is destroyed, which the callers test.
QPointer<QMdiArea>& Area() {
  static QPointer<QMdiArea> area;
  return area;
}

std::unordered_map<std::uint32_t, MsgWin*>& Registry() {
  static std::unordered_map<std::uint32_t, MsgWin*> registry(111);
  return registry;
}

}  // namespace

void MsgWin::SetMdiArea(QMdiArea* area) { Area() = area; }

bool MsgWin::IsOpen(std::uint32_t key) { return key != 0 && Registry().count(key) != 0; }

void MsgWin::NotifySettingsChanged(const SetN& changed) {
  QMdiArea* area = Area();
  if (!area) return;
  for (QMdiSubWindow* sub : area->subWindowList())
    if (auto* win = dynamic_cast<MsgWin*>(sub->widget())) win->Client().OnSettingsChanged(changed);
}

MsgWin* MsgWin::OpenNew(int kind, std::unique_ptr<MsgFields> fields, std::unique_ptr<TextBuf> text) {
  return OpenOrActivate(0, 0, kind == 1, std::move(fields), std::move(text));
}

MsgWin* MsgWin::OpenOrActivate(std::uint32_t key, std::int32_t index, bool isMail,
                               std::unique_ptr<MsgFields> fields, std::unique_ptr<TextBuf> text) {
  QMdiArea* area = Area();
  if (!area) return nullptr;
  if (key != 0) {
    auto found = Registry().find(key);
    if (found != Registry().end()) {
      if (QMdiSubWindow* sub = found->second->SubWindow()) area->setActiveSubWindow(sub);
      // The fields and text passed in are dropped here; the open window keeps its own, with any
      // unsaved edits.
      return found->second;
    }
  }
  // Read before the new sub-window joins the area and can become the active one.
  QMdiSubWindow* active = area->activeSubWindow();
  const bool maximized = !active || active->isMaximized();
  auto* win = new MsgWin(key, index, isMail, std::move(fields), std::move(text));
  QMdiSubWindow* sub = area->addSubWindow(win);
  // Closing must destroy the window, as the destructor is what frees the key for IsOpen.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(ProgramPicture::Icon(isMail ? kMailIcon : kNewsIcon));
  if (maximized)
    sub->showMaximized();
  else
    sub->show();
  area->setActiveSubWindow(sub);
  win->client_->SetFocusAtStart();
  return win;
}

MsgWin::MsgWin(std::uint32_t key, std::int32_t index, bool isMail, std::unique_ptr<MsgFields> fields,
               std::unique_ptr<TextBuf> text) {
  // registeredKey_ stays 0 for a new message or a key already taken, so the destructor cannot
  // erase another window's entry.
  if (key != 0 && !IsOpen(key)) {
    registeredKey_ = key;
    Registry()[key] = this;
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  client_ = std::make_unique<MsgWinClient>(this, isMail ? MailComposeForm() : NewsComposeForm(), key,
                                           index, std::move(fields), std::move(text));
  // Both callbacks are set before Create, so that a caption reported during setup is not lost.
  client_->SetCaptionListener([this](const std::string& caption) { SetCaption(caption); });
  client_->SetOnClose([this] { CloseNow(); });
  client_->Create();
  if (QWidget* form = client_->Window()) layout->addWidget(form);
  SetCaption(client_->Caption());
  SetMergedMenuId(this, kMsgWinMenu);
  // The editor's own find keys, wherever the focus is in the window.
  LoadAcceleratorTable(kMsgWinAccelerators, Accelerators());
}

MsgWin::~MsgWin() {
  if (registeredKey_ != 0) Registry().erase(registeredKey_);
  client_.reset();
}

QMdiSubWindow* MsgWin::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void MsgWin::SetCaption(const std::string& caption) {
  setWindowTitle(FromAnsi(caption));
  if (QMdiSubWindow* sub = SubWindow()) sub->setWindowTitle(FromAnsi(caption));
}

void MsgWin::CloseNow() {
  // Set first, so that closeEvent accepts without asking about unsaved changes.
  closing_ = true;
  if (QMdiSubWindow* sub = SubWindow())
    sub->close();
  else
    close();
}

void MsgWin::closeEvent(QCloseEvent* event) {
  // A yes is remembered in closing_, so a further close event does not ask again.
  if (closing_ || client_->CanClose()) {
    closing_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}
