/*
 * Checks the table of program settings against the INI file behind it: what a first start writes,
 * how values are read back, and how changes are saved. Opening the table fixes the settings file
 * and the home and shared directories; setters then change values in memory and mark them dirty,
 * and Flush saves the dirty ones and tells a sink which they were. Tests play a restart by
 * clearing the table and the INI layer together and opening again, so that values come from the
 * file and not from memory. Most compare the file's exact bytes, and some limit the file size to
 * make writing fail.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/FilePath.h"
#include "foundation/IniAccess.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "foundation/XError.h"
#include "support/IniTestFiles.h"

namespace {

// The file a first start writes, with LF for CR LF.
const char kDefaultFile[] = R"ini(;VOREL.INI 
;
;For information about the settings in this file,
;search for VOREL.INI in Vorel's online help.

[Profile]
FullName=""
EMailAddress=""
ReplyTo=""
Organization=""
DoAuthorization=0
SavePassword=0
UserName=""
Password=""

[Servers]
NewsServer=""
MailServer=""
NNTPPort=119
SMTPPort=25

[Groups]
LastUpdate=""
RefreshMode=0

[Online]
AutoDisconnect=1
NoActivityTimeout=300
MailAutoDisconnect=1
MailNoActivityTimeout=5
SendKeepAliveMsgs=0
KeepAlivePeriod=60
XHdrOnly=0
EnablePriorityTask=1
AutoView=0
RetryGetHostName=0
RetryConnectAttempts=0
RetryConnectPause=30
RetryConnectCloseWinsock=0
UseGetHostName=0

[View]
AutoOpenMode=1
ShowToolBar=1
ShowStatusBar=1
InitialView=1
MainWindowPosition=""
BrowserPosition=""
StatusBarFont="MS Sans Serif, 80, 0, 0, 0,0,0"

[Browser]
NormalFont="MS Sans Serif, 80, 0, 0, 0,0,0"
BoldFont="MS Sans Serif, 80, 1, 0, 0,0,0"
ScrollMargin=2
FollowUpIndent=4
MaxNestLevel=6
CollapseThreads=1
ExpandNewThread=0
SubjectThreading=1
NewSubjectStartsNewThread=1
ViewLaunchesBinary=1
NextStaysInPane=1
MarkSkipsToNextUnread=1
WatchSkipsToNextUnread=1
SkipGroupMarksRead=1
SpeedMenuRightButton=0
ShowUnreadOnly=0
ShowBodiesOnly=0

[Article]
VariableFont="MS Sans Serif, 80, 0, 0, 0,0,0"
FixedFont="Courier New, 80, 0, 0, 0,0,0"
UseFixedFont=0
WordWrap=0
ShowHeader=0
QuotedTextMarkers=">:|"
URLPattern="[a-zA-Z]+:/[^ \t\r\n>)\]"']*[a-zA-Z0-9/]"
TabSpacing=8
SaveArticleFields=1
SaveArticleAppend=0
PageDownMode=0

[Attachment]
PartitionMode=0
PartitionLines=900
TextMode=0
FileMode="644"
SubjectPattern="[(\[{ ][0-9]+ */ *[0-9]+[)\]} ]|[(\[{ ][0-9]+ *of *[0-9]+[)\]} ]|[(\[{ ][0-9]+ */ *[0-9]+$|[(\[{ ][0-9]+ *of *[0-9]+$|"

[Purging]
PurgeOnNewHeaders=1
PurgeOnExit=0
ConfirmPurgeOnExit=1
PurgeByNumber=1
AlwaysPurgeUnavailable=1
CompressOnPurge=0
CompressOnExit=0
CompressPercent=20

[Message]
UseFixedFont=0
WordWrap=0
IncludeOriginalText=1
QuoteForwardedText=1
QuotePrefix=">"
FollowUpString="%from% wrote:\n"
MailReplyString="On %date%, you wrote:\n"
ForwardString="In %newsgroups%, %from% wrote:\n"
LineLength=70
SaveSentMessages=1
SendTagLine=0
GMTDates=1
CurrentGroupOnly=0
AllFields=0
ValidateAddresses=1
ShowAllFields=0

[Directories]
Home=""
Shared=""
Attachments=""
Files=""
Signatures=""

[Colors]
BrowserNormalColor="0,0,0"
BrowserUnreadColor="255,0,0"
BrowserSelectedUnreadColor="255,255,0"
ArticleNormalColor="0,0,0"
ArticleQuotedColor="0,0,255"

[Confirm]
DeleteGroup=1
StopTasks=1
DeleteArticle=1
DeleteOpenMessage=1
DeleteOutboxMessage=1
CloseWithTasks=1
MarkAllRead=1
DefaultAction=0

[TimeZone]
MinutesFromGMT="-480"
ObserveDST=1
AssumeLocal=1
TimeZoneName=0

[Print]
LeftMargin=75
TopMargin=75
RightMargin=75
BottomMargin=75
Fields=1
PageBreaks=0
Font="Times New Roman, 100, 0, 0, 0,0,0"

[Timing]
GetHostByNameTimeout=90
ConnectTimeout=60
ResponseTimeout=180
PostResponseTimeout=360
SendTimeout=10
PostTimeout=60
SplashTime=5

[Debugging]
VerboseLog=0
WinsockLog=0
AppendLog=0
TraceLog=0
FileLog=0
TraceHelp=0
ShowUID=0
ShowArticleDetail=0
ShowMemUsage=0
EnableTrace=0
EnableMenu=0
ShowBuild=0
)ini";

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb". The text must not hold CR LF already, or
// the CR would be doubled.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Keeps one list of setting numbers for each call, so a flush without changes shows up as an empty
// list and not as a missing one.
class RecordingSink : public SettingsChangedSink {
 public:
  void OnSettingsChanged(const SetN& changed) override {
    std::vector<int> members;
    SetNIterator it(changed);
    // Next returns a negative number once the set is exhausted.
    for (std::int32_t m = it.Next(); m >= 0; m = it.Next()) members.push_back(m);
    calls.push_back(members);
  }
  std::vector<std::vector<int>> calls;
};

// Counts, through inotify, the files renamed into a directory: each safe
// rewrite of the settings file ends in one such rename.
class RenameWatch {
 public:
  explicit RenameWatch(const std::string& dir)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // Only names moved into the directory are reported, so creating and writing a temporary file
    // there does not count.
    if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO);
  }
  ~RenameWatch() {
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor a second time.
  RenameWatch(const RenameWatch&) = delete;
  RenameWatch& operator=(const RenameWatch&) = delete;

  // -1 when inotify is not there.
  int RenamesOnto(const std::string& name) const {
    if (fd_ < 0) return -1;
    int count = 0;
    // The buffer is read as inotify_event structures, so it needs their alignment.
    alignas(inotify_event) char buf[4096];
    // The descriptor does not block, so read fails once no events are left and the loop ends.
    // Reading removes the events, so a later call counts only newer renames.
    for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;) {
      for (char* at = buf; at < buf + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len && name == event->name) ++count;
        // Events vary in length: the name follows the fixed part and len includes its padding.
        at += sizeof(inotify_event) + event->len;
      }
    }
    return count;
  }

 private:
  int fd_;
};

class ParamTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Forget();
    ParamTable::SetChangedSink(&sink_);
  }
  // The sink is a member of the fixture and is about to be destroyed, so the table must let go of
  // it.
  void TearDown() override {
    Forget();
    ParamTable::SetChangedSink(nullptr);
  }
  // As a new start of the program would find things.
  static void Forget() {
    ParamTable::ResetForTesting();
    IniStatics::Instance() = IniStatics();
  }
  void OpenScratch() { ParamTable::Open(dir_.Path().c_str()); }
  // Takes a plain function pointer, so only lambdas without captures can be passed.
  std::string ErrorOf(void (*action)()) {
    try {
      action();
    } catch (const XError& e) {
      return e.Text();
    }
    return "no error";
  }

  ScratchDir dir_;
  std::string ini_ = dir_.File("vorel.ini");
  RecordingSink sink_;
};

