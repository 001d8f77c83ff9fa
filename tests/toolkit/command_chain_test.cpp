// Commands travel from the focused control outward to the application.
#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <stdexcept>

#include "toolkit/CommandChain.h"

namespace {

// A widget with its own command table; the nesting of parents gives the order in which the tables
// are asked.
class Level : public QWidget, public CommandTarget {
 public:
  explicit Level(QWidget* parent = nullptr) : QWidget(parent) {}
};

// Three nested levels with the application's table outermost. The top frees the inner two as their
// Qt parent, so it must be declared before them. The application table is registered by address,
// hence the destructor withdraws it before it dies.
struct Chain {
  std::unique_ptr<Level> top = std::make_unique<Level>();
  Level* middle = new Level(top.get());
  Level* control = new Level(middle);
  CommandTable app;
  Chain() { SetApplicationCommands(&app); }
  ~Chain() { SetApplicationCommands(nullptr); }
};

TEST(CommandChainTest, TheInnermostHandlerRunsAndOuterOnesDoNot) {
  Chain c;
  std::vector<std::string> ran;
  c.control->Commands().On(1, [&](int) { ran.push_back("control"); });
  c.top->Commands().On(1, [&](int) { ran.push_back("top"); });
  c.app.On(2, [&](int id) { ran.push_back("app " + std::to_string(id)); });

  EXPECT_TRUE(CommandChain::Execute(1, c.control));
  // The control is inside the starting point and is not asked, so the command reaches the top.
  EXPECT_TRUE(CommandChain::Execute(1, c.middle));  // starts outside the control
  EXPECT_TRUE(CommandChain::Execute(2, c.control));
  EXPECT_FALSE(CommandChain::Execute(3, c.control));
  EXPECT_EQ(ran, (std::vector<std::string>{"control", "top", "app 2"}));
}

TEST(CommandChainTest, AnEnablerOnTheWayDecidesAndAnUnhandledCommandIsDisabled) {
  Chain c;
  bool allowed = false;
  int runs = 0;
  // The middle level decides; the handler is further out.
  c.middle->Commands().Enable(5, [&](CommandEnabler& ce) {
    // Read by reference when the command is queried or run, so changing the flag later changes the
    // answer.
    ce.Enable(allowed);
    ce.SetCheck(true);
  });
  c.app.On(5, [&](int) { ++runs; });

  CommandEnabler state = CommandChain::Query(5, c.control);
  EXPECT_FALSE(state.IsEnabled());
  EXPECT_EQ(state.Check(), true);
  // Running asks the enabler first and refuses, so the handler further out is not reached; runs is
  // still 0 here and ends at 1.
  EXPECT_FALSE(CommandChain::Execute(5, c.control));
  allowed = true;
  EXPECT_TRUE(CommandChain::Execute(5, c.control));
  EXPECT_EQ(runs, 1);

  // Handled without an enabler: available.  Unknown: not.
  c.control->Commands().On(6, [](int) {});
  EXPECT_TRUE(CommandChain::Query(6, c.control).IsEnabled());
  EXPECT_FALSE(CommandChain::Query(7, c.control).IsEnabled());
}

TEST(CommandChainTest, RangesAttachedTablesAndAnEnablerThatSaysNothing) {
  Chain c;
  std::vector<int> ids;
  c.top->Commands().OnRange(10, 19, [&](int id) { ids.push_back(id); });
  // An enabler that does not speak leaves the decision to the handler.
  c.control->Commands().Enable(12, [](CommandEnabler&) {});
  // Command 12 falls in the top's range. The silent enabler neither forbids it nor stops the
  // search there.
  EXPECT_TRUE(CommandChain::Execute(12, c.control));

  // Has no table of its own. Until one is attached, its commands pass straight on to its parents.
  QWidget plain(c.control);
  CommandTable attached;
  attached.On(15, [&](int) { ids.push_back(-15); });
  AttachCommandTable(&plain, &attached);
  EXPECT_TRUE(CommandChain::Execute(15, &plain));
  // The table is destroyed before the widget, so it is detached while both exist. Command 15 then
  // goes out to the top's range and adds 15 instead of -15.
  AttachCommandTable(&plain, nullptr);
  EXPECT_TRUE(CommandChain::Execute(15, &plain));
  EXPECT_EQ(ids, (std::vector<int>{12, -15, 15}));
}

TEST(CommandChainTest, AHandlerMayRemoveItselfOrThrow) {
  Chain c;
  // The entry is removed while its own function runs, so the call must not depend on the table
  // still holding it.
  c.control->Commands().On(1, [&](int) { c.control->Commands().Remove(1); });
  EXPECT_TRUE(CommandChain::Execute(1, c.control));
  EXPECT_FALSE(CommandChain::Execute(1, c.control));
  c.control->Commands().On(2, [](int) { throw std::runtime_error("boom"); });
  // The exception passes through the chain to the caller and is not turned into a false result.
  EXPECT_THROW(CommandChain::Execute(2, c.control), std::runtime_error);
}

}  // namespace
