/*
 * Lays out a header, zoom button and body, follows the application's focus to keep the active look
 * right, and turns command ids into calls on virtual operations. The constructor fills the command
 * and key tables; a subclass then supplies its body and header through SetHeaderAndBody, and until
 * that happens both stay null and are tested before use. A command reaching EvCommand goes to the
 * body's table first and then along the chain from the pane outward. The group commands all draw
 * on GetCabinet, GetCurrentGroup and GetSelectedGroups, so overriding those, or just
 * GetArticleList, redirects them together.
 */
#include "app/Pane.h"

#include <QApplication>
#include <QFocusEvent>

#include "app/BrowserMetrics.h"
#include "app/MinMaxWin.h"
#include "app/PaneAccelerators.h"
#include "app/PaneCommands.h"
#include "app/PaneFindDlg.h"
#include "app/PaneHost.h"
#include "database/articles/ArticleList.h"
#include "database/articles/GroupProps.h"
#include "database/docview/Cabinet.h"
#include "foundation/MessageBox.h"
#include "foundation/ScopeObjects.h"
#include "foundation/TextHelpers.h"
#include "toolkit/HeaderWin.h"
#include "toolkit/SafeCall.h"

namespace {
constexpr int kSampleTextId = 4376;

// A null widget counts as outside. The equality test is needed because isAncestorOf does not count
// a widget as its own ancestor.
bool IsInside(const QWidget* w, const QWidget* ancestor) {
  return w && (w == ancestor || ancestor->isAncestorOf(w));
}
}  // namespace

Pane::Pane(QWidget* parent, std::string name)
    : QFrame(parent), name_(std::move(name)), zoomButton_(new MinMaxWin(this)) {
  setWindowTitle(QString::fromLatin1(name_.c_str()));
  setObjectName(QString::fromLatin1(name_.c_str()));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setFocusPolicy(Qt::StrongFocus);
  AddCommands();
  FillPaneAccelerators(Accelerators());
  // The signal is application-wide, so a pane also hears moves that do not concern it, and
  // OnFocusChanged has to filter them. Passing this as context ends the connection when the pane
  // is destroyed.
  connect(qApp, &QApplication::focusChanged, this,
          Guarded([this](QWidget* old, QWidget* now) { OnFocusChanged(old, now); }));
}

Pane::~Pane() = default;

PaneHost* Pane::Host() const { return FindPaneHost(parentWidget()); }

void Pane::SetHeaderAndBody(QWidget* body, HeaderWin* header) {
  body_ = body;
  header_ = header;
  if (body_) setFocusProxy(body_);
  PlaceChildren();
}

// QRect::right() is left + width - 1, hence the + 1. With left 1, width 300 and a button size of
// 16, say, right() is 300, the button starts at 285 and the header covers 1 to 284. Without a
// header, the strip keeps the button's height. The body starts one pixel further left and is one
// wider, so its right edge stays in place; its height is held at 0 when the pane is shorter than
// the strip.
void Pane::PlaceChildren() {
  const QRect r = contentsRect();
  const int headerHeight = header_ ? header_->sizeHint().height() : kCaptionButtonSize;
  zoomButton_->setGeometry(r.right() + 1 - kCaptionButtonSize, r.top(), kCaptionButtonSize,
                           headerHeight);
  if (header_) header_->setGeometry(r.left(), r.top(), r.width() - kCaptionButtonSize, headerHeight);
  // The body's own left border falls on the pane's, so only one line shows.
  if (body_)
    body_->setGeometry(r.left() - 1, r.top() + headerHeight, r.width() + 1,
                       std::max(0, r.height() - headerHeight));
}

void Pane::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  GuardedCall([&] { PlaceChildren(); });
}

void Pane::SetLayoutState(Pane* /*activePane*/, bool zoomed) {
  if (header_) header_->ShowCornerMark(!zoomed);
  zoomButton_->SetZoomed(zoomed);
}

// Only switches the header off; EvSetFocus switches it on. Moves within the pane change nothing,
// while a null `getting`, as when the application loses the focus, counts as leaving.
bool Pane::FocusChanged(QWidget* losing, QWidget* getting) {
  if (header_ && IsInside(losing, this) && !IsInside(getting, this)) header_->SetActive(false);
  return true;
}

// EvSetFocus runs only on entry from outside, but FocusChanged is called for each move, so an
// override also sees those between other widgets.
void Pane::OnFocusChanged(QWidget* old, QWidget* now) {
  if (IsInside(now, this) && !IsInside(old, this)) EvSetFocus();
  FocusChanged(old, now);
}

