#pragma once
// The log window: an MDI child showing the status lines of the online
// connections as the task manager reports them.  Nothing is stored: the
// window holds the last lines for as long as it exists.
#include <QMdiSubWindow>

#include "app/LogList.h"
#include "database/docview/View.h"

class QMdiArea;

// The list and its view on the task manager's document.
class LogWinClient : public LogList, public View {
 public:
  // The task manager's document is opened, or found open, through the
  // document manager.
  LogWinClient(QWidget* parent, DocMgr& docMgr);

  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;
};

// Told when the log window goes, so that the next Open Log makes a new one.
class LogWinOwner {
 public:
  virtual ~LogWinOwner() = default;
  virtual void LogWinClosed() = 0;
};

class LogWin : public QMdiSubWindow {
 public:
  // The menu description the window gives the frame.
  static constexpr int kMenuId = 20486;
  static constexpr int kIconId = 20690;

  // Added to the MDI area, maximized when the area has no active child or
  // its active child is maximized.  The owner may be null.
  LogWin(QMdiArea* mdi, LogWinOwner* owner);
  ~LogWin() override;

  LogWinClient& Client() { return *client_; }

 private:
  LogWinOwner* owner_;
  LogWinClient* client_;
};
