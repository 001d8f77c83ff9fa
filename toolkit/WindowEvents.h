#pragma once
// Program-wide notices that the main window passes down to every window
// inside it: WM_SETTINGS_CHANGED after the settings were written (with the
// set of changed setting indexes) and WM_WININICHANGE after the desktop's
// own settings changed.  They are sent, not posted: the set lives only for
// the call.
#include <QEvent>

class SetN;

enum : int {
  WM_SETTINGS_CHANGED = 0x040F,
  WM_WININICHANGE = 0x001A + QEvent::User,
};

class SettingsChangedEvent : public QEvent {
 public:
  explicit SettingsChangedEvent(const SetN& changed)
      : QEvent(static_cast<QEvent::Type>(WM_SETTINGS_CHANGED)), changed_(changed) {}
  const SetN& Changed() const { return changed_; }

 private:
  const SetN& changed_;
};

class WinIniChangeEvent : public QEvent {
 public:
  // section null: every section may have changed.
  explicit WinIniChangeEvent(const char* section)
      : QEvent(static_cast<QEvent::Type>(WM_WININICHANGE)), section_(section) {}
  const char* Section() const { return section_; }

 private:
  const char* section_;
};

// Sends the event to every descendant of the window, depth first: each child
// in stacking order, then that child's own descendants, before the next.
void BroadcastToChildren(class QWidget* window, QEvent* event);
