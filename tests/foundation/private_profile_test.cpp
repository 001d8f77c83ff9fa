/*
 * Pins down the INI reading and writing functions, and MulDiv, by exact results. A profile test
 * lays down raw bytes with WriteBytes, calls a reader or writer on that path, then checks the
 * returned value, errno or the file byte for byte, because line ends and line order are part of
 * what is expected. The fixture only names a path in a scratch directory; the INI file itself
 * appears when a test writes it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>

#include "platform/MulDiv.h"
#include "platform/PrivateProfile.h"
#include "support/IniTestFiles.h"

namespace {

class PrivateProfileTest : public ::testing::Test {
 protected:
  // Falls back to "dflt", which keeps a missing key apart from one whose value is empty. The size
  // counts the closing NUL, so 256 lets through 255 characters.
  std::string Read(const char* section, const char* key, std::size_t size = 256) {
    return GetPrivateProfileString(section, key, "dflt", size, ini_);
  }

  // Must stay ahead of ini_, whose initializer calls File() on it; members are built in
  // declaration order.
  ScratchDir dir_;
  std::string ini_ = dir_.File("test.ini");
};

TEST_F(PrivateProfileTest, ReadsNamesWithoutCaseFirstMatchWinning) {
  WriteBytes(ini_,
             "; a comment=not a key\r\n"
             "[Servers]\r\n"
             "  NewsServer  =  news.example.org  \r\n"
             "newsserver=second\r\n"
             "\r\n"
             "[servers]\r\n"
             "MailServer=in the second section\r\n"
             "[ Other ]\n"
             "Key=lf only\n"
             "Last=no line end");
  EXPECT_EQ(Read("SERVERS", "newsSERVER"), "news.example.org");
  // Only the first matching section is searched.
  EXPECT_EQ(Read("Servers", "MailServer"), "dflt");
  EXPECT_EQ(Read("other", "key"), "lf only");
  EXPECT_EQ(Read("Other", "Last"), "no line end");
  EXPECT_EQ(Read("Servers", "Missing"), "dflt");
  EXPECT_EQ(Read("Missing", "Key"), "dflt");
  // A null section gives the default here, where the Win32 function of this name would list the
  // sections.
  EXPECT_EQ(Read(nullptr, "Key"), "dflt");
  EXPECT_EQ(GetPrivateProfileString("A", "B", "x", 256, dir_.File("absent.ini")), "x");
}

TEST_F(PrivateProfileTest, RemovesOnePairOfEnclosingQuotes) {
  WriteBytes(ini_,
             "[S]\r\n"
             "Double=\"  kept blanks  \"\r\n"
             "Single='single'\r\n"
             "Nested=\"\"twice\"\"\r\n"
             "Unmatched=\"open\r\n"
             "Mixed=\"a'\r\n"
             "Empty=\"\"\r\n"
             "Inner=a\"b\"c\r\n");
  EXPECT_EQ(Read("S", "Double"), "  kept blanks  ");
  EXPECT_EQ(Read("S", "Single"), "single");
  // Only the outer pair goes: ""twice"" in the file keeps its inner quotes.
  EXPECT_EQ(Read("S", "Nested"), "\"twice\"");
  EXPECT_EQ(Read("S", "Unmatched"), "\"open");
  EXPECT_EQ(Read("S", "Mixed"), "\"a'");
  EXPECT_EQ(Read("S", "Empty"), "");
  EXPECT_EQ(Read("S", "Inner"), "a\"b\"c");
}

TEST_F(PrivateProfileTest, BufferSizeCutsValueAndDefault) {
  WriteBytes(ini_, "[S]\r\nK=" + std::string(300, 'v') + "\r\n");
  EXPECT_EQ(Read("S", "K").size(), 255u);
  EXPECT_EQ(Read("S", "K", 4), "vvv");
  EXPECT_EQ(Read("S", "K", 0), "");
  EXPECT_EQ(Read("S", "None", 3), "df");
}

// A key that is present but has no leading digits reads as 0, while an empty value gives the
// default 77. Enclosing quotes and leading blanks do not stand in the way of the digits, and
// 99999999999 is held at INT_MAX.
TEST_F(PrivateProfileTest, IntegerReaderTakesLeadingDigitsWithoutSign) {
  struct Case {
    const char* value;
    int expected;
  } cases[] = {
      {"119", 119}, {"  42abc ", 42}, {"\"12\"", 12},           {"-5", 0}, {"+5", 0}, {"abc", 0},
      {"", 77},     {"007", 7},       {"99999999999", INT_MAX},
  };
  for (const Case& c : cases) {
    WriteBytes(ini_, std::string("[S]\r\nK=") + c.value + "\r\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 77, ini_), c.expected) << c.value;
  }
  EXPECT_EQ(GetPrivateProfileInt("S", "Missing", -3, ini_), -3);
}

TEST_F(PrivateProfileTest, DamagedFileReadsDefaultsAndKeepsEveryLineOnWrite) {
  // The explicit length keeps the embedded NULs; the ninth byte is the literal's own closing NUL.
  std::string garbage("\x01\xff\xfe\0\0zz\x7f", 9);
  WriteBytes(ini_,
             garbage +
                 "\r\n"
                 "[Profile\r\n"       // header without its bracket
                 "FullName=lost\r\n"  // not taken for the section before
                 "no equals sign here\r\n"
                 "[Servers]\r\n"
                 "NNTPPort=\x01\x02\r\n"
                 "=no key\r\n");
  EXPECT_EQ(Read("Profile", "FullName"), "dflt");
  EXPECT_EQ(GetPrivateProfileInt("Servers", "NNTPPort", 119, ini_), 0);

  ASSERT_TRUE(WritePrivateProfileString("Servers", "SMTPPort", "25", ini_));
  // The new pair goes behind NNTPPort, the last line of the section with a key name, and so ahead
  // of "=no key".
  EXPECT_EQ(ReadBytes(ini_), garbage +
                                 "\r\n[Profile\r\nFullName=lost\r\nno equals sign here\r\n"
                                 "[Servers]\r\nNNTPPort=\x01\x02\r\nSMTPPort=25\r\n=no key\r\n");
}

TEST_F(PrivateProfileTest, ValueWithNulEndsThere) {
  // Length 14 counts the NUL inside the literal; without it the string would end at "ab".
  WriteBytes(ini_, std::string("[S]\r\nK=ab\0cd\r\n", 14));
  EXPECT_EQ(Read("S", "K"), "ab");
}

TEST_F(PrivateProfileTest, WriteReplacesInPlaceAppendsToSectionOrCreatesIt) {
  WriteBytes(ini_,
             ";header comment\n"
             "[Servers]\n"
             "NewsServer=old\n"
             "; comment in the section\n"
             "NewsServer=shadowed\n"
             "\n"
             "[View]\n"
             "ShowToolBar=1\n");
  ASSERT_TRUE(WritePrivateProfileString("servers", "NEWSSERVER", "news.example.org", ini_));
  ASSERT_TRUE(WritePrivateProfileString("Servers", "NNTPPort", "119", ini_));
  ASSERT_TRUE(WritePrivateProfileString("Timing", "SplashTime", "5", ini_));
  // Rewriting turns every LF into CRLF. The replaced line takes the caller's spelling NEWSSERVER
  // while the section header keeps its own, the shadowed duplicate stays, NNTPPort goes in before
  // the blank line that ends the section, and a new section gets a blank line ahead of it.
  EXPECT_EQ(ReadBytes(ini_),
            ";header comment\r\n"
            "[Servers]\r\n"
            "NEWSSERVER=news.example.org\r\n"
            "; comment in the section\r\n"
            "NewsServer=shadowed\r\n"
            "NNTPPort=119\r\n"
            "\r\n"
            "[View]\r\n"
            "ShowToolBar=1\r\n"
            "\r\n"
            "[Timing]\r\n"
            "SplashTime=5\r\n");
  EXPECT_EQ(Read("Servers", "NewsServer"), "news.example.org");
}

TEST_F(PrivateProfileTest, WriteCreatesNewFileWithMode0600AndLeavesNoTemporary) {
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "v", ini_));
  EXPECT_EQ(ReadBytes(ini_), "[S]\r\nK=v\r\n");
  EXPECT_EQ(FileMode(ini_), 0600u);

  std::string shared = dir_.File("shared.ini");
  WriteBytes(shared, "[S]\r\nK=old\r\n");
  ASSERT_EQ(chmod(shared.c_str(), 0644), 0);
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "new", shared));
  EXPECT_EQ(FileMode(shared), 0600u);
  // The two INI files are the only entries allowed; a temporary left behind would make a third.
  EXPECT_EQ(dir_.EntryCount(), 2u);
}

TEST_F(PrivateProfileTest, WriteThroughSymbolicLinkUpdatesTheFileItNames) {
  WriteBytes(ini_, "[S]\r\nK=old\r\n");
  std::string link = dir_.File("link.ini");
  std::filesystem::create_symlink(ini_, link);
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "new", link));
  // Renaming a new file over the link's own path would turn the link into a plain file and leave
  // its target old.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(ini_), "[S]\r\nK=new\r\n");
}

TEST_F(PrivateProfileTest, RefusesLineBreaksAndBadNamesLeavingFileAlone) {
  const std::string before = "[S]\r\nK=old\r\n";
  WriteBytes(ini_, before);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"S", "K", "two\r\nlines"}, {"S", "K", "lf\n"},  {"S", "K", "cr\r"},  {"S", "K=x", "v"},
      {"S]", "K", "v"},           {"S\n", "K", "v"},   {"", "K", "v"},      {"S", "", "v"},
      {nullptr, "K", "v"},        {"S", nullptr, "v"}, {"S", "K", nullptr},
  };
  for (const Case& c : cases) {
    // Cleared in each round so that an EINVAL left by the previous case cannot pass for this one.
    errno = 0;
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, ini_));
    EXPECT_EQ(errno, EINVAL);
  }
  EXPECT_EQ(ReadBytes(ini_), before);
}

TEST_F(PrivateProfileTest, BatchAppliesWritesInOrderAllOrNothing) {
  WriteBytes(ini_, "[S]\r\nK=old\r\n");
  // A later write sees the section an earlier one created; the last of two
  // writes of one key wins.
  ASSERT_TRUE(WritePrivateProfileStrings(
      {{"New", "A", "1"}, {"s", "k", "first"}, {"NEW", "B", "2"}, {"S", "K", "last"}}, ini_));
  // "NEW" finds the section "New" added two entries earlier, so B lands under A and no second
  // section appears.
  EXPECT_EQ(ReadBytes(ini_), "[S]\r\nK=last\r\n\r\n[New]\r\nA=1\r\nB=2\r\n");

  const std::string before = ReadBytes(ini_);
  errno = 0;
  EXPECT_FALSE(WritePrivateProfileStrings({{"S", "K", "fine"}, {"S", "K2", "a\nb"}}, ini_));
  EXPECT_EQ(errno, EINVAL);
  // A value is refused for a line break even behind a NUL.
  EXPECT_FALSE(WritePrivateProfileStrings({{"S", "K", std::string("a\0\nb", 4)}}, ini_));
  EXPECT_EQ(ReadBytes(ini_), before);
  // Nothing to write leaves even LF line ends alone.
  WriteBytes(ini_, "[S]\nK=v\n");
  EXPECT_TRUE(WritePrivateProfileStrings({}, ini_));
  EXPECT_EQ(ReadBytes(ini_), "[S]\nK=v\n");
}

TEST_F(PrivateProfileTest, FailedWriteLeavesOldFileIntact) {
  const std::string before = "[S]\r\nK=old\r\n";
  WriteBytes(ini_, before);
  {
    // The limit is the old file's 12 bytes and the new contents need 109, so the write cannot
    // complete and the old file has to survive it.
    FileSizeLimit limit(before.size());
    EXPECT_FALSE(WritePrivateProfileString("S", "K", std::string(100, 'x').c_str(), ini_));
    EXPECT_EQ(errno, EFBIG);
  }
  EXPECT_EQ(ReadBytes(ini_), before);
  EXPECT_EQ(dir_.EntryCount(), 1u);

  EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", dir_.File("missing/test.ini")));
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", dir_.Path()));
  EXPECT_EQ(errno, EISDIR);
}

TEST(MulDivTest, RoundsHalfAwayFromZeroIn64Bits) {
  EXPECT_EQ(MulDiv(80, 96, 720), 11);
  EXPECT_EQ(MulDiv(-80, 96, 720), -11);
  EXPECT_EQ(MulDiv(3, 1, 2), 2);
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
  EXPECT_EQ(MulDiv(3, 1, -2), -2);
  EXPECT_EQ(MulDiv(7, 1, 3), 2);
  // The product of ten billion does not fit in 32 bits, though the quotient does.
  EXPECT_EQ(MulDiv(100000, 100000, 1000), 10000000);
  // A zero divisor and a quotient beyond int both give -1, which is also a legal quotient, so a
  // caller cannot tell them apart by the result.
  EXPECT_EQ(MulDiv(1, 2, 0), -1);
  EXPECT_EQ(MulDiv(INT_MAX, INT_MAX, 1), -1);
}

}  // namespace
