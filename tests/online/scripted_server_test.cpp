// The scripted server driven by a plain blocking client, so that the fault
// tests of the connection state machine can trust what it plays.
#include "support/ScriptedServer.h"
#include "support/TestServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Script = ScriptedServer::Script;
using Lines = std::vector<std::string>;

// Uses the steady clock, so a change of the system time cannot upset the limits. The cast drops
// fractions: 14.9 ms counts as 14.
long MsSince(Clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A connected socket, or -1 with errno of the failed connect.
int ConnectTo(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  // close may overwrite errno, so the value is saved first; the tests for refused connections read
  // it after the call.
  int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}

// One recv with a deadline: the bytes, or "" with `error` set to 0 on a
// clean close, ETIMEDOUT on time-out, or the recv error.
std::string RecvOnce(int fd, int& error, int timeout_ms = 3000) {
  pollfd p{fd, POLLIN, 0};
  error = 0;
  // A result of 0 (time-out) and of -1 (poll failed) are both reported as ETIMEDOUT.
  if (::poll(&p, 1, timeout_ms) <= 0) {
    error = ETIMEDOUT;
    return "";
  }
  // TCP keeps no message borders: one call may return part of a send or several sends together, so
  // callers loop until they have what they need.
  char chunk[16384];
  ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
  if (n < 0) error = errno;
  return n > 0 ? std::string(chunk, static_cast<size_t>(n)) : "";
}

TEST(ScriptedServerTest, PlaysTheDialogueAndRecordsWhatTheClientSent) {
  // Steps are played in the order they are chained, and each script in the list serves one
  // connection.
  ScriptedServer server({Script().Greet().ModeReader().Reply("QUIT", "205 bye")});
  ASSERT_TRUE(server.Listening());
  LineConnection client(server.Port());
  EXPECT_EQ(client.ReadLine(), "200 scripted.vorel.test ready");
  EXPECT_EQ(client.Command("MODE READER"), "200 posting ok");
  ASSERT_TRUE(client.SendRaw("QUIT\n"));  // a bare LF ends a line too
  EXPECT_EQ(client.ReadLine(), "205 bye");
  // The script has run out: the server closes.
  EXPECT_EQ(client.ReadLine(), "");
  EXPECT_TRUE(client.Closed());
  // The argument is the index of the connection, in order of arrival. Waiting for its end first
  // makes sure that the recorded lines are complete.
  ASSERT_TRUE(server.WaitForEnd(0));
  EXPECT_EQ(server.Lines(0), (Lines{"MODE READER", "QUIT"}));
  // The script ran out before the client hung up, so the server counts as the side that closed.
  EXPECT_FALSE(server.ClosedByClient(0));
  EXPECT_TRUE(server.Failures().empty());
  EXPECT_EQ(server.Connections(), 1u);
}

TEST(ScriptedServerTest, AWrongLineOrSilenceIsAFailureAndEndsTheConnection) {
  // Both scripts fail at their first step, so the SendLine behind it must not be played. The
  // second allows only 100 ms, which keeps the silent case short.
  ScriptedServer server({Script().Expect("MODE READER").SendLine("200 never sent"),
                         Script().Expect("MODE READER", 100).SendLine("200 never sent")});
  LineConnection wrong(server.Port());
  ASSERT_TRUE(wrong.Send("GROUP test.alpha"));
  EXPECT_EQ(wrong.ReadLine(), "");
  EXPECT_TRUE(wrong.Closed());

  LineConnection silent(server.Port());
  EXPECT_EQ(silent.ReadLine(), "");
  EXPECT_TRUE(silent.Closed());
  ASSERT_TRUE(server.WaitForEnd(1));
  // The unexpected line is recorded too, not just reported.
  EXPECT_EQ(server.Lines(0), Lines{"GROUP test.alpha"});
  // The order of the messages is fixed because the first connection has been closed before the
  // second one is opened.
  EXPECT_EQ(server.Failures(),
            (Lines{"connection 0 step 0: expected \"MODE READER\", got \"GROUP test.alpha\"",
                   "connection 1 step 0: expected \"MODE READER\", time-out"}));
}

TEST(ScriptedServerTest, ABytewiseSendArrivesOneByteAtATime) {
  const std::string reply = "200 ok\r\n";
  // The reply has 8 bytes and so 7 gaps: 7 * 15 = 105 ms from first to last byte, of which the
  // check at the end demands 95.
  const int gap_ms = 15;
  ScriptedServer server({Script().SendBytewise(reply, gap_ms)});
  // A plain socket is used because the test has to count single reads, which a line reader would
  // hide.
  int fd = ConnectTo(server.Port());
  ASSERT_GE(fd, 0);
  std::string got;
  int reads = 0, error = 0;
  auto start = Clock::now();
  long first_byte_ms = -1;
  // The limit on reads and the break on an empty chunk end the loop even if the reply never
  // completes.
  while (got.size() < reply.size() && reads < 100) {
    std::string chunk = RecvOnce(fd, error);
    if (chunk.empty()) break;
    // Time is counted from the first byte, so the delay before the server starts to send does not
    // make the span look longer.
    if (first_byte_ms < 0) first_byte_ms = MsSince(start);
    got += chunk;
    ++reads;
  }
  long span_ms = MsSince(start) - first_byte_ms;
  ::close(fd);
  EXPECT_EQ(got, reply);
  // A reader that keeps up sees single bytes; allow a busy machine to merge
  // a few of them.
  EXPECT_GE(reads, static_cast<int>(reply.size()) / 2);
  EXPECT_GE(span_ms, (static_cast<long>(reply.size()) - 1) * gap_ms - 10);
}

TEST(ScriptedServerTest, AStallHoldsTheReplyBack) {
  ScriptedServer server({Script().Stall(300).SendLine("200 late")});
  LineConnection client(server.Port());
  auto start = Clock::now();
  EXPECT_EQ(client.ReadLine(), "200 late");
  // The client starts its clock only after connecting, when the stall may already be under way;
  // the 20 ms of slack cover that.
  EXPECT_GE(MsSince(start), 280);
}

TEST(ScriptedServerTest, AStallUntilClosedRecordsButAnswersNothing) {
  ScriptedServer server({Script().Greet().StallUntilClosed()});
  {
    // The client gives up after 300 ms. TimedOut without Closed then tells a silent server from
    // one that has hung up.
    LineConnection client(server.Port(), 300);
    EXPECT_EQ(client.ReadLine(), "200 scripted.vorel.test ready");
    EXPECT_EQ(client.Command("MODE READER"), "");
    EXPECT_TRUE(client.TimedOut());
    EXPECT_FALSE(client.Closed());
  }
  // The client has closed: the stall ends soon after.
  ASSERT_TRUE(server.WaitForEnd(0, 2000));
  EXPECT_TRUE(server.ClosedByClient(0));
  EXPECT_EQ(server.Lines(0), Lines{"MODE READER"});
  EXPECT_TRUE(server.Failures().empty());
}

TEST(ScriptedServerTest, TheDestructorEndsStallsAtOnce) {
  // Declared outside the block so that the socket outlives the server and can show how the
  // connection ended.
  int fd = -1;
  auto start = Clock::now();
  {
    // One stall has no end and the other lasts 20 seconds, so finishing within 2 seconds means
    // that the destructor interrupted both.
    ScriptedServer server({Script().StallUntilClosed(), Script().Stall(20000)});
    fd = ConnectTo(server.Port());
    int other = ConnectTo(server.Port());
    // Both connections must have been taken up before the server is destroyed, or there would be
    // no stall to end.
    ASSERT_TRUE(server.WaitForConnections(2));
    ::close(other);
  }
  EXPECT_LT(MsSince(start), 2000);
  int error = 0;
  EXPECT_EQ(RecvOnce(fd, error), "");
  EXPECT_EQ(error, 0);  // closed, not left hanging
  ::close(fd);
}

TEST(ScriptedServerTest, ConnectionsRunSideBySide) {
  // The different greeting code, 201, shows that the second connection really plays the second
  // script.
  ScriptedServer server({Script().StallUntilClosed(), Script().Greet(201)});
  int stalled = ConnectTo(server.Port());
  // Without this wait the two clients might be taken up in either order and get each other's
  // script.
  ASSERT_TRUE(server.WaitForConnections(1));
  // The first script stays stalled all the while, so a server that handled one connection at a
  // time would let this 1000 ms limit run out.
  LineConnection second(server.Port(), 1000);
  EXPECT_EQ(second.ReadLine(), "201 scripted.vorel.test ready");
  ::close(stalled);
}

TEST(ScriptedServerTest, ACloseOrResetDropsTheConnectionMidReply) {
  struct Case {
    Script script;
    int error;
  };
  // Both scripts break off inside a line and differ only in how they end: an orderly close reads
  // as error 0, a reset as ECONNRESET.
  for (const Case& c : {Case{Script().Send("215 list follows\r\ntest.al").Close(), 0},
                        Case{Script().Send("215 list follows\r\ntest.al").Reset(), ECONNRESET}}) {
    ScriptedServer server({c.script});
    int fd = ConnectTo(server.Port());
    ASSERT_GE(fd, 0);
    // Reading starts only after the server has finished, so the loop does not depend on timing.
    ASSERT_TRUE(server.WaitForEnd(0));
    std::string got;
    int error = 0;
    for (int i = 0; i < 10; ++i) {
      std::string chunk = RecvOnce(fd, error);
      if (chunk.empty()) break;
      got += chunk;
    }
    ::close(fd);
    SCOPED_TRACE(c.error);
    EXPECT_EQ(error, c.error);
    // A reset may discard what was still unread; a close never does.
    if (c.error == 0) {
      EXPECT_EQ(got, "215 list follows\r\ntest.al");
    }
  }
}

TEST(ScriptedServerTest, ABusyGreetingIsFollowedByAGoodOneThenConnectionsAreRefused) {
  ScriptedServer server(ScriptedServer::BusyThenReady());
  {
    LineConnection busy(server.Port());
    EXPECT_EQ(busy.ReadLine(), "400 service temporarily unavailable");
    EXPECT_EQ(busy.ReadLine(), "");
    EXPECT_TRUE(busy.Closed());
  }
  {
    LineConnection ready(server.Port());
    EXPECT_EQ(ready.ReadLine(), "200 scripted.vorel.test ready");
    EXPECT_EQ(ready.Command("MODE READER"), "200 posting ok");
    EXPECT_EQ(ready.Command("QUIT"), "205 bye");
  }
  // Both scripts are used up by now, so the port no longer accepts anyone. ConnectTo keeps the
  // errno of the failed connect for the next check.
  EXPECT_EQ(ConnectTo(server.Port()), -1);
  EXPECT_EQ(errno, ECONNREFUSED);
  EXPECT_EQ(server.Connections(), 2u);
  EXPECT_TRUE(server.Failures().empty());
}

TEST(ScriptedServerTest, AScriptCanRefuseFurtherConnections) {
  // RefuseConnections stands before Greet, so once the client has read the greeting the port is
  // already closed. With kRepeatLast a further connection would otherwise be served by the same
  // script again.
  ScriptedServer server({Script().RefuseConnections().Greet().StallUntilClosed()},
                        ScriptedServer::Beyond::kRepeatLast);
  LineConnection first(server.Port());
  EXPECT_EQ(first.ReadLine(), "200 scripted.vorel.test ready");
  EXPECT_EQ(ConnectTo(server.Port()), -1);
  EXPECT_EQ(errno, ECONNREFUSED);
  EXPECT_EQ(server.Connections(), 1u);
}

TEST(ScriptedServerTest, CannedRepliesArriveIntact) {
  Script script;
  // The first step makes two "220-" lines and one closing "220 " line; the second makes a single
  // line of 10000 characters, which the client must return whole.
  script.SendContinued(220, 2).SendOverlongLine();
  for (const auto& line : ScriptedServer::GarbageStatusLines()) script.SendLine(line);
  ScriptedServer server({script});
  LineConnection client(server.Port());
  EXPECT_EQ(client.ReadLine(), "220-continued line 1");
  EXPECT_EQ(client.ReadLine(), "220-continued line 2");
  EXPECT_EQ(client.ReadLine(), "220 final line");
  std::string overlong = client.ReadLine();
  EXPECT_EQ(overlong.size(), 10000u);
  EXPECT_EQ(overlong.substr(0, 6), "200 ab");
  EXPECT_EQ(overlong.find_first_of("\r\n"), std::string::npos);
  // The list is asked for a second time, so the replies must come back unchanged and in the same
  // order as they were added.
  for (const auto& line : ScriptedServer::GarbageStatusLines()) EXPECT_EQ(client.ReadLine(), line);
}

TEST(ScriptedServerTest, LoginAnswersEachCode) {
  struct Case {
    int user, pass;
    Lines sent;
  };
  const Lines both = {"MODE READER", "AUTHINFO USER reader", "AUTHINFO PASS secret"};
  const Lines user_only = {"MODE READER", "AUTHINFO USER reader"};
  // A password code of 0 marks the cases where no password is sent: only 381 asks for one, and
  // after every other code the dialogue ends with the user name.
  const Case cases[] = {{381, 281, both},      {381, 481, both},      {381, 482, both},
                        {381, 500, both},      {480, 0, user_only},   {481, 0, user_only},
                        {482, 0, user_only},   {500, 0, user_only},   {501, 0, user_only}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.user) + "/" + std::to_string(c.pass));
    ScriptedServer server({Script().Greet().ModeReader().Login(c.user, c.pass)});
    LineConnection client(server.Port());
    // The greeting and the reply to MODE READER have to be read off first, or the next Command
    // would take one of them for its own answer.
    client.ReadLine();
    client.Command("MODE READER");
    EXPECT_EQ(client.Command("AUTHINFO USER reader").substr(0, 3), std::to_string(c.user));
    if (c.user == 381) {
      EXPECT_EQ(client.Command("AUTHINFO PASS secret").substr(0, 3), std::to_string(c.pass));
    }
    ASSERT_TRUE(server.WaitForEnd(0));
    EXPECT_EQ(server.Lines(0), c.sent);
    EXPECT_TRUE(server.Failures().empty());
  }
}