TEST_F(ParamTableTest, FirstStartWritesEveryDefaultByteForByte) {
  OpenScratch();
  std::string file = ReadBytes(ini_);
  EXPECT_EQ(file, WithCrLf(kDefaultFile));
  EXPECT_EQ(FileMode(ini_), 0600u);
  EXPECT_EQ(dir_.EntryCount(), 1u);

  int keyLines = 0;
  // The key lines are counted in two passes: first those with a quoted value, found by =", then
  // those where something else follows the equals sign.
  for (std::size_t at = file.find("=\""); at != std::string::npos; at = file.find("=\"", at + 1))
    ++keyLines;
  for (std::size_t at = file.find('='); at != std::string::npos; at = file.find('=', at + 1))
    if (file[at + 1] != '"') ++keyLines;
  EXPECT_EQ(keyLines, 140);
  EXPECT_EQ(ParamTable::HomeDir(), dir_.Path() + "/");

  // Each default written reads back as itself.
  Forget();
  OpenScratch();
  for (int i = 1; i < ParamTable::kCount; ++i) {
    Param& p = ParamTable::Entry(i);
    // Not every index stands for a setting, so loops over the table have to leave out the others.
    if (!p.HoldsSetting()) continue;
    if (p.IsString())
      EXPECT_EQ(ParamTable::GetString(i), p.stringDefault) << p.key;
    else
      EXPECT_EQ(ParamTable::GetInt(i), p.intDefault) << p.key;
  }
  EXPECT_EQ(ParamTable::GetInt(kParamServersNNTPPort), 119);
  // The 40 characters include the inner double quote, which therefore does not end the value, and
  // count \t, \r and \n as two characters each, since such escapes are stored as written.
  EXPECT_EQ(ParamTable::GetString(kParamArticleURLPattern).size(), 40u);
}

