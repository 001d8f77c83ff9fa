#pragma once
// Every widget test program runs with one application object, made before
// the first test and gone after the last.  A folder's support file adds it
// once: `AddWidgetTestApp("name")` at namespace scope.
#include <gtest/gtest.h>

#include <QApplication>

#include "toolkit/GuardedApplication.h"

class WidgetTestEnvironment : public testing::Environment {
 public:
  explicit WidgetTestEnvironment(const char* name) : name_(name) {}

  void SetUp() override {
    // Qt keeps the arguments for the application's whole life.
    static int argc = 1;
    static char* argv[] = {nullptr, nullptr};
    argv[0] = const_cast<char*>(name_);
    if (!qApp) app_ = new GuardedApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  const char* name_;
  GuardedApplication* app_ = nullptr;
};

inline testing::Environment* AddWidgetTestApp(const char* name) {
  return testing::AddGlobalTestEnvironment(new WidgetTestEnvironment(name));
}