TEST(ScriptedServerTest, StallsAtEachPointWhereTheClientWaits) {
  using P = ScriptedServer::WaitPoint;
  struct Case {
    P point;
    // The client's part up to the stall: a line to send ("" for none) and
    // the lines it then reads.
    std::vector<std::pair<std::string, Lines>> dialogue;
  };
  // These two exchanges are shared by the later cases. An exchange with no answers is the one at
  // which the server falls silent.
  const std::pair<std::string, Lines> greeting{"", {"200 scripted.vorel.test ready"}};
  const std::pair<std::string, Lines> mode{"MODE READER", {"200 posting ok"}};
  const Case cases[] = {
      {P::kGreeting, {}},
      {P::kModeReader, {greeting, {"MODE READER", {}}}},
      {P::kAuthUser, {greeting, mode, {"AUTHINFO USER reader", {}}}},
      {P::kAuthPass,
       {greeting, mode, {"AUTHINFO USER reader", {"381 password please"}}, {"AUTHINFO PASS s", {}}}},
      {P::kMidBlock, {greeting, mode, {"LIST", {"215 list follows", "test.alpha 30 1 y"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.point));
    ScriptedServer server({ScriptedServer::StallAt(c.point)});
    Lines sent;
    {
      // Every case runs into this time-out once, so it is kept short.
      LineConnection client(server.Port(), 200);
      for (const auto& [line, answers] : c.dialogue) {
        if (!line.empty()) {
          ASSERT_TRUE(client.Send(line));
          sent.push_back(line);
        }
        for (const auto& answer : answers) EXPECT_EQ(client.ReadLine(), answer);
      }
      // One more read than the script answers. In the block case this is where the next list line
      // or the closing dot would have come.
      EXPECT_EQ(client.ReadLine(), "");
      EXPECT_TRUE(client.TimedOut());
    }
    ASSERT_TRUE(server.WaitForEnd(0, 2000));
    EXPECT_TRUE(server.ClosedByClient(0));
    // The line that got no answer is still recorded, so a client test can see how far the dialogue
    // went.
    EXPECT_EQ(server.Lines(0), sent);
    EXPECT_TRUE(server.Failures().empty());
  }
}

TEST(ScriptedServerTest, ABlockIsReadUpToTheLoneDot) {
  ScriptedServer server(
      {Script().Reply("POST", "340 send it").ReadBlock().SendLine("240 posted")});
  LineConnection client(server.Port());
  EXPECT_EQ(client.Command("POST"), "340 send it");
  ASSERT_TRUE(client.SendRaw("Subject: x\r\n\r\n..dot\r\n.\r\n"));
  EXPECT_EQ(client.ReadLine(), "240 posted");
  ASSERT_TRUE(server.WaitForEnd(0));
  // The block is recorded as it came over the wire: the doubled dot stays doubled, and the empty
  // line and the closing dot are lines of their own.
  EXPECT_EQ(server.Lines(0), (Lines{"POST", "Subject: x", "", "..dot", "."}));
}

}  // namespace
