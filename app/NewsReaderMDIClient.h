#pragma once
// The workspace of the main frame, in which the browsers, the outbox
// window, the log window and the composition windows live as MDI children.
// It opens browsers, keeps the outbox and log windows single, closes a
// child on request and arranges the children as the Window menu asks.
#include <QMdiArea>
#include <QPointer>
#include <functional>

#include "app/LogWin.h"
#include "toolkit/CommandChain.h"

class QMdiSubWindow;

enum : int {
  CM_OPEN_BROWSER = 4137,
  CM_OPEN_OUTBOX = 4319,
  CM_OPEN_LOG = 4139,
  CM_CLOSE_ACTIVE_CHILD = 20523,
  CM_CASCADE_CHILDREN = 24361,
  CM_TILE_CHILDREN_VERT = 24362,
  CM_TILE_CHILDREN_HORIZ = 24363,
  CM_ARRANGE_ICONS = 24364,
  CM_CLOSE_CHILDREN = 24365,
  // The Window menu's list of children: the first nine, each its own id.
  CM_FIRST_CHILD = 0xFF00,
  CM_LAST_CHILD = CM_FIRST_CHILD + 8,
  // Past nine: every child in a dialog.
  CM_MORE_WINDOWS = CM_LAST_CHILD + 1,
};

class NewsReaderMDIClient : public QMdiArea, public CommandTarget, public LogWinOwner {
 public:
  // What opens the windows that other parts of the program build; each
  // returns the new child's widget (null: nothing opened).  Until one is
  // given, the command says the window is not built yet.
  using ChildMaker = std::function<QWidget*(NewsReaderMDIClient& client)>;
  static void SetBrowserOpener(ChildMaker opener);
  static void SetOutBoxMaker(ChildMaker maker);
  static void SetLogMaker(ChildMaker maker);

  explicit NewsReaderMDIClient(QWidget* parent = nullptr);
  // The children go first: they tell this client as they close.
  ~NewsReaderMDIClient() override;

  // A child window of ours in the workspace; the sub-window is returned.
  QMdiSubWindow* AddChild(QWidget* child);

  void CmOpenBrowser();
  void CmOpenOutbox();
  void CmOpenLog();
  // Closes the active child without asking it.
  void CmCloseActiveChild();

  // The children side by side, each the full height (vertical) or one above
  // the other, each the full width (horizontal); more than three make a
  // grid.  Minimised children stay where they are.
  void TileChildren(bool vertical);
  void CascadeChildren();
  // Minimised children in rows from the bottom left.
  void ArrangeIcons();

  // The children the Window menu lists, in the order they were opened.
  QList<QMdiSubWindow*> ListedChildren() const;
  // Brings the child to the front, restoring an icon; the focus goes with it.
  void ActivateChild(QMdiSubWindow* sub);
  // The Select Window dialog over every listed child.
  void CmMoreWindows();

  void OutBoxWinClosed() { outBoxWin_ = nullptr; }
  void LogWinClosed() override { logWin_ = nullptr; }
  QWidget* OutBoxWindow() const { return outBoxWin_; }
  QWidget* LogWindow() const { return logWin_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void RegisterCommands();
  void ReadWorkspaceColour();
  // Activates the existing window, else makes one with the maker.
  void OpenSingle(QPointer<QWidget>& window, const ChildMaker& maker, const char* feature);
  QList<QMdiSubWindow*> ArrangeableChildren() const;

  QPointer<QWidget> outBoxWin_;
  QPointer<QWidget> logWin_;
};