TEST_F(ParamTableTest, ExistingFileIsKeptAndItsValuesWin) {
  // The lower case names are still found, the quotes keep the outer blanks, and SMTPPort, which is
  // missing, falls back to 25. Opening adds nothing to a file that exists.
  const std::string mine = "[servers]\r\nnntpport=563\r\nNewsServer=\" news.example.org \"\r\n";
  WriteBytes(ini_, mine);
  OpenScratch();
  EXPECT_EQ(ReadBytes(ini_), mine);
  EXPECT_EQ(ParamTable::GetInt(kParamServersNNTPPort), 563);
  EXPECT_EQ(ParamTable::GetString(kParamServersNewsServer), " news.example.org ");
  EXPECT_EQ(ParamTable::GetInt(kParamServersSMTPPort), 25);
}

// A directory, with or without a final slash, gets vorel.ini added. A path that is not an existing
// directory is taken as the settings file, and the directory it lies in becomes home.
TEST_F(ParamTableTest, ArgumentNamesFileOrDirectory) {
  std::string sub = dir_.File("sub");
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  struct Case {
    std::string argument;
    std::string settings;
    std::string home;
  } cases[] = {
      {sub, sub + "/vorel.ini", sub + "/"},
      {sub + "/", sub + "/vorel.ini", sub + "/"},
      {sub + "/my.ini", sub + "/my.ini", sub + "/"},
      {dir_.File("other.cfg"), dir_.File("other.cfg"), dir_.Path() + "/"},
  };
  for (const Case& c : cases) {
    Forget();
    ParamTable::Open(c.argument.c_str());
    EXPECT_EQ(IniStatics::Instance().path, c.settings) << c.argument;
    EXPECT_EQ(ParamTable::HomeDir(), c.home) << c.argument;
    EXPECT_EQ(ReadBytes(c.settings), WithCrLf(kDefaultFile)) << c.argument;
  }

  Forget();
  {
    CurrentDir cd(sub);
    ParamTable::Open(nullptr);
  }
  // The path was made absolute on opening, so it stays right although the current directory was
  // changed only for the inner scope.
  EXPECT_EQ(IniStatics::Instance().path, sub + "/vorel.ini");
  EXPECT_EQ(ParamTable::HomeDir(), sub + "/");

  // An argument ending in '/' is not tested for being a directory.
  Forget();
  std::string missing = dir_.File("missing/");
  try {
    ParamTable::Open(missing.c_str());
    FAIL();
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "Unable to open INI file " + missing + "vorel.ini.");
  }
}

