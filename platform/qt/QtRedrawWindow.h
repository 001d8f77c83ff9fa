#pragma once
// A widget as the window of a WinUpdater.
#include <QPointer>
#include <QWidget>

#include "platform/RedrawWindow.h"

class QtRedrawWindow : public RedrawWindow {
 public:
  explicit QtRedrawWindow(QWidget* widget) : widget_(widget) {}

  void SetRedraw(bool on) override;
  void RepaintAll() override;

 private:
  // The widget may go away while its redrawing is off.
  QPointer<QWidget> widget_;
};
