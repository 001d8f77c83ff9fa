// The dialog tests of the online engine run with one widget application.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

class ApplicationEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "online_dialogs_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