TEST_F(ParamTableTest, BareFileNameLeavesHomeEmptyUnlessSet) {
  CurrentDir cd(dir_.Path());
  // A bare name has no directory part to serve as home, so the name in the message is empty and
  // two blanks meet.
  EXPECT_EQ(ErrorOf([] { ParamTable::Open("bare.ini"); }), "The home directory  does not exist.");
  Forget();
  IniOpen(dir_.File("bare.ini").c_str(), "Vorel");
  // The INI layer writes the text as given, so the quotes that surround string settings have to be
  // supplied here.
  IniWriteString("Directories", "Home", ("\"" + dir_.Path() + "\"").c_str());
  Forget();
  ParamTable::Open("bare.ini");
  // A slash is added to the directory in use, but not to the setting it came from.
  EXPECT_EQ(ParamTable::HomeDir(), dir_.Path() + "/");
  EXPECT_EQ(HomeFilePath("GROUPS.DAT"), dir_.Path() + "/GROUPS.DAT");
  EXPECT_EQ(HomeFilePath(nullptr), dir_.Path() + "/");
  // The setting itself stays as written.
  EXPECT_EQ(ParamTable::GetString(kParamDirectoriesHome), dir_.Path());
}

TEST_F(ParamTableTest, DirectoriesMustExist) {
  WriteBytes(ini_, "[Directories]\r\nHome=\"" + dir_.File("gone") + "\"\r\n");
  try {
    OpenScratch();
    FAIL();
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "The home directory " + dir_.File("gone") + "/ does not exist.");
    EXPECT_EQ(e.Code() >> 24, kErrCatApp);
    EXPECT_EQ((e.Code() >> 15) & 0x1ff, kModParamTable);
  }
  Forget();
  // The path exists, yet it is refused because it has to be a directory.
  WriteBytes(ini_, "[Directories]\r\nShared=\"" + ini_ + "\"\r\n");  // a file, not a directory
  try {
    OpenScratch();
    FAIL();
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "The shared directory " + ini_ + "/ does not exist.");
  }
  Forget();
  WriteBytes(ini_, "");
  OpenScratch();
  // With no shared directory set, one is still chosen, and it must exist and end in a slash.
  ASSERT_FALSE(ParamTable::SharedDir().empty());
  EXPECT_EQ(ParamTable::SharedDir().back(), '/');
  EXPECT_EQ(FilePath(ParamTable::SharedDir()).Kind(), FilePath::kDirectory);
  EXPECT_EQ(SharedFilePath("vorel.hlp"), ParamTable::SharedDir() + "vorel.hlp");
}

TEST_F(ParamTableTest, LongPathsWork) {
  std::string deep = dir_.Path();
  // mkdir makes one level at a time. Twelve levels of 41 characters, slash included, add 492 to
  // the scratch path, so a fixed buffer of 256 would be too short.
  for (int i = 0; i < 12; ++i) {
    deep += "/" + std::string(40, static_cast<char>('a' + i));
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
  }
  ParamTable::Open(deep.c_str());
  EXPECT_EQ(IniStatics::Instance().path, deep + "/vorel.ini");
  EXPECT_EQ(ParamTable::HomeDir(), deep + "/");
  EXPECT_EQ(HomeFilePath("GROUPS.DAT"), deep + "/GROUPS.DAT");
  ParamTable::SetInt(kParamServersNNTPPort, 563);
  ParamTable::Flush();
  Forget();
  ParamTable::Open((deep + "/vorel.ini").c_str());
  EXPECT_EQ(ParamTable::GetInt(kParamServersNNTPPort), 563);
}

