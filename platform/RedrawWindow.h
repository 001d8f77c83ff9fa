#pragma once
// A window whose drawing can be held off while it changes a lot at once, and
// then repainted in one go (see WinUpdater).  platform/qt/QtRedrawWindow.h
// adapts a widget.
class RedrawWindow {
 public:
  virtual ~RedrawWindow() = default;
  virtual void SetRedraw(bool on) = 0;
  // Marks the whole window for repainting, background included.
  virtual void RepaintAll() = 0;
};
