#pragma once
// The main window's tool bar: while the pointer moves over its buttons it
// reports each button's hint, and the tip part of that hint goes to its own
// tool-tip window (Qt's tool tips and status tips of the buttons are not
// used).  A click or leaving the bar takes the tip away.
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <optional>
#include <string>

#include "toolkit/TToolTip.h"

class TTipStatusBar;

class TTipControlBar : public QToolBar {
 public:
  explicit TTipControlBar(QWidget* parent = nullptr, Qt::Orientation direction = Qt::Horizontal);
  ~TTipControlBar() override;

  // The tip text of a hint (none: hide the tip); true when it went to the
  // tip, which is so only while the bar reports a mouse move.
  bool ShowTip(const std::optional<std::string>& text);
  void HideTip() { tip_->Reset(); }

  TToolTip& Tip() { return *tip_; }
  // The button whose hint was reported last, or null.
  QToolButton* ButtonAtMouse() const { return atMouse_.data(); }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  friend class TTipStatusBar;
  void Watch(QObject* child);
  void MouseAt(QToolButton* button);
  void ReportHint(const std::optional<std::string>& hint);
  void PointerLeft();

  TToolTip* tip_;  // a window of its own that goes with the bar
  TTipStatusBar* statusBar_ = nullptr;
  QPointer<QToolButton> atMouse_;
  bool inMouseMove_ = false;
};