TEST_F(ParamTableTest, SettersMarkDirtyOnlyOnRealChange) {
  OpenScratch();
  // Setting a value equal to the current one leaves the entry untouched. The flush then writes
  // nothing but still calls the sink, with an empty set.
  ParamTable::SetInt(kParamServersNNTPPort, 119);
  ParamTable::SetString(kParamMessageQuotePrefix, ">");
  EXPECT_FALSE(ParamTable::Entry(kParamServersNNTPPort).dirty);
  const std::string before = ReadBytes(ini_);
  ParamTable::Flush();
  EXPECT_EQ(ReadBytes(ini_), before);
  ASSERT_EQ(sink_.calls.size(), 1u);
  EXPECT_TRUE(sink_.calls[0].empty());

  ParamTable::SetString(kParamProfileFullName, "Ann");
  ParamTable::SetString(kParamProfileFullName, "ann");  // case counts
  ParamTable::SetInt(kParamServersNNTPPort, 563);
  ParamTable::SetInt(kParamDebuggingShowBuild, 1);
  ParamTable::Flush();
  ASSERT_EQ(sink_.calls.size(), 2u);
  EXPECT_EQ(sink_.calls[1], (std::vector<int>{kParamProfileFullName, kParamServersNNTPPort,
                                              kParamDebuggingShowBuild}));
  std::string file = ReadBytes(ini_);
  EXPECT_NE(file.find("\r\nFullName=\"ann\"\r\nEMailAddress=\"\"\r\n"), std::string::npos);
  EXPECT_NE(file.find("\r\nNNTPPort=563\r\n"), std::string::npos);
  // "ann" adds three characters; 563 for 119 and 1 for 0 have the same width.
  EXPECT_EQ(file.size(), before.size() + 3);  // only the name grew
  ParamTable::Flush();
  // A successful flush clears the dirty marks, so the same changes are not announced twice.
  EXPECT_TRUE(sink_.calls[2].empty());

  Forget();
  OpenScratch();
  EXPECT_EQ(ParamTable::GetString(kParamProfileFullName), "ann");
  EXPECT_EQ(ParamTable::GetInt(kParamServersNNTPPort), 563);
}

TEST_F(ParamTableTest, GetStringIsACopyThatOutlivesLaterSets) {
  OpenScratch();
  ParamTable::SetString(kParamProfileOrganization, "first");
  std::string held = ParamTable::GetString(kParamProfileOrganization);
  ParamTable::SetString(kParamProfileOrganization, std::string(1000, 'z'));
  EXPECT_EQ(held, "first");
}

TEST_F(ParamTableTest, StringsAreCutAt500WhenWrittenAnd255WhenRead) {
  OpenScratch();
  std::string blanks = "  padded  ";
  // Of 600 characters 500 reach the file, and reading returns 255 of those. The blanks of the
  // other value survive because strings are written in quotes.
  ParamTable::SetString(kParamProfileOrganization, std::string(600, 'o'));
  ParamTable::SetString(kParamProfileReplyTo, blanks);
  ParamTable::Flush();
  EXPECT_NE(ReadBytes(ini_).find("\r\nOrganization=\"" + std::string(500, 'o') + "\"\r\n"),
            std::string::npos);
  Forget();
  OpenScratch();
  EXPECT_EQ(ParamTable::GetString(kParamProfileOrganization), std::string(255, 'o'));
  EXPECT_EQ(ParamTable::GetString(kParamProfileReplyTo), blanks);
}

