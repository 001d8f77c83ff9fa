/*
 * Checks the regional settings that are loaded from the [intl] section of win.ini and kept in
 * static storage, and the broadcast that tells observers about a changed section. Values change
 * only when Load runs, either called directly or brought about by a broadcast that concerns them.
 * The fixture points win.ini at a scratch file that does not exist until a test writes it, so
 * tests write first and load afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/IntlSettings.h"
#include "platform/SystemParams.h"
#include "platform/WinIni.h"
#include "support/IniTestFiles.h"

namespace {

class IntlSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetWinIniPathForTesting(winIni_); }
  // Load comes last so that the static values no longer stem from this test. The parameters are
  // cleared before it because a test may have installed a local object that is gone by now.
  void TearDown() override {
    SetWinIniPathForTesting("");
    SetSystemParams(nullptr);
    IntlSettings::Load();
  }

  // Must be declared before winIni_, whose initializer uses it.
  ScratchDir dir_;
  std::string winIni_ = dir_.File("win.ini");
};

TEST_F(IntlSettingsTest, MissingWinIniOrSectionGivesTableDefaults) {
  // The second pass has a file, but its iTime=1 stands under [Windows] and must not be taken for
  // the one in [Intl].
  for (bool withFile : {false, true}) {
    if (withFile) WriteBytes(winIni_, "[Windows]\r\niTime=1\r\n");
    IntlSettings::Load();
    EXPECT_EQ(IntlSettings::iCountry(), 1);
    EXPECT_EQ(IntlSettings::iCurrDigits(), 2);
    EXPECT_EQ(IntlSettings::iCurrency(), 0);
    EXPECT_EQ(IntlSettings::iDigits(), 2);
    EXPECT_EQ(IntlSettings::iLZero(), 0);
    EXPECT_EQ(IntlSettings::iMeasure(), 1);
    EXPECT_EQ(IntlSettings::iNegCurr(), 0);
    EXPECT_EQ(IntlSettings::iTime(), 0);
    EXPECT_EQ(IntlSettings::iTLZero(), 0);
    EXPECT_EQ(IntlSettings::s1159(), "AM");
    EXPECT_EQ(IntlSettings::s2359(), "PM");
    EXPECT_EQ(IntlSettings::sCountry(), "United States");
    EXPECT_EQ(IntlSettings::sCurrency(), "$");
    EXPECT_EQ(IntlSettings::sDecimal(), '.');
    EXPECT_EQ(IntlSettings::sLanguage(), "enu");
    EXPECT_EQ(IntlSettings::sList(), ',');
    EXPECT_EQ(IntlSettings::sLongDate(), "dddd, MMMM dd, yyyy");
    EXPECT_EQ(IntlSettings::sShortDate(), "M/d/yy");
    EXPECT_EQ(IntlSettings::sThousand(), ',');
    EXPECT_EQ(IntlSettings::sTime(), ':');
    EXPECT_EQ(IntlSettings::KeyboardSpeed(), 31);
  }
}

TEST_F(IntlSettingsTest, ReadsIntlSectionWithTextsCutAt30) {
  // A one-character setting takes the first character, so ".x" gives '.'. A key that is present
  // but empty overrides its default, hence s1159 is empty and not "AM".
  WriteBytes(winIni_,
             "[intl]\r\niTime=1\r\niTLZero=1\r\nsTime=.x\r\ns1159=\r\n"
             "sShortDate=dd.MM.yyyy\r\nsLongDate=" +
                 std::string(40, 'd') + "\r\n");
  IntlSettings::Load();
  EXPECT_EQ(IntlSettings::iTime(), 1);
  EXPECT_EQ(IntlSettings::iTLZero(), 1);
  EXPECT_EQ(IntlSettings::sTime(), '.');
  EXPECT_EQ(IntlSettings::s1159(), "");
  EXPECT_EQ(IntlSettings::sShortDate(), "dd.MM.yyyy");
  EXPECT_EQ(IntlSettings::sLongDate(), std::string(30, 'd'));
}

TEST_F(IntlSettingsTest, ChangeOfIntlOrWindowsSectionReloads) {
  WriteBytes(winIni_, "[Intl]\r\nsShortDate=A\r\n");
  IntlSettings::Load();
  struct Case {
    const char* section;
    bool reloads;
  } cases[] = {
      {"colors", false}, {"intl", true}, {"WINDOWS", true}, {nullptr, true}, {"Intl2", false}};
  std::string value = "A";
  for (const Case& c : cases) {
    // The file changes on each pass, while value follows what should be loaded. After "colors" the
    // file says Ax but the setting is still A; "intl" then brings in Ax, and the final "Intl2"
    // leaves Axxx although the file says Axxxx.
    std::string next = value + "x";
    WriteBytes(winIni_, "[Intl]\r\nsShortDate=" + next + "\r\n");
    WinChange::BroadcastWinIniChange(c.section);
    if (c.reloads) value = next;
    EXPECT_EQ(IntlSettings::sShortDate(), value) << (c.section ? c.section : "null");
  }
}

// Constructing one is enough to receive broadcasts, and destroying it ends them. The log is held
// by reference so that several observers write into one list and their order shows; it must
// outlive them.
class RecordingObserver : public WinChange {
 public:
  RecordingObserver(std::vector<std::string>& log, std::string name)
      : log_(log), name_(std::move(name)) {}
  void OnWinIniChange(const char* section) override {
    log_.push_back(name_ + ":" + (section ? section : "null"));
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

TEST_F(IntlSettingsTest, BroadcastReachesObserversNewestFirstUntilDestroyed) {
  std::vector<std::string> log;
  RecordingObserver first(log, "first");
  {
    RecordingObserver second(log, "second");
    WinChange::BroadcastWinIniChange("colors");
  }
  WinChange::BroadcastWinIniChange(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"second:colors", "first:colors", "first:null"}));
}

class SlowKeyboard : public SystemParams {
 public:
  int KeyboardSpeed() const override { return 4; }
};

TEST_F(IntlSettingsTest, KeyboardSpeedComesFromSystemParams) {
  SlowKeyboard params;
  SetSystemParams(&params);
  IntlSettings::Load();
  EXPECT_EQ(IntlSettings::KeyboardSpeed(), 4);
}

}  // namespace