void Pane::focusInEvent(QFocusEvent* event) {
  QFrame::focusInEvent(event);
  // Reached when the pane itself gets the focus, which is then handed to the body with the same
  // reason. EvSetFocus may run a second time for the same move through OnFocusChanged, so it must
  // bear repetition.
  GuardedCall([&] {
    EvSetFocus();
    if (body_) body_->setFocus(event->reason());
  });
}

void Pane::EvSetFocus() {
  if (PaneHost* host = Host()) host->ChangeActivePane(this);
  if (header_) header_->SetActive(true);
}

// --- the group side -------------------------------------------------------

bool Pane::HasSelectedGroups() {
  Cabinet* cabinet = GetCabinet();
  return cabinet && cabinet->IsValidRow(GetCurrentGroup());
}

Cabinet* Pane::GetCabinet() {
  ArticleList* list = GetArticleList();
  return list ? list->GetCabinet() : nullptr;
}

SetN Pane::GetSelectedGroups() {
  const std::int32_t row = GetCurrentGroup();
  Cabinet* cabinet = GetCabinet();
  // Checked before the cast below, which would turn a row of -1 into 4294967295.
  if (!cabinet || !cabinet->IsValidRow(row)) return SetN();
  return SetN(static_cast<std::uint32_t>(row), true);
}

std::int32_t Pane::GetCurrentGroup() {
  ArticleList* list = GetArticleList();
  return list ? list->GetCabinetIndex() : -1;
}

// With this default there is no cabinet and the current row is -1, so the group commands stay
// disabled and do nothing.
ArticleList* Pane::GetArticleList() { return nullptr; }

bool Pane::EvCommand(int id) {
  if (auto* target = dynamic_cast<CommandTarget*>(body_.data())) {
    if (const CommandTable::Entry* e = target->Commands().Find(id); e && e->handler) {
      // Runs a copy, so the callable outlives its table entry should the command destroy the body
      // or change its table.
      CommandTable::Handler run = e->handler;
      run(id);
      return true;
    }
  }
  return CommandChain::Execute(id, this);
}

// --- Find -------------------------------------------------------------------

bool Pane::CanFind() { return false; }
bool Pane::FindNext(bool, const std::string&) { return false; }
PaneFindInfo Pane::GetFindInfo() { return {}; }

bool Pane::FindText(bool fromTop, const std::string& text) {
  bool found = false;
  {
    // The inner block ends the wait cursor before the "not found" message appears.
    HourGlass wait;
    found = FindNext(fromTop, text);
  }
  if (!found) {
    const PaneFindInfo info = GetFindInfo();
    MessageBoxRes(MB_OK, 0, info.captionId, info.notFoundFormatId, text.c_str());
  }
  return found;
}

void Pane::CmFind() {
  const PaneFindInfo info = GetFindInfo();
  PaneFindDlg dlg(this, LoadResString(info.captionId), findText_, info.textLimit);
  dlg.RunModal();
}

// Repeats the test of CeFindNext, so a direct call with no stored text does nothing.
void Pane::CmFindNext() {
  if (CanFind() && !findText_.empty()) FindText(false, findText_);
}

void Pane::CeFind(CommandEnabler& ce) { ce.Enable(CanFind()); }

void Pane::CeFindNext(CommandEnabler& ce) { ce.Enable(CanFind() && !findText_.empty()); }

// --- the commands of every pane --------------------------------------------

void Pane::CmGetHeaders(int id) {
  switch (id) {
    case CM_GET_NEW_HEADERS: GetHeaders(0); break;
    case CM_CATCH_UP_HEADERS: GetHeaders(1); break;
    case CM_SAMPLE_HEADERS: GetHeaders(2); break;
    case CM_GET_ALL_HEADERS: GetHeaders(3); break;
    default: break;
  }
}

void Pane::CeSampleHeaders(CommandEnabler& ce) {
  // The item's text is rebuilt at each enabling, so it follows a changed sample size.
  ce.SetText(FormatResString(kSampleTextId, static_cast<int>(DefGroupProps::GetSampleSize())));
  CeGetHeaders(ce);
}

void Pane::CmSubscribe() {
  Cabinet* cabinet = GetCabinet();
  if (!cabinet) return;
  // The current group decides for the whole set: if an override returns rows 4 and 7 and the
  // current row 4 is subscribed, both are unsubscribed.
  const bool subscribed = cabinet->GetItem(GetCurrentGroup()).subscribed != 0;
  cabinet->Subscribe(GetSelectedGroups(), !subscribed);
}

