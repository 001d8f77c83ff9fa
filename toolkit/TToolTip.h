#pragma once
// The small yellow tip under the mouse pointer that names a tool-bar
// button.  It shows 750 ms after a text was set (200 ms when a tip was
// requested just before, so that moving along the bar is quick), stays 5
// seconds, and shows only while the main window is the active window.
#include <QPointer>
#include <QWidget>
#include <string>

#include "toolkit/TickTimer.h"

class TToolTip : public QWidget {
 public:
  static constexpr unsigned kFirstDelayMs = 750;
  static constexpr unsigned kNextDelayMs = 200;
  static constexpr unsigned kShowMs = 5000;
  static constexpr int kMaxPaintedChars = 49;

  // The tip is a window of its own that goes with `owner` (the tool bar);
  // the owner's window stands in for the main window while the application
  // names none.
  explicit TToolTip(QWidget* owner = nullptr);
  ~TToolTip() override;

  // Windows-1252 text; an empty one only hides the tip.
  void SetText(const std::string& text);
  void Show();
  void Hide();
  // Hides and forgets that a tip was requested.
  void Reset();

  const std::string& Text() const { return text_; }
  bool IsShown() const { return shown_; }
  bool RecentlyRequested() const { return recentlyRequested_; }
  TickTimer& Timer() { return timer_; }

  // Where a tip of `size` goes for the pointer at `pointer` on a screen of
  // `screen`: below and right of the pointer, kept inside the screen.
  static QPoint Place(QPoint pointer, QSize size, QSize screen);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnTimer();
  bool MainWindowActive() const;
  QString PaintedText() const;

  QPointer<QWidget> owner_;
  std::string text_;
  bool shown_ = false;
  bool recentlyRequested_ = false;
  QSize measured_;
  TickTimer timer_;
};
