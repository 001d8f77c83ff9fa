/*
 * Drives the debug log through its free functions and reads vorel.log back from the directory that
 * the settings were opened in. Whether the log is on is state outside the fixture, so a test that
 * leaves it on would carry it into the next one if TearDown did not turn it off. The tests that
 * compare whole lines first stop the log, which puts STOP at the end, and then strip the tick
 * counts. The last test sends over a real loopback socket to see what socket logging leaves in the
 * file.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "foundation/ParamTable.h"
#include "foundation/XError.h"
#include "online/DebugLog.h"
#include "online/SockLog.h"
#include "online/WinSocket.h"
#include "online/WinSockSession.h"
#include "online/support/LineServer.h"
#include "platform/TickSource.h"
#include "support/TempDir.h"

namespace {

class DebugLogTest : public testing::Test {
 protected:
  void SetUp() override {
    ParamTable::ResetForTesting();
    ParamTable::Open(dir_.Path().c_str());
  }
  void TearDown() override {
    // Toggling works both ways, so without the check this would start a log that is off.
    if (IsDebugLogOn()) ToggleDebugLog();
    ParamTable::ResetForTesting();
  }
  std::string LogText() const {
    auto bytes = ReadWholeFile(dir_.File("vorel.log"));
    return std::string(bytes.begin(), bytes.end());
  }
  // The texts of the log's lines, each checked for its tick count and blank.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::string text = LogText();
    static const std::regex kLine("([0-9]+) (.*)");
    std::size_t start = 0;
    // After the loop start is just past the last newline, so it equals the size of the text only
    // if the file is empty or its last line is ended. From "12 STOP" and a newline the loop keeps
    // "STOP".
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      std::smatch m;
      std::string line = text.substr(start, end - start);
      EXPECT_TRUE(std::regex_match(line, m, kLine)) << line;
      lines.push_back(m[2]);
    }
    EXPECT_EQ(start, text.size()) << "unterminated last line";
    return lines;
  }

  TempDir dir_;
};

using Lines = std::vector<std::string>;

TEST_F(DebugLogTest, OffWritesNothingAndCreatesNoFile) {
  ParamTable::SetInt(kParamDebuggingWinsockLog, 1);
  ParamTable::SetInt(kParamDebuggingAppendLog, 1);
  WriteLogLine("BACK hello");
  SockLog("SOCK recv( s=%u, len=%d)", 1u, 8192);
  StopLogAtExit();
  StartLogAtStartup();  // Debugging/FileLog is off
  EXPECT_FALSE(IsDebugLogOn());
  EXPECT_FALSE(FileExists(dir_.File("vorel.log")));
}

TEST_F(DebugLogTest, StartAndStopLinesPrivateFileAndRestartTruncates) {
  ParamTable::SetInt(kParamDebuggingFileLog, 1);
  StartLogAtStartup();
  ASSERT_TRUE(IsDebugLogOn());
  WriteLogLine("BACK Connecting.");
  // The Winsock setting is turned on only further down, so this line has to be absent from the
  // first comparison.
  SockLog("SOCK not written without Debugging/WinsockLog");
  ToggleDebugLog();
  EXPECT_EQ(LogLines(), (Lines{"START Marivel 1.0.82", "BACK Connecting.", "STOP"}));
  struct stat st {};
  ASSERT_EQ(stat(dir_.File("vorel.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ToggleDebugLog();  // on again: without AppendLog the old log goes
  ParamTable::SetInt(kParamDebuggingWinsockLog, 1);
  SockLog("SOCK closesocket( s=%u)", 7u);
  StopLogAtExit();
  EXPECT_EQ(LogLines(), (Lines{"START Marivel 1.0.82", "SOCK closesocket( s=7)", "STOP"}));
}

TEST_F(DebugLogTest, AppendLogAddsANewBlock) {
  ParamTable::SetInt(kParamDebuggingAppendLog, 1);
  // CreateLogFile turns the log on by itself, so each toggle that follows turns it off and writes
  // STOP.
  CreateLogFile();
  ToggleDebugLog();
  CreateLogFile();
  WriteLogLine("MAIL Sending mail.");
  ToggleDebugLog();
  EXPECT_EQ(LogLines(), (Lines{"START Marivel 1.0.82", "STOP", "START Marivel 1.0.82", "MAIL Sending mail.", "STOP"}));
}

TEST_F(DebugLogTest, NeverOpenedThroughALink) {
  std::string victim = dir_.File("victim");
  WriteWholeFile(victim, {'k', 'e', 'e', 'p'});
  // The symbolic link is tried with a log that starts afresh and the hard link with one that
  // appends, so both ways of opening are covered.
  for (bool hard : {false, true}) {
    ParamTable::SetInt(kParamDebuggingAppendLog, hard ? 1 : 0);
    ASSERT_EQ(hard ? link(victim.c_str(), dir_.File("vorel.log").c_str())
                   : symlink(victim.c_str(), dir_.File("vorel.log").c_str()),
              0);
    try {
      CreateLogFile();
      FAIL() << "opened through a link";
    } catch (const XError& e) {
      EXPECT_EQ(e.Text().rfind("Unable to create log file " + dir_.File("vorel.log") + " (", 0), 0u) << e.Text();
    }
    EXPECT_FALSE(IsDebugLogOn());
    // Still the four bytes of "keep": neither truncated nor added to.
    EXPECT_EQ(FileLength(victim), 4);
    // Removes the link and leaves the victim, which frees the name for the next round.
    unlink(dir_.File("vorel.log").c_str());
  }
}

TEST_F(DebugLogTest, SecretSendLeavesNeitherPasswordNorLengthInTheLog) {
  ScriptedTickSource ticks;
  SetTickSource(&ticks);
  std::string received;
  {
    // The handler fills received, which is read only after Join.
    LineServer server([&](int fd) {
      received = LineServer::ReadLine(fd);
      received += LineServer::ReadLine(fd);
    });
    WinSockSession session(0x0101);
    ParamTable::SetInt(kParamDebuggingWinsockLog, 1);
    CreateLogFile();
    WinSocket socket(session, 0);
    socket.Connect(htonl(INADDR_LOOPBACK), htons(server.Port()), 5000);
    ASSERT_TRUE(RunEventsUntil([&] { return socket.IsConnected(); }));
    // The last argument, which the HELP send leaves out, keeps this send out of the log. The text
    // has 22 characters and CR LF, hence the 24 searched for below.
    socket.SendText("AUTHINFO PASS hunter22\r\n", 5000, false, true);
    ASSERT_TRUE(RunEventsUntil([&] { return socket.Op() == SOP_IDLE; }));
    socket.SendText("HELP\r\n", 5000, false);
    ASSERT_TRUE(RunEventsUntil([&] { return socket.Op() == SOP_IDLE; }));
    server.Join();
    socket.Close();
    ToggleDebugLog();
  }
  // The tick source is a local of this test, so it has to be detached before the test returns, and
  // after the socket and session are gone.
  SetTickSource(nullptr);
  EXPECT_EQ(received, "AUTHINFO PASS hunter22\r\nHELP\r\n");
  std::string log = LogText();
  EXPECT_EQ(log.find("hunter22"), std::string::npos);
  EXPECT_EQ(log.find("len=24"), std::string::npos) << log;  // the password command's length
  EXPECT_NE(log.find("SOCK send( s="), std::string::npos) << log;  // the other send is logged
  EXPECT_NE(log.find(", len=6)"), std::string::npos) << log;
}

}  // namespace