TEST_F(ParamTableTest, WrongKindAndBadIndexRaise) {
  OpenScratch();
  EXPECT_EQ(ErrorOf([] { ParamTable::GetInt(kParamProfileFullName); }),
            "Param Profile FullName is not an int");
  EXPECT_EQ(ErrorOf([] { ParamTable::GetString(kParamServersNNTPPort); }),
            "Param Servers NNTPPort is not a string");
  EXPECT_EQ(ErrorOf([] { ParamTable::SetString(kParamServersNNTPPort, "1"); }),
            "Param Servers NNTPPort is not a string");
  // The kind is told before anything about the value.
  EXPECT_EQ(ErrorOf([] { ParamTable::SetString(kParamServersNNTPPort, "two\nlines"); }),
            "Param Servers NNTPPort is not a string");
  EXPECT_EQ(ErrorOf([] { ParamTable::SetInt(kParamProfileFullName, 70000); }),
            "Param Profile FullName is not an int");
  // Integer settings are 16 bits wide, so 70000 is refused and not cut; -32768 at the end is the
  // lowest value that fits.
  EXPECT_EQ(ErrorOf([] { ParamTable::SetInt(kParamServersNNTPPort, 70000); }),
            "Param Servers NNTPPort cannot hold the value 70000");
  // The plus sign turns each lambda into a function pointer, which gives the three a common type
  // for the list.
  for (auto action : {+[] { ParamTable::Entry(145); }, +[] { ParamTable::Entry(-1); },
                      +[] { ParamTable::SetInt(10, 1); }}) {
    std::string text = ErrorOf(action);
    // rfind from position 0 tests for a prefix, as the rest of the text is left open.
    EXPECT_EQ(text.rfind("Internal error [016.023.", 0), 0u) << text;
  }
  // Reading an index that holds no setting gives 0, whereas writing to such an index, as with 10
  // above, raises.
  EXPECT_EQ(ParamTable::GetInt(0), 0);
  EXPECT_EQ(ParamTable::GetInt(9), 0);
  ParamTable::SetInt(kParamServersNNTPPort, -32768);
  EXPECT_EQ(ParamTable::GetInt(kParamServersNNTPPort), -32768);
}

TEST_F(ParamTableTest, ColoursPlacementsFontsAndPasswords) {
  OpenScratch();
  EXPECT_EQ(ParamTable::GetColor(kParamColorsBrowserSelectedUnreadColor), MakeColor(255, 255, 0));
  // Reading stops at the first part that is no number, and parts not reached are 0. Each part
  // keeps its low eight bits, so 300 becomes 44, 256 becomes 0 and -1 becomes 255.
  struct Case {
    const char* text;
    TColor colour;
  } colours[] = {{"1,2,3", MakeColor(1, 2, 3)},
                 {"255,7", MakeColor(255, 7, 0)},
                 {"300,256,-1", MakeColor(44, 0, 255)},
                 {"", 0},
                 {"x,1,2", 0}};
  for (const Case& c : colours) {
    ParamTable::SetString(kParamColorsArticleNormalColor, c.text);
    EXPECT_EQ(ParamTable::GetColor(kParamColorsArticleNormalColor), c.colour) << c.text;
  }
  ParamTable::SetColor(kParamColorsArticleNormalColor, MakeColor(10, 20, 30));
  EXPECT_EQ(ParamTable::GetString(kParamColorsArticleNormalColor), "10,20,30");

  WindowPlacement placement;
  placement.length = 0;
  EXPECT_FALSE(ParamTable::GetPlacement(kParamViewMainWindowPosition, placement));
  // The length is filled in even when there is no placement to return.
  EXPECT_EQ(placement.length, 22u);
  // Only nine numbers are given; ten are needed, so the text is refused as a whole.
  ParamTable::SetString(kParamViewMainWindowPosition, "0 1 -1 -1 -1 -1 10 20 300");
  EXPECT_FALSE(ParamTable::GetPlacement(kParamViewMainWindowPosition, placement));
  WindowPlacement set;
  set.flags = 2;
  set.showCmd = 3;
  set.minX = set.minY = -1;
  set.maxX = -4;
  set.maxY = -4;
  set.left = 10;
  set.top = 20;
  set.right = 630;
  set.bottom = 470;
  ParamTable::SetPlacement(kParamViewMainWindowPosition, set);
  // The text holds flags, show command, the two points and the rectangle, in that order, but not
  // the length.
  EXPECT_EQ(ParamTable::GetString(kParamViewMainWindowPosition), "2 3 -1 -1 -4 -4 10 20 630 470");
  WindowPlacement got;
  EXPECT_TRUE(ParamTable::GetPlacement(kParamViewMainWindowPosition, got));
  EXPECT_EQ(got.showCmd, 3u);
  EXPECT_EQ(got.maxY, -4);
  EXPECT_EQ(got.bottom, 470);

  EXPECT_EQ(ParamTable::GetArticleFont(true).Face(), "Courier New");
  EXPECT_EQ(ParamTable::GetArticleFont(false).Face(), "MS Sans Serif");
  EXPECT_EQ(ParamTable::GetArticleFont(false).Size(), 80);

  ParamTable::SetPassword(kParamProfilePassword, "secret");
  ParamTable::Flush();
  // The file gets two hexadecimal digits for each character and not the text itself; GetPassword
  // turns them back after a restart.
  EXPECT_NE(ReadBytes(ini_).find("\r\nPassword=\"A0C67A7D4B5B\"\r\n"), std::string::npos);
  Forget();
  OpenScratch();
  EXPECT_EQ(ParamTable::GetPassword(kParamProfilePassword), "secret");
}