void Pane::CeSubscribe(CommandEnabler& ce) {
  const bool enabled = HasSelectedGroups();
  ce.Enable(enabled);
  // The && keeps GetCabinet and GetItem from being reached without a cabinet and a valid row.
  ce.SetCheck(enabled && GetCabinet()->GetItem(GetCurrentGroup()).subscribed != 0);
}

void Pane::CmGroupProperties() {
  if (Cabinet* cabinet = GetCabinet()) cabinet->EditProperties(GetSelectedGroups());
}

void Pane::CmPurgeSelectedGroups() {
  if (Cabinet* cabinet = GetCabinet()) cabinet->Purge(GetSelectedGroups());
}

void Pane::CmDeleteGroup() {
  if (Cabinet* cabinet = GetCabinet()) cabinet->DeleteGroups(GetSelectedGroups());
}

void Pane::CeGroupCommand(CommandEnabler& ce) { ce.Enable(HasSelectedGroups()); }

void Pane::CmZoomWindow() {
  if (PaneHost* host = Host()) {
    // The host's zoom command takes no pane, so this one is made active first.
    host->SetActivePane(this);
    host->CmZoomWindow();
  }
}

void Pane::AddCommands() {
  CommandTable& t = Commands();
  // The lambdas copy the member pointers because `run` and `enable` are gone once `on` returns.
  // Calls through them still dispatch virtually, so registering from the base constructor reaches
  // the subclass's versions later.
  auto on = [&](int id, void (Pane::*run)(), void (Pane::*enable)(CommandEnabler&)) {
    t.On(id, [this, run](int) { (this->*run)(); },
         [this, enable](CommandEnabler& ce) { (this->*enable)(ce); });
  };
  on(CM_SKIP_NEXT_UNREAD, &Pane::SkipToNextUnread, &Pane::CeSkipToNextUnread);
  on(CM_SKIP_NEXT_UNREAD_GROUP, &Pane::SkipToNextUnreadGroup, &Pane::CeSkipToNextUnreadGroup);
  // These four commands keep their id, from which CmGetHeaders picks the mode.
  auto getHeaders = [this](int id) { CmGetHeaders(id); };
  auto ceHeaders = [this](CommandEnabler& ce) { CeGetHeaders(ce); };
  t.On(CM_GET_NEW_HEADERS, getHeaders, ceHeaders);
  t.On(CM_CATCH_UP_HEADERS, getHeaders, ceHeaders);
  t.On(CM_SAMPLE_HEADERS, getHeaders, [this](CommandEnabler& ce) { CeSampleHeaders(ce); });
  t.On(CM_GET_ALL_HEADERS, getHeaders, ceHeaders);
  on(CM_MARK_READ, &Pane::MarkRead, &Pane::CeMarkRead);
  on(CM_MARK_ALL_READ, &Pane::MarkAllRead, &Pane::CeMarkAllRead);
  on(CM_MARK_UNREAD, &Pane::MarkUnread, &Pane::CeMarkUnread);
  on(CM_MARK_ALL_UNREAD, &Pane::MarkAllUnread, &Pane::CeMarkAllUnread);
  on(CM_VIEW_NEXT_UNREAD, &Pane::ViewNextUnread, &Pane::CeViewNextUnread);
  on(CM_NEW_ARTICLE, &Pane::NewArticle, &Pane::CeNewArticle);
  on(CM_FOLLOW_UP, &Pane::FollowUp, &Pane::CeFollowUp);
  on(CM_REPLY_EMAIL, &Pane::ReplyViaEmail, &Pane::CeReplyViaEmail);
  on(CM_FORWARD_EMAIL, &Pane::ForwardViaEmail, &Pane::CeForwardViaEmail);
  on(CM_SUBSCRIBE, &Pane::CmSubscribe, &Pane::CeSubscribe);
  on(CM_GROUP_PROPERTIES, &Pane::CmGroupProperties, &Pane::CeGroupCommand);
  on(CM_PROPERTIES, &Pane::CmGroupProperties, &Pane::CeGroupCommand);
  on(CM_PURGE_SELECTED_GROUPS, &Pane::CmPurgeSelectedGroups, &Pane::CeGroupCommand);
  on(CM_DELETE_GROUP, &Pane::CmDeleteGroup, &Pane::CeGroupCommand);
  t.On(CM_ZOOM_WINDOW, [this](int) { CmZoomWindow(); });
  on(CM_FIND, &Pane::CmFind, &Pane::CeFind);
  on(CM_FIND_NEXT, &Pane::CmFindNext, &Pane::CeFindNext);
}
