// The header and group-list tasks against scripted servers, for what a real
// server will not do: refuse XOVER, drop the connection in the middle of the
// overview, go silent in the middle of an XHDR pass; and the date argument
// of NEWGROUPS.
#include <gtest/gtest.h>

#include "database/articles/GroupProps.h"
#include "online/NewGroupsTask.h"
#include "online/support/HeaderTaskFixture.h"
#include "support/ScriptedServer.h"

namespace {

// Each test writes the server's half of an NNTP conversation as a script, points the port setting
// at that server, adds groups and fetches their headers. It then compares three results: the
// errors the host was told of, the script's own failures, and the ids and high-water mark the
// group database holds. The helpers build replies for both ways of fetching, XOVER and the XHDR
// passes, and IdsOf builds the matching ids to expect. The server must exist before PointAt, which
// reads its port, and the groups must be added before the fetch.
std::string OverviewLine(int n, const std::string& group = "g") {
  return std::to_string(n) + "\tSubject " + std::to_string(n) + "\tposter@example.test\tMon, 01 Jan 2024 10:00:00 +0000\t<" +
         group + "." + std::to_string(n) + "@example.test>\t\t100\t5\r\n";
}

// The block has no closing dot line, so a test can cut it off in the middle. A complete reply
// needs ".\r\n" added by the caller.
std::string Overview(int from, int to, const std::string& group = "g") {
  std::string block = "224 overview follows\r\n";
  for (int n = from; n <= to; ++n) block += OverviewLine(n, group);
  return block;
}

std::vector<std::string> IdsOf(const std::string& group, int from, int to) {
  std::vector<std::string> ids;
  for (int n = from; n <= to; ++n) ids.push_back("<" + group + "." + std::to_string(n) + "@example.test>");
  return ids;
}

// One XHDR pass over from..to: each line "n value", value made by `value`.
template <class Value>
std::string HeaderBlock(int from, int to, Value value) {
  std::string block = "221 header follows\r\n";
  for (int n = from; n <= to; ++n) block += std::to_string(n) + " " + value(n) + "\r\n";
  // Unlike Overview, this always ends the reply. Tests that need a pass cut short write its text
  // by hand.
  return block + ".\r\n";
}

// Adds the six passes in the order the task must send them, each over the whole range, and returns
// the same script so that the caller can chain the next step.
ScriptedServer::Script& XhdrPasses(ScriptedServer::Script& script, const std::string& group, int from, int to) {
  const std::string range = std::to_string(from) + "-" + std::to_string(to);
  const auto number = [](int n) { return std::to_string(n); };
  script.Expect("XHDR SUBJECT " + range).Send(HeaderBlock(from, to, [](int n) { return "Subject " + std::to_string(n); }));
  script.Expect("XHDR FROM " + range).Send(HeaderBlock(from, to, [](int) { return std::string("poster@example.test"); }));
  script.Expect("XHDR LINES " + range).Send(HeaderBlock(from, to, number));
  script.Expect("XHDR DATE " + range)
      .Send(HeaderBlock(from, to, [](int) { return std::string("Mon, 01 Jan 2024 10:00:00 +0000"); }));
  // Capturing the group by reference works because HeaderBlock calls the lambda at once and only
  // the finished text goes into the script.
  script.Expect("XHDR MESSAGE-ID " + range).Send(HeaderBlock(from, to, [&](int n) {
    return "<" + group + "." + std::to_string(n) + "@example.test>";
  }));
  // An article without references still gets its line, a number and a space with nothing after it,
  // so each pass covers the same articles.
  script.Expect("XHDR REFERENCES " + range).Send(HeaderBlock(from, to, [](int) { return std::string(""); }));
  return script;
}

class HeaderTasksScriptedTest : public HeaderTaskTest {
 protected:
  void SetUp() override {
    HeaderTaskTest::SetUp();
    // Ten seconds is less than the 16 that the stall tests let pass, so their wait runs out.
    ParamTable::SetInt(kParamTimingResponseTimeout, 10);
  }
  void TearDown() override {
    HeaderTaskTest::TearDown();
    // The sample test changes the default group properties. Without this reset they would carry
    // over into the tests that follow.
    DefGroupProps::ResetForTesting();
  }
  void PointAt(const ScriptedServer& server) { SetPortSetting(kParamServersNNTPPort, server.Port()); }
};

TEST(NewGroupsDateTextTest, TwoDigitFieldsWithLeadingZerosInGmt) {
  struct Case {
    AbsDate date;
    const char* text;
  } cases[] = {
      {AbsDate(2005, 3, 7, 4, 5, 9, TimeZone(0, false), DateTime::kSecond), "050307 040509"},
      {AbsDate(2000, 1, 1, 0, 0, 0, TimeZone(0, false), DateTime::kSecond), "000101 000000"},
      {AbsDate(2026, 12, 31, 23, 59, 59, TimeZone(0, false), DateTime::kSecond), "261231 235959"},
      // Local time five hours behind GMT, on the last evening of a year.
      {AbsDate(2009, 12, 31, 21, 30, 0, TimeZone(-5 * 3600, false), DateTime::kSecond), "100101 023000"},
  };
  // In the last case five hours are added to 21:30, giving 02:30 on the next day, so day, month
  // and year all roll over: 31 December 2009 becomes "100101 023000".
  for (const Case& c : cases) EXPECT_EQ(NewGroupsDateText(c.date), c.text);
}

TEST_F(HeaderTasksScriptedTest, ARefusedXoverTurnsThisAndEveryLaterGroupToXhdr) {
  ScriptedServer::Script script;
  // XOVER is refused once, in g.one. The part for g.two goes straight from GROUP to XHDR, so a
  // second XOVER would not match the script.
  script.Greet().ModeReader().Reply("GROUP g.one", "211 2 1 2 g.one").Reply("XOVER 1-2", "500 what?");
  XhdrPasses(script, "g.one", 1, 2).Reply("GROUP g.two", "211 1 5 5 g.two");
  XhdrPasses(script, "g.two", 5, 5).StallUntilClosed(5000);
  ScriptedServer server({script});
  PointAt(server);
  AddGroups({"g.one", "g.two"});
  ASSERT_TRUE(FetchHeaders({"g.one", "g.two"}));
  // The message after << is evaluated only when the assertion fails, so errors[0] is not read from
  // an empty list.
  ASSERT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  EXPECT_TRUE(server.Failures().empty()) << server.Failures()[0];
  EXPECT_EQ(HeldBy("g.one").ids, IdsOf("g.one", 1, 2));
  EXPECT_EQ(HeldBy("g.two").ids, IdsOf("g.two", 5, 5));
  // The mark is the highest article number, not a count: g.two holds one article, and its number
  // is 5.
  EXPECT_EQ(HeldBy("g.two").highWater, 5);
}

TEST_F(HeaderTasksScriptedTest, ADropInTheOverviewKeepsTheWholeLinesAndFetchesTheRestNextTime) {
  // Five whole lines and half of the sixth, then the server is gone.
  std::string cut = Overview(1, 5) + OverviewLine(6).substr(0, 12);
  // There are two scripts because the first connection is closed by the server and the second
  // fetch needs a new one. The 12 characters kept of line six are the number, a tab, "Subject 6"
  // and a tab, so the line breaks off before its sender. The second script expects XOVER 6-10,
  // which shows that the half line was not counted as fetched.
  ScriptedServer server({
      ScriptedServer::Script().Greet().ModeReader().Reply("GROUP g", "211 10 1 10 g").Expect("XOVER 1-10").Send(cut).Close(),
      ScriptedServer::Script().Greet().ModeReader().Reply("GROUP g", "211 10 1 10 g").Expect("XOVER 6-10")
          .Send(Overview(6, 10) + ".\r\n")
          // The group now holds articles: the server's numbers follow.
          .Expect("XHDR MESSAGE-ID 1-10")
          .Send(HeaderBlock(1, 10, [](int n) { return "<g." + std::to_string(n) + "@example.test>"; }))
          .StallUntilClosed(5000),
  });
  PointAt(server);
  AddGroups({"g"});
  // The fetch itself reports true even though the server dropped the connection. The failure shows
  // up in the host's error list instead.
  ASSERT_TRUE(FetchHeaders({"g"}));
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].reason, "Connection closed unexpectedly by server.");
  Held held = HeldBy("g");
  EXPECT_EQ(held.ids, IdsOf("g", 1, 5));
  EXPECT_EQ(held.highWater, 5);

  ASSERT_TRUE(FetchHeaders({"g"}));
  // Checked after the second fetch, when both scripts have been played.
  EXPECT_TRUE(server.Failures().empty()) << server.Failures()[0];
  EXPECT_EQ(HeldBy("g").ids, IdsOf("g", 1, 10));
  EXPECT_EQ(HeldBy("g").highWater, 10);
}

