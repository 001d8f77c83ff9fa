/*
 * Checks reading and writing of INI settings through one shared state that remembers the open file
 * and its default section. A null section stands for that default, and a failure to open or write
 * surfaces as an XError. Since the state and the win.ini path belong to the process, the fixture
 * resets the state before each test and both of them after it. Files live in a scratch directory,
 * and several tests compare their exact bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/IniAccess.h"
#include "foundation/XError.h"
#include "platform/WinIni.h"
#include "support/IniTestFiles.h"

namespace {

class IniAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IniStatics::Instance() = IniStatics();
    ini_ = dir_.File("vorel.ini");
  }
  void TearDown() override {
    IniStatics::Instance() = IniStatics();
    SetWinIniPathForTesting("");
  }

  ScratchDir dir_;
  std::string ini_;
};

TEST_F(IniAccessTest, OpenTakesBareNameInCurrentDirectoryAndTellsWhetherItExisted) {
  CurrentDir cd(dir_.Path());
  // The result tells whether the file was there before: the first call creates it empty with mode
  // 0600 and returns false, the second finds it.
  EXPECT_FALSE(IniOpen("vorel.ini", "Vorel"));
  EXPECT_EQ(IniStatics::Instance().path, ini_);
  EXPECT_EQ(IniStatics::Instance().section, "Vorel");
  EXPECT_EQ(ReadBytes(ini_), "");
  EXPECT_EQ(FileMode(ini_), 0600u);
  EXPECT_TRUE(IniOpen("vorel.ini", "Vorel"));
}

TEST_F(IniAccessTest, LayerOpensTelvoIniWhenUsedBeforeOpen) {
  CurrentDir cd(dir_.Path());
  // No IniOpen has run, so this read itself opens telvo.ini in the current directory, with Telvo
  // as default section.
  EXPECT_EQ(IniReadString(nullptr, "Key", "d"), "d");
  EXPECT_EQ(IniStatics::Instance().path, dir_.File("telvo.ini"));
  IniWriteInt(nullptr, "Key", 5);
  EXPECT_EQ(ReadBytes(dir_.File("telvo.ini")), "[Telvo]\r\nKey=5\r\n");
}

TEST_F(IniAccessTest, OpenFailureRaisesOpenError) {
  std::string path = dir_.File("missing/vorel.ini");
  try {
    IniOpen(path.c_str(), "Vorel");
    FAIL();
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "Unable to open INI file " + path + ".");
    // The category sits in the top eight bits of the code, the module in the nine bits starting at
    // bit 15.
    EXPECT_EQ(e.Code() >> 24, kErrCatLib);
    EXPECT_EQ((e.Code() >> 15) & 0x1ff, kModIniLayer);
  }
  EXPECT_THROW(IniOpen(dir_.Path().c_str(), "Vorel"), XError);  // a directory
}

TEST_F(IniAccessTest, ReadsAndWritesWithDefaultSection) {
  IniOpen(ini_.c_str(), "Vorel");
  IniWriteString(nullptr, "Name", "  padded  ");
  IniWriteInt("Servers", "NNTPPort", -119);
  // Section and key are found whatever their case, although they were written as Vorel and Name.
  EXPECT_EQ(IniReadString("vorel", "name", "d"), "padded");  // unquoted blanks are trimmed
  EXPECT_EQ(IniReadInt("Servers", "NNTPPort", 7), 0);        // the reader takes no sign
  EXPECT_EQ(IniReadInt(nullptr, "Missing", 7), 7);
  IniWriteString("Servers", "Long", std::string(300, 'x').c_str());
  // The file holds all 300 characters, as the byte comparison below shows, but a read returns at
  // most 255.
  EXPECT_EQ(IniReadString("Servers", "Long", "").size(), 255u);
  EXPECT_EQ(ReadBytes(ini_),
            "[Vorel]\r\nName=  padded  \r\n\r\n[Servers]\r\nNNTPPort=-119\r\nLong=" +
                std::string(300, 'x') + "\r\n");
}

TEST_F(IniAccessTest, WriteFailureRaisesWriteErrorAndKeepsFile) {
  IniOpen(ini_.c_str(), "Vorel");
  IniWriteString("S", "K", "old");
  const std::string before = ReadBytes(ini_);
  // A CR or LF on its own is refused too, because either would let the value spill into a new line
  // of the file.
  for (const char* bad : {"line\r\nbreak", "lf\n", "cr\r"}) {
    try {
      IniWriteString("S", "K", bad);
      FAIL() << bad;
    } catch (const XError& e) {
      EXPECT_EQ(e.Text(), "Unable to write INI file \"" + ini_ + "\".");
      EXPECT_EQ(e.MessageId(), 4260);
      EXPECT_EQ(e.Code() >> 24, kErrCatLib);
      EXPECT_EQ((e.Code() >> 15) & 0x1ff, kModIniLayer);
    }
  }
  EXPECT_EQ(ReadBytes(ini_), before);
}

TEST_F(IniAccessTest, IntListsSplitAtCommasAndBlanks) {
  IniOpen(ini_.c_str(), "Vorel");
  IniWriteString("Browser", "Widths", "10, 20,30");
  // The arrays are filled beforehand with values not in the list, so that elements left untouched
  // can be told apart.
  std::int16_t two[2] = {-1, -1};
  IniReadIntList("Browser", "Widths", two, 2);
  EXPECT_EQ(two[0], 10);
  EXPECT_EQ(two[1], 20);
  std::int16_t five[5] = {-1, -1, -1, -1, -1};
  IniReadIntList("Browser", "Widths", five, 5);
  EXPECT_EQ((std::vector<int>(five, five + 5)), (std::vector<int>{10, 20, 30, -1, -1}));

  // A run of separators counts as one, so ",," adds no element. A word that is no number gives 0,
  // and 70000 is cut to 16 bits: 70000 - 65536 = 4464. The fourth element keeps its 9 because only
  // three items were found.
  IniWriteString("Browser", "Odd", " -4,,abc 70000 ");
  std::int16_t odd[4] = {9, 9, 9, 9};
  IniReadIntList("Browser", "Odd", odd, 4);
  EXPECT_EQ((std::vector<int>(odd, odd + 4)), (std::vector<int>{-4, 0, 4464, 9}));

  std::int16_t none[1] = {3};
  IniReadIntList("Browser", "Missing", none, 1);
  EXPECT_EQ(none[0], 3);

  const std::int16_t values[3] = {5, 0, 12};
  IniWriteIntList("Outbox", "Columns", values, 3);
  EXPECT_EQ(IniReadString("Outbox", "Columns", ""), "5,0,12");
  const std::int16_t negative[2] = {-1, 32767};
  IniWriteIntList("Outbox", "Columns", negative, 2);
  EXPECT_EQ(IniReadString("Outbox", "Columns", ""), "-1,32767");
}

TEST_F(IniAccessTest, WinIniIsWinIniInHomeDirectoryWhenPresent) {
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", dir_.Path().c_str(), 1);
  EXPECT_EQ(WinIniPath(), dir_.File("win.ini"));
  EXPECT_EQ(WinIniReadString("Netscape", "ini", ""), "");
  EXPECT_EQ(WinIniReadInt("Intl", "iTime", 3), 3);
  WriteBytes(dir_.File("win.ini"),
             "[Netscape]\r\nini=/opt/ns/netscape.ini\r\n[intl]\r\niTime=1\r\n");
  EXPECT_EQ(WinIniReadString("Netscape", "ini", ""), "/opt/ns/netscape.ini");
  EXPECT_EQ(WinIniReadInt("Intl", "iTime", 3), 1);
  WinIniWriteString("Intl", "sTime", ".");
  EXPECT_EQ(WinIniReadString("Intl", "sTime", ":"), ".");
  if (oldHome.empty())
    unsetenv("HOME");
  else
    setenv("HOME", oldHome.c_str(), 1);

  // A path set this way takes precedence over the one derived from HOME.
  SetWinIniPathForTesting(dir_.File("other.ini"));
  EXPECT_EQ(WinIniPath(), dir_.File("other.ini"));
  EXPECT_THROW(WinIniWriteString("Intl", "sTime", "a\nb"), XError);
}

}  // namespace
