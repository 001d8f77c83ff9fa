/*
 * Scope guards: the constructor pushes a wait cursor or stops redrawing, the destructor undoes it.
 */
#include "foundation/ScopeObjects.h"

#include "platform/Cursor.h"

HourGlass::HourGlass() { GetCursorHost().PushWaitCursor(); }

HourGlass::~HourGlass() { GetCursorHost().PopCursor(); }

WinUpdater::WinUpdater(RedrawWindow& window) : window_(window) { window_.SetRedraw(false); }

WinUpdater::~WinUpdater() {
  // Redraw comes back on first, so the full repaint isn't requested while it is off.
  window_.SetRedraw(true);
  window_.RepaintAll();
}