TEST_F(HeaderTasksScriptedTest, AStallInAnXhdrPassLeavesTheGroupAsItWas) {
  // With this setting the task goes to the XHDR passes without trying XOVER first, as the script
  // expects.
  ParamTable::SetInt(kParamOnlineXHdrOnly, 1);
  ScriptedServer server({ScriptedServer::Script()
                             .Greet()
                             .ModeReader()
                             .Reply("GROUP g", "211 3 1 3 g")
                             .Expect("XHDR SUBJECT 1-3")
                             .Send(HeaderBlock(1, 3, [](int n) { return "Subject " + std::to_string(n); }))
                             .Expect("XHDR FROM 1-3")
                             .Send("221 header follows\r\n1 poster@example.test\r\n")
                             .StallUntilClosed(20000)});
  PointAt(server);
  AddGroups({"g"});
  // Started by hand instead of with FetchHeaders, because the test has to step in while the task
  // is still running.
  ASSERT_TRUE(mgr_->GetNewHeaders(HDR_NEW, SetOf({"g"})));
  // Time may move on only once the FROM request is out and its partial reply has had a moment to
  // arrive. Passing the seconds earlier could time out a different step.
  ASSERT_TRUE(RunEventsUntil([&] { return host_.LoggedContaining("XHDR FROM 1-3"); }));
  RunEventsFor(50);
  PassSeconds(16);
  ASSERT_TRUE(RunTasks()) << Sent().back();
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].reason, "Operation timed out.");
  // A finished SUBJECT pass and one FROM line do not make a header. Nothing is stored and the mark
  // stays at 0, so a later fetch can start again from article 1.
  Held held = HeldBy("g");
  EXPECT_TRUE(held.ids.empty());
  EXPECT_EQ(held.highWater, 0);
}

