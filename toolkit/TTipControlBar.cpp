/*
 * Follows the pointer across a tool bar and turns each change of button into one hint report.
 * Moves reach MouseAt through the event filter that Watch puts on the child widgets, and through
 * the bar's own handler for the space between them. ReportHint hands the hint to the status bar if
 * there is one, and otherwise shows its tip part directly.
 */
#include "toolkit/TTipControlBar.h"

#include <QAction>
#include <QChildEvent>
#include <QMouseEvent>
#include <QToolButton>

#include "toolkit/CommandAction.h"
#include "toolkit/CommandHint.h"
#include "toolkit/SafeCall.h"
#include "toolkit/TTipStatusBar.h"

TTipControlBar::TTipControlBar(QWidget* parent, Qt::Orientation direction)
    : QToolBar(parent), tip_(new TToolTip(this)) {
  setOrientation(direction);
  setMouseTracking(true);
  setFloatable(false);
  setMovable(false);
}

TTipControlBar::~TTipControlBar() {
  // The status bar points back at this bar, so that pointer is cleared before it dangles.
  if (statusBar_) statusBar_->toolBar_ = nullptr;
}

bool TTipControlBar::ShowTip(const std::optional<std::string>& text) {
  if (!text) {
    tip_->Hide();
    return false;
  }
  if (!inMouseMove_) return false;
  tip_->SetText(*text);
  return true;
}

bool TTipControlBar::event(QEvent* event) {
  // Qt can send ChildAdded while the child is still being constructed, so its final class is not
  // yet known; the cast to QToolButton waits until eventFilter.
  if (event->type() == QEvent::ChildAdded) Watch(static_cast<QChildEvent*>(event)->child());
  if (event->type() == QEvent::ToolTip || event->type() == QEvent::StatusTip) return true;
  return QToolBar::event(event);
}

void TTipControlBar::Watch(QObject* child) {
  // The buttons; not the tip, a window of its own.
  if (!child->isWidgetType() || static_cast<QWidget*>(child)->isWindow()) return;
  child->installEventFilter(this);
  // Without tracking, a widget receives move events only while a mouse button is held down.
  static_cast<QWidget*>(child)->setMouseTracking(true);
}

bool TTipControlBar::eventFilter(QObject* watched, QEvent* event) {
  bool eaten = false;
  GuardedCall([&] {
    auto* button = qobject_cast<QToolButton*>(watched);
    switch (event->type()) {
      // The bar's own tip and hint take the place of Qt's.
      case QEvent::ToolTip:
      case QEvent::StatusTip:
        eaten = true;
        break;
      case QEvent::Enter:
      case QEvent::MouseMove:
      case QEvent::HoverMove:
        MouseAt(button);
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        tip_->Reset();
        break;
      default:
        break;
    }
  });
  return eaten;
}

void TTipControlBar::mouseMoveEvent(QMouseEvent* event) {
  GuardedCall([&] { MouseAt(qobject_cast<QToolButton*>(childAt(event->position().toPoint()))); });
  QToolBar::mouseMoveEvent(event);
}

void TTipControlBar::mousePressEvent(QMouseEvent* event) {
  GuardedCall([&] { tip_->Reset(); });
  QToolBar::mousePressEvent(event);
}

void TTipControlBar::leaveEvent(QEvent* event) {
  GuardedCall([&] { PointerLeft(); });
  QToolBar::leaveEvent(event);
}

void TTipControlBar::PointerLeft() {
  tip_->Reset();
  // Forgetting the button makes a return to the same one count as a change, so its hint is
  // reported again.
  MouseAt(nullptr);
}

void TTipControlBar::MouseAt(QToolButton* button) {
  // A separator or a disabled spot between buttons reports no hint.
  if (button && !button->defaultAction()) button = nullptr;
  // Further moves within one button end here. A press leaves atMouse_ alone, so moving on over the
  // pressed button does not report its hint again.
  if (button == atMouse_) return;
  atMouse_ = button;
  // Must be set before the report, because ShowTip refuses text while it is false.
  inMouseMove_ = true;
  if (button)
    ReportHint(HintOf(button->defaultAction()));
  else
    ReportHint(std::nullopt);
  inMouseMove_ = false;
}

void TTipControlBar::ReportHint(const std::optional<std::string>& hint) {
  if (statusBar_) {
    statusBar_->SetHintText(hint);
    return;
  }
  if (!hint) {
    ShowTip(std::nullopt);
    return;
  }
  ShowTip(CommandHint::Split(*hint).tip);
}
