/*
 * Runs a tick source under a real Qt event loop and checks that it ticks, stops, reports handler
 * errors and refuses to start in a plain thread. The handlers reach the test through two globals,
 * the tick counter and the loop to quit. RunUntilTick sets the loop pointer just while its loop
 * runs.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/qt/QtTickSource.h"

namespace {

int g_ticks = 0;
QEventLoop* g_loop = nullptr;

void CountTick() {
  ++g_ticks;
  if (g_loop != nullptr) g_loop->quit();
}

void ThrowingTick() {
  // Quitting comes before the throw; otherwise the loop would run until the ten-second limit.
  if (g_loop != nullptr) g_loop->quit();
  throw std::runtime_error("tick failed");
}

class QtTickSourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "qt_tick_source_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }
  void SetUp() override { g_ticks = 0; }

  // Runs the event loop until a tick quits it, or gives up after a while.
  void RunUntilTick() {
    QEventLoop loop;
    g_loop = &loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    g_loop = nullptr;
  }
};

}  // namespace

TEST_F(QtTickSourceTest, TicksUntilStopped) {
  QtTickSource source;
  ASSERT_TRUE(source.Start(1, &CountTick));
  EXPECT_TRUE(source.IsRunning());
  RunUntilTick();
  EXPECT_GE(g_ticks, 1);
  source.Stop();
  EXPECT_FALSE(source.IsRunning());
  int ticks = g_ticks;
  // Gives a tick still queued after Stop the chance to arrive and spoil the count.
  QCoreApplication::processEvents();
  EXPECT_EQ(g_ticks, ticks);
}

TEST_F(QtTickSourceTest, AnErrorInTheHandlerGoesToTheErrorHandler) {
  QtTickSource source;
  std::string caught;
  source.SetErrorHandler([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      caught = e.what();
    }
  });
  ASSERT_TRUE(source.Start(1, &ThrowingTick));
  RunUntilTick();
  EXPECT_EQ(caught, "tick failed");
  EXPECT_TRUE(source.IsRunning());
}

TEST_F(QtTickSourceTest, RefusesWithoutAnEventLoopInTheThread) {
  // Starts as true so that the test passes just when Start itself returns false.
  bool started = true;
  std::thread worker([&] {
    QtTickSource source;
    started = source.Start(1000, &CountTick);
  });
  worker.join();
  EXPECT_FALSE(started);
}