TEST_F(ParamTableTest, LineBreakInValueIsRefusedAndNothingChanges) {
  OpenScratch();
  const std::string before = ReadBytes(ini_);
  // The value is refused when it is set, not when it is flushed, so the old value stays and the
  // entry never becomes dirty.
  for (const char* bad : {"two\r\nlines", "lf\nonly", "cr\r"}) {
    try {
      ParamTable::SetString(kParamProfileOrganization, bad);
      FAIL() << bad;
    } catch (const XError& e) {
      EXPECT_EQ(e.Text(), "Unable to write INI file \"" + ini_ + "\".");
      EXPECT_EQ(e.MessageId(), 4260);
    }
  }
  EXPECT_FALSE(ParamTable::Entry(kParamProfileOrganization).dirty);
  EXPECT_EQ(ParamTable::GetString(kParamProfileOrganization), "");
  ParamTable::Flush();
  EXPECT_EQ(ReadBytes(ini_), before);
}

TEST_F(ParamTableTest, FlushOfEverySettingRewritesTheFileOnce) {
  OpenScratch();
  // The directories must still exist when the file is opened again.
  auto text = [this](int i) {
    return i >= kParamDirectoriesHome && i <= kParamDirectoriesSignatures
               ? dir_.Path() + "/"
               : "v" + std::to_string(i);
  };
  std::vector<int> all;
  for (int i = 1; i < ParamTable::kCount; ++i) {
    Param& p = ParamTable::Entry(i);
    if (!p.HoldsSetting()) continue;
    all.push_back(i);
    if (p.IsString())
      ParamTable::SetString(i, text(i));
    else
      ParamTable::SetInt(i, p.intDefault + 1);
  }
  ASSERT_EQ(all.size(), 140u);
  // Created after the table was opened, so that writing the default file is not counted.
  RenameWatch watch(dir_.Path());
  ParamTable::Flush();
  // All 140 changes must go into a single rewrite. A rewrite for each setting would show as 140
  // renames.
  EXPECT_EQ(watch.RenamesOnto("vorel.ini"), 1);
  ASSERT_EQ(sink_.calls.size(), 1u);
  EXPECT_EQ(sink_.calls[0], all);
  EXPECT_EQ(dir_.EntryCount(), 1u);

  Forget();
  OpenScratch();
  for (int i : all) {
    Param& p = ParamTable::Entry(i);
    if (p.IsString())
      EXPECT_EQ(ParamTable::GetString(i), text(i)) << p.key;
    else
      EXPECT_EQ(ParamTable::GetInt(i), p.intDefault + 1) << p.key;
  }
}

TEST_F(ParamTableTest, FailedFlushLeavesTheOldFileAndEveryEntryDirty) {
  OpenScratch();
  const std::string before = ReadBytes(ini_);
  ParamTable::SetString(kParamProfileFullName, "A");
  ParamTable::SetString(kParamProfileOrganization, std::string(400, 'o'));
  ParamTable::SetInt(kParamServersNNTPPort, 563);
  {
    // The limit allows one byte of growth. FullName alone would fit, but Organization adds 400
    // more, so saving the settings one by one would leave a half updated file, which the
    // comparison below would reveal.
    FileSizeLimit limit(before.size() + 1);
    try {
      ParamTable::Flush();
      FAIL();
    } catch (const XError& e) {
      EXPECT_EQ(e.Text(), "Unable to write INI file \"" + ini_ + "\".");
    }
  }
  // Nothing reached the file, so there is no change to announce.
  EXPECT_TRUE(sink_.calls.empty());
  EXPECT_EQ(ReadBytes(ini_), before);
  EXPECT_EQ(dir_.EntryCount(), 1u);
  for (int i : {kParamProfileFullName, kParamProfileOrganization, kParamServersNNTPPort})
    EXPECT_TRUE(ParamTable::Entry(i).dirty) << i;

  // With the limit gone the entries that stayed dirty are saved by a second flush, without being
  // set again.
  ParamTable::Flush();
  ASSERT_EQ(sink_.calls.size(), 1u);
  EXPECT_EQ(sink_.calls[0], (std::vector<int>{kParamProfileFullName, kParamProfileOrganization,
                                              kParamServersNNTPPort}));
  EXPECT_NE(ReadBytes(ini_).find("\r\nNNTPPort=563\r\n"), std::string::npos);
}

