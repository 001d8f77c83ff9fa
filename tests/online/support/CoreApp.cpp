// Every online test program runs with one QCoreApplication, as the program
// runs its one thread's event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

namespace {

class CoreAppEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "online_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QCoreApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QCoreApplication> app_;
};

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new CoreAppEnvironment);

}  // namespace
