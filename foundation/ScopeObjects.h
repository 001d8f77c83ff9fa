#pragma once
// Scope objects for the user interface: the wait cursor while a long step
// runs, and a window whose redrawing is held off while it changes.
#include "platform/RedrawWindow.h"

class HourGlass {
 public:
  HourGlass();
  ~HourGlass();
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;
};

// Switches the window's redrawing off; on leaving the scope switches it on
// again and repaints the whole window.
class WinUpdater {
 public:
  explicit WinUpdater(RedrawWindow& window);
  ~WinUpdater();
  WinUpdater(const WinUpdater&) = delete;
  WinUpdater& operator=(const WinUpdater&) = delete;

 private:
  RedrawWindow& window_;
};