TEST_F(ParamTableTest, UnwritableNewFileRaisesInitializeError) {
  {
    // The default file is far longer than 100 bytes, so creating the file succeeds but filling it
    // does not, and the empty file has to be removed again.
    FileSizeLimit limit(100);
    try {
      OpenScratch();
      FAIL();
    } catch (const XError& e) {
      EXPECT_EQ(e.Text(), "Unable to initialize INI file " + ini_ + ".");
    }
  }
  EXPECT_EQ(dir_.EntryCount(), 0u);  // neither the empty file nor a temporary
}

TEST_F(ParamTableTest, DamagedFileGivesDefaultsAndKeepsItsLines) {
  // The length 12 is given because the text begins with a zero byte, at which a plain C string
  // would end.
  const std::string damaged = std::string("\x00\xff garbage\r\n", 12) +
                              "[Servers\r\n"
                              "NNTPPort=563\r\n"
                              "[Online]\r\n"
                              "no equals sign\r\n"
                              "NoActivityTimeout=99999\r\n"
                              "KeepAlivePeriod=abc\r\n";
  WriteBytes(ini_, damaged);
  OpenScratch();
  // The bracket of [Servers is never closed, so the port below it belongs to no section and the
  // default 119 applies.
  EXPECT_EQ(ParamTable::GetInt(kParamServersNNTPPort), 119);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineNoActivityTimeout), 300);  // out of range
  // A text that is no number reads as 0, unlike a number out of range, which gives the default.
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineKeepAlivePeriod), 0);
  ParamTable::SetInt(kParamOnlineAutoView, 1);
  ParamTable::Flush();
  // The new key goes to the end of [Online], and the damaged lines before it are kept byte for
  // byte.
  EXPECT_EQ(ReadBytes(ini_), damaged + "AutoView=1\r\n");
}

}  // namespace

namespace {

// A news server on a port above 32767: the 16-bit setting keeps the port's
// bits, from the file and back into it.
TEST_F(ParamTableTest, APortAbove32767SurvivesTheFileBothWays) {
  WriteBytes(ini_, "[Servers]\r\nNNTPPort=40119\r\nSMTPPort=65536\r\n");
  OpenScratch();
  // 40119 is held as 40119 - 65536 = -25417, and the cast to an unsigned type brings the port
  // back.
  EXPECT_EQ(static_cast<std::uint16_t>(ParamTable::GetInt(kParamServersNNTPPort)), 40119);
  EXPECT_EQ(ParamTable::GetInt(kParamServersSMTPPort), 25);  // wider than 16 bits

  // The cast stores 50025 as -15511, yet the file must show 50025 and not the negative number, so
  // that the port stays readable there.
  ParamTable::SetInt(kParamServersSMTPPort, static_cast<std::int16_t>(50025));
  ParamTable::Flush();
  EXPECT_NE(ReadBytes(ini_).find("SMTPPort=50025\r\n"), std::string::npos) << ReadBytes(ini_);
  Forget();
  OpenScratch();
  EXPECT_EQ(static_cast<std::uint16_t>(ParamTable::GetInt(kParamServersSMTPPort)), 50025);
  EXPECT_EQ(static_cast<std::uint16_t>(ParamTable::GetInt(kParamServersNNTPPort)), 40119);
}

}  // namespace
