// Idle processing and the handing of errors to the application's handler.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <stdexcept>

#include "foundation/XError.h"
#include "support/ScriptedMessageBoxHost.h"
#include "support/DialogTestKit.h"
#include "toolkit/IdleProcessor.h"
#include "toolkit/SafeCall.h"

namespace {

using namespace testkit;

// Steps are plain functions that return true while they have more work. Add hands back a
// registration whose Reset removes the step, and one RunIdleStep calls the registered steps in the
// order they were added. Its result is true if a step wants another turn, even when others do not.
TEST(IdleProcessorTest, RunsEveryStepOnceInOrderAndSaysWhetherMoreIsWaiting) {
  std::vector<int> calls;
  bool secondWantsMore = true;
  auto first = IdleProcessor::Instance().Add([&] {
    calls.push_back(1);
    return false;
  });
  auto second = IdleProcessor::Instance().Add([&] {
    calls.push_back(2);
    return secondWantsMore;
  });
  EXPECT_TRUE(IdleProcessor::Instance().RunIdleStep());
  secondWantsMore = false;
  EXPECT_FALSE(IdleProcessor::Instance().RunIdleStep());
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 2}));

  second.Reset();
  IdleProcessor::Instance().RunIdleStep();
  EXPECT_EQ(calls.back(), 1);
  // Two full passes made four calls; with the second step removed, the third pass adds one.
  EXPECT_EQ(calls.size(), 5u);
}

TEST(IdleProcessorTest, AStepMayRemoveItselfOrAnotherWhileTheyRun) {
  // Both registrations exist, still empty, before the steps are added, because the first step's
  // lambda refers to them.
  IdleProcessor::Registration later;
  int laterRuns = 0;
  IdleProcessor::Registration self;
  self = IdleProcessor::Instance().Add([&] {
    // Removes the step while its own function is still running, then the one due next in the same
    // pass. The pass must cope with its list changing under it and must not call the removed step.
    self.Reset();
    later.Reset();
    return false;
  });
  later = IdleProcessor::Instance().Add([&] {
    ++laterRuns;
    return false;
  });
  IdleProcessor::Instance().RunIdleStep();
  IdleProcessor::Instance().RunIdleStep();
  EXPECT_EQ(laterRuns, 0);
}

TEST(IdleProcessorTest, TheLoopComesRoundWhileAStepHasWorkAndRestsWhenItHasNone) {
  int runs = 0;
  // True for runs 1 to 4 and false from the fifth on, so the loop has a reason to come round by
  // itself four times.
  auto step = IdleProcessor::Instance().Add([&] { return ++runs < 5; });
  QEventLoop loop;
  // Ends the loop after 100 ms, since a resting loop would otherwise wait for ever.
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  // Five runs back to back without other events, then only when the loop
  // would block again: a loop spinning on a zero timer runs it thousands of times.
  EXPECT_GE(runs, 5);
  EXPECT_LT(runs, 50);
}

TEST(ErrorHandlingTest, AnExceptionFromAHandlerReachesTheErrorHandler) {
  ErrorRecorder errors;
  GuardedCall([] { throw XError(XERR_CODE(kErrCatLib, 0), -1, "Disk full"); });
  GuardedCall([] { throw std::runtime_error("bad"); });
  // Something not derived from std::exception carries no text, so the handler gets "Unknown
  // exception".
  GuardedCall([] { throw 42; });
  // The return type has to be written out: a lambda that just throws would be deduced as void, and
  // a step returns bool.
  auto step = IdleProcessor::Instance().Add([]() -> bool { throw std::runtime_error("idle"); });
  IdleProcessor::Instance().RunIdleStep();
  EXPECT_EQ(errors.texts, (std::vector<std::string>{"Disk full", "bad", "Unknown exception", "idle"}));
}

TEST(ErrorHandlingTest, TheApplicationCatchesWhatAHandlerLetThrough) {
  ErrorRecorder errors;
  // An event filter of someone else's that does not guard itself.
  class Throwing : public QObject {
   public:
    bool eventFilter(QObject*, QEvent* event) override {
      // Limited to one event type, so that other events reaching the target pass through
      // undisturbed.
      if (event->type() == QEvent::User) throw std::runtime_error("unguarded");
      return false;
    }
  } filter;
  QObject target;
  target.installEventFilter(&filter);
  QEvent event(QEvent::User);
  // sendEvent delivers before it returns, so the error is already recorded at the next line.
  QCoreApplication::sendEvent(&target, &event);
  EXPECT_EQ(errors.texts, std::vector<std::string>{"unguarded"});
}

TEST(ErrorHandlingTest, WithoutAHandlerTheErrorIsShownWithTheExclamationIcon) {
  // No ErrorRecorder exists in this test, so the error ends in a message box, which the scripted
  // host records instead of showing.
  ScriptedMessageBoxHost host;
  GuardedCall([] { throw XError(XERR_CODE(kErrCatLib, 0), -1, "Disk full"); });
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "Disk full");
  EXPECT_EQ(host.Boxes()[0].flags, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace
