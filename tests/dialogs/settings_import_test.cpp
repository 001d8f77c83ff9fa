// The import of other news readers' settings and group lists, from small
// foreign files written by each test, checked in what reaches the setup
// dialog's fields and in the group database.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dialogs/ForeignFiles.h"
#include "dialogs/ImportSources.h"
#include "dialogs/support/ImportFixture.h"

namespace {

constexpr std::uint32_t kSubscribedFlag = 0x80;  // bit 31 of the first word

std::string Copied(unsigned count) {
  return "Total newsgroups copied: " + std::to_string(count) +
         "\r\n\r\nMarivel will assume that the list of groups is up-to-date.\r\n\r\nLater, if "
         "you want to be sure that you have a complete list of groups available from your news "
         "server, select menu option Online | Refresh Groups List.";
}

struct Group {
  std::string name;
  bool subscribed;
  std::uint32_t highWater;
  bool operator==(const Group&) const = default;
};

class SettingsImportTest : public ImportTest {
 protected:
  std::vector<Group> Groups() const {
    std::vector<Group> groups;
    for (const StoredGroup& g : Stored())
      groups.push_back({g.name, (g.flags & kSubscribedFlag) != 0, g.highWater});
    return groups;
  }
};

TEST_F(SettingsImportTest, NetscapeTakesEveryValueAndItsNewsrcWithReadPositions) {
  // Builds 200 ranges, from 1-2 to 399-400, and a last 99999, in a line of more than 1024
  // characters. A reader that cut the line short would lose 99999 as the read position.
  std::string longLine = "comp.long:";
  for (int n = 1; n < 400; n += 2) longLine += " " + std::to_string(n) + "-" + std::to_string(n + 1) + ",";
  longLine += "99999";
  ASSERT_GT(longLine.size(), 1024u);
  // The names on disk differ in case from those in win.ini and News RC, and the Newsrc lies beside
  // the INI file, not under C:\NETSCAPE\NEWS, so it has to be found by its bare name in any case.
  Write("Netscape.INI", {"[Main]", "News RC=C:\\NETSCAPE\\NEWS\\NEWSRC", "[Services]",
                         "NNTP_Server=news.example.com", "SMTP_Server=mail.example.com", "[User]",
                         "User_Addr=jo@example.com", "User_Name=\"Jo Doe\""});
  // A colon marks a subscribed group and an exclamation mark one that is not; the last number is
  // the read position, so 1-1234,1236 gives 1236. Lines with no mark or no name are skipped, and
  // the second alt.one with 1-3 does not lower 1236.
  Write("Newsrc", {"alt.one: 1-1234,1236", "alt.two! 1-5", "alt.three:", "no mark here",
                   longLine, "alt.one: 1-3", ":", ""});
  Write("home/win.ini", {"[Netscape]", "ini=" + ForeignDir() + "netscape.ini"});

  target.fields.clear();
  EXPECT_EQ(ImportFromProgram(kImportNetscape, target, missing), kImportAllFound);
  EXPECT_EQ(target.fields, (std::map<int, std::string>{{kImportNewsServer, "news.example.com"},
                                                       {kImportMailServer, "mail.example.com"},
                                                       {kImportEMail, "jo@example.com"},
                                                       {kImportFullName, "Jo Doe"}}));
  EXPECT_EQ(Groups(), (std::vector<Group>{{"alt.one", true, 1236},
                                          {"alt.three", true, 0},
                                          {"alt.two", false, 5},
                                          {"comp.long", true, 99999}}));
  // alt.one is listed twice and is one group.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{Copied(4)});
}

TEST_F(SettingsImportTest, AMissingIniFileIsLookedForInTheWindowsDirectoryByItsBareName) {
  Write("home/NETSCAPE.INI", {"[Services]", "NNTP_Server=news.home"});
  // With no copying of groups, the absent newsrc raises no message box, which the last check
  // relies on.
  target.copy = false;
  EXPECT_EQ(ImportProgramSettings(kImportNetscape, "C:\\NS\\netscape.ini", target, missing),
            kImportSomeMissing);
  EXPECT_EQ(target.fields[kImportNewsServer], "news.home");

  // With the file gone from the home directory too, the result changes from some values missing to
  // the file missing, and the name reported is the bare one, without C:\NS.
  std::remove(dir.File("NETSCAPE.INI").c_str());
  EXPECT_EQ(ImportProgramSettings(kImportNetscape, "C:\\NS\\netscape.ini", target, missing),
            kImportFileMissing);
  EXPECT_EQ(missing, "netscape.ini");
  // A directory of that name is no INI file.
  mkdir(dir.File("netscape.ini").c_str(), 0700);
  EXPECT_EQ(ImportProgramSettings(kImportNetscape, ForeignDir() + "netscape.ini", target, missing),
            kImportFileMissing);
  EXPECT_TRUE(Stored().empty());
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SettingsImportTest, NewsXpressFindsNewsrcInItsHomeDirectoryAndReportsWhatIsMissing) {
  // With NewsRC empty the default name newsrc is used, and the file is found beside the INI
  // although HomeDir names another place. An Email of blanks counts as missing and sets no field.
  std::string ini = Write("NX.INI", {"[Config]", "NewsRC=", "HomeDir=D:\\NX\\", "NNTPServer=nntp.x",
                                     "Email=  ", "Fullname=Ann Other"});
  Write("NEWSRC", {"de.test: 1-7"});
  EXPECT_EQ(ImportProgramSettings(kImportNewsXpress, ForeignDir() + "nx.ini", target, missing),
            kImportSomeMissing);
  EXPECT_EQ(target.fields, (std::map<int, std::string>{{kImportNewsServer, "nntp.x"},
                                                       {kImportFullName, "Ann Other"}}));
  EXPECT_EQ(Groups(), (std::vector<Group>{{"de.test", true, 7}}));
  (void)ini;
}

TEST_F(SettingsImportTest, WinVNValuesOfTheLaterSectionsReplaceThoseOfTheFirst) {
  // A value in a later section wins, but the empty SMTPHost does not wipe out old.mail. UserName
  // occurs only once and stays.
  Write("winvn.ini", {"[winvn]", "NNTPHost=old.news", "SMTPHost=old.mail", "MailAddress=old@x",
                      "UserName=Old", "[Communications]", "NNTPHost=new.news", "SMTPHost=",
                      "[Personal]", "MailAddress=new@x", "[Admin]", "Newsrc=groups.rc"});
  Write("GROUPS.RC", {"alt.winvn! 1-9"});
  EXPECT_EQ(ImportProgramSettings(kImportWinVN, ForeignDir() + "winvn.ini", target, missing),
            kImportAllFound);
  EXPECT_EQ(target.fields, (std::map<int, std::string>{{kImportNewsServer, "new.news"},
                                                       {kImportMailServer, "old.mail"},
                                                       {kImportEMail, "new@x"},
                                                       {kImportFullName, "Old"}}));
  EXPECT_EQ(Groups(), (std::vector<Group>{{"alt.winvn", false, 9}}));
}

TEST_F(SettingsImportTest, TrumpetReadsNewsPrmAsTextWithKeysOfAnyCase) {
  // A key may be followed by a blank, by an equals sign or by both. The address is put together
  // from user and site, tp and example.net; lonely has no value and other-key is not known, and
  // neither changes the result.
  Write("NEWS.PRM", {"NNTP-HOST news.trumpet", "smtp-host=mail.trumpet", "Fullname = Tru Pet",
                     "user tp", "site example.net", "lonely", "other-key ignored"});
  // The flag letter is taken in either case. The line without columns is skipped, and the repeated
  // alt.sub with 1-2 leaves the position at 20.
  Write("news.ini", {"alt.sub Y 1-20", "alt.unsub n 1-3", "nocolumn", "alt.sub y 1-2"});
  // The first line is skipped as a header. alt.sub is already there and stays subscribed;
  // alt.other is new and comes in unsubscribed at position 0, so three groups are counted.
  Write("News.Grp", {"header line", "alt.sub", "alt.other 0 1", ""});
  EXPECT_EQ(ImportTrumpetSettings(ForeignDir(), target, missing), kImportAllFound);
  EXPECT_EQ(target.fields, (std::map<int, std::string>{{kImportNewsServer, "news.trumpet"},
                                                       {kImportMailServer, "mail.trumpet"},
                                                       {kImportEMail, "tp@example.net"},
                                                       {kImportFullName, "Tru Pet"}}));
  EXPECT_EQ(Groups(), (std::vector<Group>{{"alt.other", false, 0},
                                          {"alt.sub", true, 20},
                                          {"alt.unsub", false, 3}}));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{Copied(3)});
}

TEST_F(SettingsImportTest, TrumpetWithoutSiteLeavesTheAddressEmptyAndWithoutNewsIniSaysSo) {
  // Only the user is given, so no half address is stored and a value counts as missing; the absent
  // news.ini is told in a box and does not stop the import.
  std::string prm = Write("news.prm", {"nntp-host n", "smtp-host m", "fullname f", "user tp"});
  EXPECT_EQ(ImportTrumpetSettings(ForeignDir(), target, missing), kImportSomeMissing);
  EXPECT_EQ(target.fields.count(kImportEMail), 0u);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                            "Sorry!  Marivel was unable to locate file \"" + ForeignDir() +
                            "news.ini\", so it cannot copy the program's list of newsgroups."});
  std::remove(prm.c_str());
  EXPECT_EQ(ImportTrumpetSettings(ForeignDir(), target, missing), kImportFileMissing);
  // Here the full path is reported, where the INI import above gives the bare name.
  EXPECT_EQ(missing, ForeignDir() + "news.prm");
}

TEST_F(SettingsImportTest, AnEmptyNewsrcCopiesNoGroupsAndTheCopyNeedsItsFlag) {
  Write("netscape.ini", {"[Services]", "NNTP_Server=n"});
  // An empty newsrc is still a file that was found, so the box reports 0 groups rather than a file
  // that could not be located.
  Write("newsrc", {});
  EXPECT_EQ(ImportProgramSettings(kImportNetscape, ForeignDir() + "netscape.ini", target, missing),
            kImportSomeMissing);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{Copied(0)});

  // The file now has a group, so an empty database shows that the flag alone held the copy back;
  // the one box counted below is still the first import's.
  Write("newsrc", {"alt.one:"});
  target.copy = false;
  ImportProgramSettings(kImportNetscape, ForeignDir() + "netscape.ini", target, missing);
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(SettingsImportTest, ANewsrcThatIsNoRegularFileIsReportedMissing) {
  Write("netscape.ini", {"[Main]", "News RC=" + ForeignDir() + "pipe"});
  // Simply opening a FIFO for reading would wait for a writer and hang the test, so its type has
  // to be checked first.
  ASSERT_EQ(mkfifo((ForeignDir() + "pipe").c_str(), 0600), 0);
  ImportProgramSettings(kImportNetscape, ForeignDir() + "netscape.ini", target, missing);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_NE(boxes.Boxes()[0].text.find("pipe\", so it cannot copy"), std::string::npos);
  EXPECT_TRUE(Stored().empty());
}

TEST(ForeignFilesTest, LinesLoseTheirLineEndsWhateverTheirLength) {
  TempDir dir;
  // The second line shows that each CR before the LF goes, not just one; the last has no line end
  // and must still be returned.
  std::string text = "a\r\nb\r\r\n" + std::string(5000, 'x') + "\nlast";
  WriteWholeFile(dir.File("f"), std::vector<std::uint8_t>(text.begin(), text.end()));
  ForeignTextFile file;
  ASSERT_TRUE(file.Open(dir.File("f")));
  std::vector<std::string> lines;
  std::string line;
  while (file.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", std::string(5000, 'x'), "last"}));
  EXPECT_FALSE(file.Open(dir.Path()));
  EXPECT_EQ(ForeignBareName("C:\\A\\B.INI"), "B.INI");
  // A drive's colon ends the directory part just as a backslash does.
  EXPECT_EQ(ForeignBareName("C:NEWSRC"), "NEWSRC");
}

}  // namespace
