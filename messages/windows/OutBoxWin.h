#pragma once
// OutBoxWin: the outbox window, the one MDI child that shows the outbox.
// The main frame makes it with OpenOutBoxWin and puts it in its MDI area;
// when the window goes, the frame hears of it through the callback and
// forgets it.  While it is active the frame merges its "Out&box" menu.
#include <QWidget>
#include <functional>

class OutBoxClient;
class QMdiArea;
class QMdiSubWindow;

class OutBoxWin : public QWidget {
 public:
  // Raises the outbox's file errors when it cannot be opened.
  OutBoxWin(QWidget* parent, std::function<void()> closed);
  ~OutBoxWin() override;

  OutBoxClient* Client() const { return client_; }

 private:
  OutBoxClient* client_;
  std::function<void()> closed_;
};

// Makes the outbox window inside the area; it opens maximized when the area
// has no active child or its active child is maximized.  The sub-window is
// deleted when it closes, and `closed` runs then.
QMdiSubWindow* OpenOutBoxWin(QMdiArea* area, std::function<void()> closed);
