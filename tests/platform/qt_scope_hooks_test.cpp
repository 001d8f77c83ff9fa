/*
 * Checks two Qt adapters against live Qt state. The cursor host's pushes and pops are read back
 * from the application's override cursor, and the redraw window is driven both before and after
 * its widget is deleted. Both tests rely on the application object that the suite set-up creates.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include "platform/qt/QtCursorHost.h"
#include "platform/qt/QtRedrawWindow.h"

namespace {

class QtScopeHooksTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QApplication keeps references to argc and argv, so they are static and outlive this
    // function.
    static int argc = 1;
    static char name[] = "qt_scope_hooks_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
};

TEST_F(QtScopeHooksTest, WaitCursorsNestOnTheOverrideStack) {
  QtCursorHost host;
  // A different shape at the bottom shows that two pops remove the two wait cursors and nothing
  // below them.
  QGuiApplication::setOverrideCursor(QCursor(Qt::IBeamCursor));
  host.PushWaitCursor();
  host.PushWaitCursor();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  host.PopCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  host.PopCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(QtScopeHooksTest, RedrawWindowSwitchesUpdatesAndOutlivesItsWidget) {
  auto* widget = new QWidget;
  widget->show();
  QtRedrawWindow window(widget);
  window.SetRedraw(false);
  EXPECT_FALSE(widget->updatesEnabled());
  window.SetRedraw(true);
  window.RepaintAll();
  EXPECT_TRUE(widget->updatesEnabled());
  delete widget;
  window.SetRedraw(false);  // the widget is gone: nothing to do
  window.RepaintAll();
}

}  // namespace