TEST_F(HeaderTasksScriptedTest, ANumberListCutOffPurgesNothingAndKeepsTheNewHeaders) {
  ParamTable::SetInt(kParamPurgingPurgeByNumber, 1);
  ParamTable::SetInt(kParamPurgingAlwaysPurgeUnavailable, 1);
  // The first fetch finds the group empty and asks for no number list. The second one stores
  // articles 4 and 5 and then asks which of 1 to 5 the server still has, and that reply is the one
  // that breaks off.
  ScriptedServer server({
      ScriptedServer::Script().Greet().ModeReader().Reply("GROUP g", "211 3 1 3 g").Expect("XOVER 1-3")
          .Send(Overview(1, 3) + ".\r\n")
          // Only article 4 is listed before the server goes silent.
          .Reply("GROUP g", "211 5 1 5 g").Expect("XOVER 4-5")
          .Send(Overview(4, 5) + ".\r\n").Expect("XHDR MESSAGE-ID 1-5")
          .Send("221 list follows\r\n4 <g.4@example.test>\r\n").StallUntilClosed(20000),
  });
  PointAt(server);
  AddGroups({"g"});
  ASSERT_TRUE(FetchHeaders({"g"}));
  ASSERT_EQ(HeldBy("g").ids, IdsOf("g", 1, 3));

  ASSERT_TRUE(mgr_->GetNewHeaders(HDR_NEW, SetOf({"g"})));
  ASSERT_TRUE(RunEventsUntil([&] { return host_.LoggedContaining("XHDR MESSAGE-ID 1-5"); }));
  RunEventsFor(50);
  PassSeconds(16);
  ASSERT_TRUE(RunTasks());
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].reason, "Operation timed out.");
  Held held = HeldBy("g");
  // Taken as complete, the broken list would say that only article 4 is left, and 1, 2, 3 and 5
  // would be purged as unavailable.
  EXPECT_EQ(held.ids, IdsOf("g", 1, 5));
  EXPECT_EQ(held.highWater, 5);
}

