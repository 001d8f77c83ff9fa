#pragma once
// A settings file of the test's own in a fresh directory, a fixed clock, and
// a zone of -480 minutes without daylight saving, so that "now" and "local"
// are the same on every machine.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "foundation/IniAccess.h"
#include "foundation/ParamTable.h"
#include "foundation/TimeZone.h"
#include "platform/SystemClock.h"

class SettingsScratch : public ::testing::Test {
 protected:
  // 2005-03-07 14:05:09 GMT.
  static constexpr std::int64_t kNow = 1110204309;

  void SetUp() override {
    char pattern[] = "/tmp/vorel_msgformat_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    IniOpen((dir_ / "vorel.ini").c_str(), "Vorel");
    ParamTable::ResetForTesting();
    IniWriteString("TimeZone", "MinutesFromGMT", "-480");
    IniWriteInt("TimeZone", "ObserveDST", 0);
    AbsDateStatics::Reload();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  FixedClock clock_{kNow};
  ScopedClock useClock_{&clock_};
};
