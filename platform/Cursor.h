#pragma once
// The window-system side of the wait cursor.  The application installs the
// Qt host; without one (tests, no display) the calls do nothing.
class CursorHost {
 public:
  virtual ~CursorHost() = default;
  // Shows the wait cursor over the current one; calls nest.
  virtual void PushWaitCursor() = 0;
  // Brings back the cursor shown before the matching PushWaitCursor.
  virtual void PopCursor() = 0;
};

// Null restores the built-in host, which does nothing.
void InstallCursorHost(CursorHost* host);
CursorHost& GetCursorHost();