TEST_F(HeaderTasksScriptedTest, AServerCountNearTwoToThe32IsNoDivisionByZero) {
  ParamTable::SetInt(kParamPurgingPurgeByNumber, 1);
  // The sum of six times the new headers and the server's count divides the progress percentage.
  // Here it is 6 + 4294967290 = 4294967296, which wraps to 0 in 32 bits. The first fetch is needed
  // because the number list, and with it this sum, comes into play once the group holds articles.
  ScriptedServer server({ScriptedServer::Script()
                             .Greet()
                             .ModeReader()
                             .Reply("GROUP g", "211 1 1 1 g")
                             .Expect("XOVER 1-1")
                             .Send(Overview(1, 1) + ".\r\n")
                             // 6 x 1 + this count is 2^32.
                             .Reply("GROUP g", "211 4294967290 1 2 g")
                             .Expect("XOVER 2-2")
                             .Send(Overview(2, 2) + ".\r\n")
                             .Expect("XHDR MESSAGE-ID 1-2")
                             .Send(HeaderBlock(1, 2, [](int n) { return "<g." + std::to_string(n) + "@example.test>"; }))
                             .StallUntilClosed(5000)});
  PointAt(server);
  AddGroups({"g"});
  // Both fetches run over one connection: the script greets once and goes on with the second
  // GROUP.
  ASSERT_TRUE(FetchHeaders({"g"}));
  ASSERT_TRUE(FetchHeaders({"g"}));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  EXPECT_TRUE(server.Failures().empty()) << server.Failures()[0];
  EXPECT_EQ(HeldBy("g").ids, IdsOf("g", 1, 2));
}

TEST_F(HeaderTasksScriptedTest, ASampleTellsHowManyOfTheGroupsHeadersItFetches) {
  // Only the sample size is changed and the other defaults keep their values. This happens before
  // the group is added and fetched.
  GroupProps defaults = DefGroupProps::Get();
  defaults.sampleSize = 1;
  DefGroupProps::Update(defaults);
  // A sample of 1 takes the newest article, so from 1 to 500 only 500-500 is requested.
  ScriptedServer server({ScriptedServer::Script()
                             .Greet()
                             .ModeReader()
                             .Reply("GROUP g", "211 500 1 500 g")
                             .Expect("XOVER 500-500")
                             .Send(Overview(500, 500) + ".\r\n")
                             .StallUntilClosed(5000)});
  PointAt(server);
  AddGroups({"g"});
  ASSERT_TRUE(FetchHeaders({"g"}, HDR_SAMPLE));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  EXPECT_TRUE(server.Failures().empty()) << server.Failures()[0];
  EXPECT_TRUE(host_.Logged("Retrieving 1 of 500 headers for g (0% complete)."));
  EXPECT_EQ(HeldBy("g").ids, IdsOf("g", 500, 500));
}

TEST_F(HeaderTasksScriptedTest, AGoneGroupIsSkippedAndAnEmptyOneAsksForNothing) {
  // The script follows the order in which the requests arrive, g.empty, g.full, g.gone, although
  // the fetch below names g.gone first. After the count of 0 no XOVER may come for g.empty, and
  // the 411 reply must end up in the log, not as an error.
  ScriptedServer server({ScriptedServer::Script()
                             .Greet()
                             .ModeReader()
                             .Reply("GROUP g.empty", "211 0 0 0 g.empty")
                             .Reply("GROUP g.full", "211 2 1 2 g.full")
                             .Expect("XOVER 1-2")
                             .Send(Overview(1, 2, "g.full") + ".\r\n")
                             .Reply("GROUP g.gone", "411 no such group")
                             .StallUntilClosed(5000)});
  PointAt(server);
  AddGroups({"g.empty", "g.full", "g.gone"});
  ASSERT_TRUE(FetchHeaders({"g.gone", "g.empty", "g.full"}));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  EXPECT_TRUE(server.Failures().empty()) << server.Failures()[0];
  EXPECT_TRUE(host_.Logged("Group g.gone no longer exists."));
  EXPECT_TRUE(host_.Logged("No new headers for g.empty."));
  EXPECT_TRUE(host_.Logged("Retrieving 2 new headers for g.full (0% complete)."));
  EXPECT_EQ(HeldBy("g.full").ids, IdsOf("g.full", 1, 2));
}

TEST_F(HeaderTasksScriptedTest, AGroupNameIsShownAsItIsNeverReadAsAFormat) {
  // Used as a printf format, %s and %n would look for arguments that do not exist. The expected
  // log line has the name unchanged next to the real percentage.
  const std::string name = "g.100%s%n";
  ScriptedServer server({ScriptedServer::Script()
                             .Greet()
                             .ModeReader()
                             .Reply("GROUP " + name, "211 1 1 1 " + name)
                             .Expect("XOVER 1-1")
                             .Send(Overview(1, 1) + ".\r\n")
                             .StallUntilClosed(5000)});
  PointAt(server);
  AddGroups({name});
  ASSERT_TRUE(FetchHeaders({name}));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  EXPECT_TRUE(host_.Logged("Retrieving 1 new header for " + name + " (0% complete)."));
  EXPECT_EQ(HeldBy(name).ids.size(), 1u);
}

}  // namespace
