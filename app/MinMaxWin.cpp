/*
 * Draws a caption-sized button and turns a left press and release into the zoom command. A press
 * grabs the mouse and starts tracking, moves while tracking only switch the pressed look, and the
 * release ends tracking and sends the command if the pointer is still over the button. SetZoomed
 * changes the look from outside and sends nothing.
 */
#include "app/MinMaxWin.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QStyleOption>

#include "app/BrowserMetrics.h"
#include "app/PaneCommands.h"
#include "toolkit/CommandChain.h"
#include "toolkit/ProgramPicture.h"
#include "toolkit/SafeCall.h"

MinMaxWin::MinMaxWin(QWidget* parent)
    : QWidget(parent),
      zoomPicture_(ProgramPicture::Load(kZoomPicture)),
      restorePicture_(ProgramPicture::Load(kRestorePicture)) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  setFocusPolicy(Qt::NoFocus);
}

QSize MinMaxWin::sizeHint() const { return {kCaptionButtonSize, kCaptionButtonSize}; }

bool MinMaxWin::SetZoomed(bool zoomed) {
  if (zoomedLook_ == zoomed) return false;
  zoomedLook_ = zoomed;
  repaint();
  return true;
}

void MinMaxWin::paintEvent(QPaintEvent*) {
  GuardedCall([&] {
    QPainter dc(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= pressedLook_ ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &dc, this);
    // The pressed form sits one pixel down and right, as a pushed button's face.
    const int side = std::min(width(), height()) - 4;
    // The square picture is centred: a button 20 wide and 16 high gives a side of 12, placed at
    // (4, 2).
    QRect picture((width() - side) / 2, (height() - side) / 2, side, side);
    if (pressedLook_) picture.translate(1, 1);
    if (const auto& svg = zoomedLook_ ? restorePicture_ : zoomPicture_) svg->render(&dc, picture);
  });
}

void MinMaxWin::mousePressEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (event->button() != Qt::LeftButton) return;
    tracking_ = true;
    pressedLook_ = true;
    grabMouse();
    repaint();
  });
}

void MinMaxWin::mouseMoveEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (!tracking_) return;
    const bool inside = rect().contains(event->position().toPoint());
    // Repainting only when the pointer crosses the edge lets the button rise outside and sink
    // again on return while the mouse is held.
    if (inside != pressedLook_) {
      pressedLook_ = inside;
      repaint();
    }
  });
}

void MinMaxWin::mouseReleaseEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (!tracking_ || event->button() != Qt::LeftButton) return;
    Released(rect().contains(event->position().toPoint()));
  });
}

void MinMaxWin::Released(bool inside) {
  // Tracking and the grab end before the command runs, so whatever the command opens finds the
  // mouse free.
  tracking_ = false;
  pressedLook_ = false;
  releaseMouse();
  repaint();
  if (!inside) return;
  zoomedLook_ = !zoomedLook_;
  CommandChain::Execute(CM_ZOOM_WINDOW, parentWidget());
}
