// Every test program of the message windows runs with one application object, made
// before the first test and gone after the last.
#include <gtest/gtest.h>

#include <QApplication>

#include "toolkit/GuardedApplication.h"

namespace {

class ApplicationEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "compose_window_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) app_ = new GuardedApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  GuardedApplication* app_ = nullptr;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
