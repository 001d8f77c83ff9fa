/*
 * Passes redraw switching and repaint requests to a widget while it exists.
 */
#include "platform/qt/QtRedrawWindow.h"

void QtRedrawWindow::SetRedraw(bool on) {
  if (widget_) widget_->setUpdatesEnabled(on);
}

void QtRedrawWindow::RepaintAll() {
  if (widget_) widget_->update();
}
