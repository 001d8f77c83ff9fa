/*
 * Gives each test a WIN.INI in its own temporary directory, so results do not depend on the
 * machine's settings. SetIntl rewrites the whole file and reloads IntlSettings, so keys left out
 * of a call are gone, not kept from the call before.
 */
#pragma once
// A test with a scratch directory and a WIN.INI of its own, whose [Intl]
// values the test names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "foundation/IntlSettings.h"
#include "platform/WinIni.h"

class IntlFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running side by side apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("intl-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    SetWinIniPathForTesting((dir_ / "win.ini").string());
    SetIntl({});
  }
  void TearDown() override {
    SetWinIniPathForTesting("");
    IntlSettings::Load();
    std::filesystem::remove_all(dir_);
  }
  void SetIntl(std::initializer_list<std::pair<const char*, const char*>> values) {
    std::ofstream out(dir_ / "win.ini", std::ios::binary | std::ios::trunc);
    out << "[Intl]\r\n";
    for (const auto& [key, value] : values) out << key << '=' << value << "\r\n";
    // Load reads the file by its path, so the buffered text must be written out first.
    out.close();
    IntlSettings::Load();
  }

  std::filesystem::path dir_;
};
