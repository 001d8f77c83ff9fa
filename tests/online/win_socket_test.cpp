/*
 * Drives the sockets of a WinSockSession against small servers on the loopback address and checks
 * what the sockets report. A test starts an operation, runs the event loop until a report such as
 * "done 5" is in the socket's list, then often compares the whole list, so that a missing, extra
 * or misplaced report fails. Tick time is scripted: the fixture installs a manual clock and a tick
 * source before it makes the session, and a test moves the clock and then fires the tick to bring
 * on a time-out check. What a server handler stores is read only after Join().
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <QCoreApplication>
#include <atomic>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "foundation/XError.h"
#include "online/SocketEvents.h"
#include "online/WinSockReceiver.h"
#include "online/WinSockSession.h"
#include "online/WinsockError.h"
#include "online/support/LineServer.h"
#include "online/support/RecordingSocket.h"
#include "platform/TickCount.h"
#include "platform/TickSource.h"

namespace {

const std::uint32_t kLoopback = htonl(INADDR_LOOPBACK);

// Gathers the data of a multi-line read and tells the reader when to stop: Write() answers true
// for more and false once the closing dot line has come.
class StringReceiver : public WinSockReceiver {
 public:
  bool Write(const char* data, std::size_t length) override {
    text.append(data, length);
    ++writes;
    // The search covers all text gathered so far, so an end mark split over two calls, "\r\n." and
    // then "\r\n", is still found.
    return text.find("\r\n.\r\n") == std::string::npos;
  }
  std::string text;
  int writes = 0;
};

class WinSocketTest : public testing::Test {
 protected:
  void SetUp() override {
    // Time moves only when a test moves it, so checks and time-outs are exact.
    previousClock_ = SetTickClock(&clock);
    SetTickSource(&ticks_);
    sessionOwner_ = std::make_unique<WinSockSession>(0x0101);
  }
  void TearDown() override {
    // Delivers what is still queued while the session exists; the sockets and servers of the test
    // body are gone by now. The session then goes before the tick source and clock it was made
    // under.
    RunEventsFor(5);
    sessionOwner_.reset();
    SetTickSource(nullptr);
    SetTickClock(previousClock_);
  }

  // Connects the socket to the server and waits for the report.
  void ConnectTo(RecordingSocket& socket, const LineServer& server) {
    socket.Connect(kLoopback, htons(server.Port()), 5000);
    ASSERT_TRUE(RunEventsUntil([&] { return socket.Has("done 3"); })) << Reports(socket);
    // Later checks compare the whole list, so the connect report must not stay in it.
    socket.reports.clear();
    EXPECT_TRUE(socket.IsConnected());
  }

  // Any report ends the wait, an error too, so the caller still has to check the line or the list.
  void ReadLineAndWait(RecordingSocket& socket) {
    socket.reports.clear();
    socket.ReadLine(false, 5000);
    ASSERT_TRUE(RunEventsUntil([&] { return !socket.reports.empty(); })) << "no report";
  }

  static std::string Reports(const RecordingSocket& socket) {
    std::string all;
    for (const auto& r : socket.reports) all += r + "; ";
    return all;
  }

  ManualTickClock clock{1000000};
  // The clock that was in use before SetUp(). TearDown() puts it back, since the fixture's own
  // clock dies with the fixture.
  TickClock* previousClock_ = nullptr;
  ScriptedTickSource ticks_;
  std::unique_ptr<WinSockSession> sessionOwner_;
  // Made in SetUp, once the tick source is in place.
  WinSockSession& Session() { return *sessionOwner_; }
};

TEST_F(WinSocketTest, RefusedConnectionReportsCode10061AndItsText) {
  RecordingSocket socket(Session(), 0);
  socket.Connect(kLoopback, htons(ClosedPort()), 5000);
  // Refused at once (an operation error) or later (a connect event's error).
  ASSERT_TRUE(RunEventsUntil([&] { return socket.Has("error 3 10061") || socket.Has("selecterror 16 10061"); }))
      << Reports(socket);
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_EQ(GetWinsockErrorText(10061), "Connection refused by server (Error 10061)");
}

TEST_F(WinSocketTest, LookupOfLocalhostAndOfANameThatDoesNotResolve) {
  RecordingSocket socket(Session(), 0);
  socket.LookupName("localhost", 5000, false);
  EXPECT_TRUE(Session().IsLookupPending());
  ASSERT_TRUE(RunEventsUntil([&] { return !socket.reports.empty(); }));
  EXPECT_EQ(socket.reports, (std::vector<std::string>{"done 1"}));
  EXPECT_EQ(socket.GetResolvedHost().AddressText(), "127.0.0.1");
  EXPECT_FALSE(Session().IsLookupPending());

  // A label longer than 63 characters is refused by the resolver itself,
  // so the test asks no name server.
  socket.reports.clear();
  socket.LookupName(std::string(70, 'a') + ".invalid", 5000, false);
  ASSERT_TRUE(RunEventsUntil([&] { return !socket.reports.empty(); }));
  EXPECT_EQ(socket.reports, (std::vector<std::string>{"error 1 11001"}));
  EXPECT_EQ(GetWinsockErrorText(11001), "Host name not found (Error 11001)");
}

// The session runs one lookup at a time. The second gets request number 0 and starts from the
// periodic check, not from the end of the first.
TEST_F(WinSocketTest, SecondLookupWaitsForTheFiveSecondCheck) {
  RecordingSocket first(Session(), 0), second(Session(), 0);
  // The limit of 60000 is far above the 5000 that the clock is moved, so the check starts the
  // waiting lookup and does not time it out.
  first.LookupName("localhost", 60000, false);
  second.LookupName("localhost", 60000, false);
  EXPECT_NE(first.LookupRequest(), 0u);
  EXPECT_EQ(second.LookupRequest(), 0u);  // deferred
  ASSERT_TRUE(RunEventsUntil([&] { return first.Has("done 1"); }));
  RunEventsFor(20);
  EXPECT_TRUE(second.reports.empty());
  clock.Advance(5000);
  ASSERT_TRUE(ticks_.Fire());
  ASSERT_TRUE(RunEventsUntil([&] { return second.Has("done 1"); })) << Reports(second);
}

TEST_F(WinSocketTest, SendAndReceiveLinesTwoLinesInOnePieceAndHeldDataForTheMultiLineRead) {
  std::atomic<bool> gotQuit{false};
  LineServer server([&](int fd) {
    LineServer::SendAll(fd, "200 hello\r\n");
    if (LineServer::ReadLine(fd) == "GROUP x\r\n") {
      // The status line, the list and its end arrive in one piece.
      LineServer::SendAll(fd, "211 2 1 2 x\r\n221 a\r\n221 b\r\nline one\r\n.\r\n");
    }
    gotQuit = LineServer::ReadLine(fd) == "QUIT\r\n";
  });
  RecordingSocket socket(Session(), 0);
  ConnectTo(socket, server);

  ReadLineAndWait(socket);
  EXPECT_EQ(socket.reports, (std::vector<std::string>{"done 5"}));
  EXPECT_EQ(socket.LastLine(), "200 hello");

  socket.reports.clear();
  socket.SendText("GROUP x\r\n", 5000, false);
  ASSERT_TRUE(RunEventsUntil([&] { return socket.Has("done 4"); }));

  ReadLineAndWait(socket);
  EXPECT_EQ(socket.LastLine(), "211 2 1 2 x");
  // Two lines that came with it: found without new data.
  ReadLineAndWait(socket);
  EXPECT_EQ(socket.LastLine(), "221 a");
  ReadLineAndWait(socket);
  EXPECT_EQ(socket.LastLine(), "221 b");

  StringReceiver receiver;
  socket.reports.clear();
  // The list came in the same piece as the status line and the server sends nothing more before
  // QUIT, so a read that waited for new data would get none. It has to begin with the bytes the
  // socket already holds.
  socket.ReadData(&receiver, false, 5000);
  ASSERT_TRUE(RunEventsUntil([&] { return socket.Has("done 6"); })) << Reports(socket);
  EXPECT_EQ(receiver.text, "line one\r\n.\r\n");

  socket.SendText("QUIT\r\n", 5000, false);
  ASSERT_TRUE(RunEventsUntil([&] { return socket.Has("done 4"); }));
  server.Join();
  EXPECT_TRUE(gotQuit);
}

TEST_F(WinSocketTest, StreamIsSentInChunksToTheEnd) {
  std::string body;
  for (int i = 0; body.size() < 5000; ++i) body += "line " + std::to_string(i) + "\r\n";
  std::string received;
  LineServer server([&](int fd) {
    // Smaller than the body, so at least two recv() calls are needed; the loop ends at the full
    // length or when the peer closes or the call fails.
    char buffer[4096];
    ssize_t n;
    while (received.size() < body.size() && (n = recv(fd, buffer, sizeof buffer, 0)) > 0) received.append(buffer, n);
  });
  RecordingSocket socket(Session(), 0);
  ConnectTo(socket, server);
  socket.SendStream(std::make_unique<std::istringstream>(body), 5000, false);
  ASSERT_TRUE(RunEventsUntil([&] { return socket.Has("done 4"); }));
  server.Join();
  EXPECT_EQ(received, body);
}

TEST_F(WinSocketTest, ReplySplitAtEveryByteCompletesOnlyAtItsLineEnd) {
  const std::string reply = "200 news.example ready\r\n";
  LineServer server([&](int fd) {
    // The pauses let the client meet the line half done, also with the CR there and the LF still
    // to come. A single "done 5" in the list means that no part was taken for a line.
    for (char ch : reply) {
      LineServer::SendAll(fd, std::string(1, ch));
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    LineServer::ReadLine(fd);  // stay until the client closes
  });
  RecordingSocket socket(Session(), 0);
  ConnectTo(socket, server);
  socket.ReadLine(false, 5000);
  ASSERT_TRUE(RunEventsUntil([&] { return !socket.reports.empty(); }));
  EXPECT_EQ(socket.reports, (std::vector<std::string>{"done 5"}));
  EXPECT_EQ(socket.LastLine(), "200 news.example ready");
  socket.Close();
}

TEST_F(WinSocketTest, PeerThatClosesMidReplyEndsInCloseNotInALine) {
  LineServer server([](int fd) { LineServer::SendAll(fd, "200 half a li"); });
  RecordingSocket socket(Session(), 0);
  ConnectTo(socket, server);
  socket.ReadLine(false, 5000);
  ASSERT_TRUE(RunEventsUntil([&] { return socket.Has("close"); })) << Reports(socket);
  EXPECT_EQ(socket.reports, (std::vector<std::string>{"close"}));
  EXPECT_FALSE(socket.IsOpen());
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_EQ(socket.Op(), SOP_IDLE);
}

TEST_F(WinSocketTest, LateEventsForAClosedSocketAreDropped) {
  LineServer server([](int fd) {
    LineServer::SendAll(fd, "200 hello\r\n");
    LineServer::ReadLine(fd);
  });
  RecordingSocket socket(Session(), 0);
  ConnectTo(socket, server);
  std::uint32_t oldHandle = socket.Handle();
  socket.ReadLine(false, 5000);  // its read event is on its way
  socket.Close();
  // Messages for the closed handle, also after a new handle was made.
  socket.Create(0);
  // The messages below prove something only if the two handles differ; with the same number they
  // would be meant for the open socket.
  EXPECT_NE(socket.Handle(), oldHandle);
  Session().Window().Post(new SocketMsgEvent(WM_SOCKET_EVENT, oldHandle, MakeSocketParam(FD_CLOSE, 0)));
  Session().Window().Post(new SocketMsgEvent(WM_SOCKET_OP_DONE, oldHandle, MakeSocketParam(SOP_READLINE, 0)));
  RunEventsFor(50);
  // Neither the read begun before Close() nor the two posted messages may reach the object,
  // although it is open again under its new handle.
  EXPECT_TRUE(socket.reports.empty()) << Reports(socket);
}

TEST_F(WinSocketTest, DeletingTheSocketInItsOwnReportIsSafe) {
  LineServer server([](int fd) { LineServer::SendAll(fd, "200 a\r\n200 b\r\n"); });
  auto* socket = new RecordingSocket(Session(), 0);
  ConnectTo(*socket, server);
  bool deleted = false;
  socket->onDone = [&](SocketOp) {
    // This closure goes with the socket: take what it holds first.
    bool& flag = deleted;
    delete socket;
    flag = true;
  };
  socket->ReadLine(false, 5000);
  ASSERT_TRUE(RunEventsUntil([&] { return deleted; }));
  RunEventsFor(50);  // its notifiers and any late message find nothing
  EXPECT_TRUE(Session().Window().Sockets().empty());
}

TEST_F(WinSocketTest, SilentServerTimesOutOnTheFiveSecondCheck) {
  LineServer server([](int fd) { LineServer::ReadLine(fd); });
  RecordingSocket socket(Session(), 0);
  ConnectTo(socket, server);
  socket.ReadLine(false, 10000);
  RunEventsFor(20);
  clock.Advance(5000);
  ASSERT_TRUE(ticks_.Fire());  // a nudge, not yet a time-out
  RunEventsFor(20);
  EXPECT_TRUE(socket.reports.empty()) << Reports(socket);
  EXPECT_EQ(socket.Op(), SOP_READLINE);
  // 5000 + 5001 = 10001 passes the limit of 10000, which the first check at 5000 did not.
  clock.Advance(5001);
  ASSERT_TRUE(ticks_.Fire());
  // No events are run after Fire(), so the time-out must be reported inside that call.
  EXPECT_EQ(socket.reports, (std::vector<std::string>{"timeout 5"}));
  EXPECT_EQ(socket.Op(), SOP_IDLE);
  socket.Close();
}

// A report that raises must fail the connection, not leave it waiting.
class ThrowingSocket : public RecordingSocket {
 public:
  using RecordingSocket::RecordingSocket;
  // Records before it throws, so the list shows the report and, after it, the exception it caused.
  void OnOpDone(SocketOp op) override {
    RecordingSocket::OnOpDone(op);
    throw XError(XERR_CODE(kErrCatApp, kModSockets), -1, "done went wrong");
  }
  void OnTimeout(SocketOp op) override {
    RecordingSocket::OnTimeout(op);
    throw std::runtime_error("timeout went wrong");
  }
  void OnConnect() override { throw std::bad_cast(); }
};

TEST_F(WinSocketTest, ExceptionsOfEveryDispatchReachOnException) {
  LineServer server([](int fd) { LineServer::ReadLine(fd); });
  ThrowingSocket socket(Session(), 0);
  socket.Connect(kLoopback, htons(server.Port()), 5000);
  ASSERT_TRUE(RunEventsUntil([&] { return !socket.reports.empty(); }));
  // Loopback connects at once (an operation-done message) or later (a
  // connect event); both dispatches are guarded.
  ASSERT_EQ(socket.reports.size(), socket.Has("done 3") ? 2u : 1u) << Reports(socket);
  // Through the operation message the list is "done 3" and "exception 0 ..."; through the connect
  // event it is "exception 16 ..." alone, because OnConnect() records nothing.
  EXPECT_TRUE(socket.reports.back() == "exception 0 done went wrong" ||
              socket.reports.back() == "exception 16 std::bad_cast")
      << Reports(socket);

  socket.reports.clear();
  socket.LookupName("localhost", 5000, false);
  ASSERT_TRUE(RunEventsUntil([&] { return socket.reports.size() >= 2; }));
  EXPECT_EQ(socket.reports, (std::vector<std::string>{"done 1", "exception 0 done went wrong"}));

  socket.reports.clear();
  socket.Wait(1000);
  clock.Advance(5000);
  ASSERT_TRUE(ticks_.Fire());
  // The text of the std::runtime_error is not passed on here, unlike that of the XError above.
  EXPECT_EQ(socket.reports, (std::vector<std::string>{"timeout 7", "exception 0 Unknown exception"}));
}

}  // namespace

namespace {

TEST_F(WinSocketTest, LinesSentJustBeforeTheCloseAreReadBeforeItIsTold) {
  LineServer server([](int fd) { LineServer::SendAll(fd, "554-a\r\n554 b\r\n"); });
  RecordingSocket socket(Session(), 0);
  ConnectTo(socket, server);
  // The handler has ended before the first read starts, so both lines are already sent and the
  // close is near.
  server.Join();
  // Starts the second read from inside the first report. After "554 b" it starts none, so the
  // close finds no read waiting.
  socket.onDone = [&](SocketOp op) {
    if (op == SOP_READLINE && socket.LastLine() == "554-a") socket.ReadLine(false, 5000);
  };
  socket.ReadLine(false, 5000);
  ASSERT_TRUE(RunEventsUntil([&] { return socket.Has("close"); })) << Reports(socket);
  EXPECT_EQ(socket.reports, (std::vector<std::string>{"done 5", "done 5", "close"}));
  EXPECT_EQ(socket.LastLine(), "554 b");
}

}  // namespace

namespace {

// The close of a server that answers and hangs up at once may be noticed
// before the answer's report is delivered; it must still come after it.
// The order depends on the event loop, so the exchange is run many times.
TEST_F(WinSocketTest, AnAnswerReadWithTheCloseIsAlwaysToldBeforeIt) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    LineServer server([](int fd) { LineServer::SendAll(fd, "400-busy\r\n400 try later\r\n"); });
    RecordingSocket socket(Session(), 0);
    ConnectTo(socket, server);
    server.Join();
    socket.onDone = [&](SocketOp op) {
      if (op == SOP_READLINE && socket.LastLine() == "400-busy") socket.ReadLine(false, 5000);
    };
    socket.ReadLine(false, 5000);
    ASSERT_TRUE(RunEventsUntil([&] { return socket.Has("close"); })) << Reports(socket);
    // Being fatal, this stops at the first round that goes wrong.
    ASSERT_EQ(socket.reports, (std::vector<std::string>{"done 5", "done 5", "close"}));
    EXPECT_EQ(socket.LastLine(), "400 try later");
  }
}

}  // namespace
