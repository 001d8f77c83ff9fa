// The group-list and header tasks through the task manager against the real
// news server: the full list and the new groups into the group database,
// new headers by XOVER and by the XHDR passes, a second fetch that brings
// only the new articles, and the list of numbers the server still has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "database/articles/GroupProps.h"
#include "database/store/ProgressMeter.h"
#include "online/NewGroupsTask.h"
#include "online/TaskMgrHeaders.h"
#include "online/support/HeaderTaskFixture.h"
#include "support/TestServers.h"

namespace {

// An article of test.post for the feed; only every third one carries a
// Lines header, as many real articles do not.
std::string PostArticle(int n) {
  std::string text = "Path: feed.vorel.test!not-for-mail\r\n";
  text += "From: Feeder <feeder@post.example.test>\r\n";
  text += "Newsgroups: test.post\r\n";
  text += "Subject: " + std::string(n > 1 ? "Re: " : "") + "Post thread\r\n";
  text += "Message-ID: <post." + std::to_string(n) + "@feed.vorel.test>\r\n";
  text += "Date: Tue, 02 Jan 2024 10:0" + std::to_string(n % 10) + ":00 +0000\r\n";
  if (n > 1) text += "References: <post." + std::to_string(n - 1) + "@feed.vorel.test>\r\n";
  if (n % 3 == 0) text += "Lines: 1\r\n";
  text += "\r\nBody " + std::to_string(n) + ".\r\n";
  return text;
}

class HeaderTasksServersTest : public HeaderTaskTest {
 protected:
  void SetUp() override {
    servers_ = TestServers::Get();
    ASSERT_NE(servers_, nullptr) << TestServers::StartError();
    HeaderTaskTest::SetUp();
    SetPortSetting(kParamServersNNTPPort, servers_->NntpPort());
  }

  // Streams articles from..to of test.post into innd.
  void Feed(int from, int to) {
    LineConnection feed(servers_->FeedPort());
    ASSERT_TRUE(feed.Connected());
    ASSERT_EQ(feed.ReadLine().substr(0, 1), "2");
    ASSERT_EQ(feed.Command("MODE STREAM").substr(0, 3), "203");
    for (int n = from; n <= to; ++n) {
      ASSERT_TRUE(feed.SendRaw("TAKETHIS <post." + std::to_string(n) + "@feed.vorel.test>\r\n" + PostArticle(n) +
                               ".\r\n"));
      ASSERT_EQ(feed.ReadLine().substr(0, 3), "239");
    }
    feed.Send("QUIT");
  }

  TestServers* servers_ = nullptr;
};

std::vector<std::string> Ids(const char* prefix, int from, int to) {
  std::vector<std::string> ids;
  for (int n = from; n <= to; ++n) ids.push_back("<" + std::string(prefix) + "." + std::to_string(n) + "@" +
                                                 (std::string(prefix) == "post" ? "feed" : "seed") + ".vorel.test>");
  return ids;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A progress window that only counts what it was told.
class CountingMeter : public ProgressMeter {
 public:
  explicit CountingMeter(int& made) { ++made; }
  void BeginPhase(int) override {}
  void SetProgress(std::int64_t, std::int64_t) override {}
  void AddDone(std::int64_t) override {}
  bool Cancelled() const override { return false; }
};

TEST_F(HeaderTasksServersTest, FullListThenTheGroupsCreatedSince) {
  int windows = 0;
  SetGroupMergeProgressMaker([&] { return std::make_unique<CountingMeter>(windows); });
  struct Uninstall {
    ~Uninstall() { SetGroupMergeProgressMaker(nullptr); }
  } uninstall;
  ASSERT_TRUE(mgr_->GetNewGroups(true, EXTINCT_KEEP_ALL));
  ASSERT_TRUE(RunTasks());
  ASSERT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  // The merge of a list with names shows its progress.
  EXPECT_EQ(windows, 1);
  EXPECT_TRUE(host_.Logged("Retrieving complete list of groups."));
  EXPECT_TRUE(Contains(Sent(), "LIST"));
  EXPECT_TRUE(host_.Logged("Updating groups.  Please wait..."));
  for (const char* name : {"test.alpha", "test.beta", "test.empty", "test.post"}) {
    std::int32_t index = -1;
    EXPECT_TRUE(groups_->File().FindByName(name, index)) << name;
  }
  const std::int32_t count = groups_->File().GetCount();
  EXPECT_TRUE(host_.Logged("New groups: " + std::to_string(count))) << count;

  // The merge stored the time of the request: the next list asks for the
  // groups created since then, in GMT with two-digit fields.
  const AbsDate last = groups_->GetLastListDate(false);
  ASSERT_GT(last.Seconds(), 0);
  ASSERT_TRUE(mgr_->GetNewGroups(false, EXTINCT_KEEP_ALL));
  ASSERT_TRUE(RunTasks());
  ASSERT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  const std::string sent = Sent().back();
  const std::string pattern = "NEWGROUPS dddddd dddddd GMT";
  ASSERT_EQ(sent.size(), pattern.size()) << sent;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    EXPECT_TRUE(pattern[i] == 'd' ? std::isdigit(static_cast<unsigned char>(sent[i])) != 0 : sent[i] == pattern[i]) << sent;
  EXPECT_EQ(sent, "NEWGROUPS " + NewGroupsDateText(last) + " GMT");
  EXPECT_TRUE(host_.LoggedContaining("Retrieving names of groups created since "));
  EXPECT_TRUE(host_.Logged("New groups: 0"));
  EXPECT_EQ(groups_->File().GetCount(), count);
}

TEST_F(HeaderTasksServersTest, XoverFetchesAGroupIntoItsDatabaseThreadedAndOnlyOnce) {
  AddGroups({"test.alpha"});
  ASSERT_TRUE(FetchHeaders({"test.alpha"}));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  const std::vector<std::string> sent = Sent();
  EXPECT_TRUE(Contains(sent, "GROUP test.alpha"));
  EXPECT_TRUE(Contains(sent, "XOVER 1-30"));
  EXPECT_TRUE(host_.Logged("Retrieving headers for test.alpha."));
  EXPECT_TRUE(host_.Logged("Retrieving 30 new headers for test.alpha (0% complete)."));
  EXPECT_TRUE(host_.Logged("Updating test.alpha.  Please wait."));
  EXPECT_TRUE(host_.Logged("Finished retrieving new headers."));
  // Each article follows up the one before: one thread in article order.
  Held held = HeldBy("test.alpha");
  EXPECT_EQ(held.ids, Ids("alpha", 1, 30));
  EXPECT_EQ(held.highWater, 30);

  // The group's own Get New Headers reaches the task manager through the
  // database's header task host.
  TaskMgrHeaderHost headerHost(*mgr_);
  InstallHeaderTaskHost(&headerHost);
  {
    ArticleListView view(groups_->GetArticleListDocId(Index("test.alpha")), true);
    ASSERT_NE(view.List(), nullptr);
    view.List()->GetHeaders(HDR_NEW);
  }
  InstallHeaderTaskHost(nullptr);
  ASSERT_TRUE(RunTasks());
  EXPECT_TRUE(host_.Logged("No new headers for test.alpha."));
  int xovers = 0;
  for (const auto& line : Sent()) xovers += line.rfind("XOVER", 0) == 0 ? 1 : 0;
  EXPECT_EQ(xovers, 1);
  EXPECT_EQ(HeldBy("test.alpha").ids.size(), 30u);
}

TEST_F(HeaderTasksServersTest, TheXhdrPassesGiveTheSameArticles) {
  ParamTable::SetInt(kParamOnlineXHdrOnly, 1);
  AddGroups({"test.beta", "test.empty"});
  ASSERT_TRUE(FetchHeaders({"test.beta", "test.empty"}));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  std::vector<std::string> passes;
  for (const auto& line : Sent())
    if (line.rfind("XHDR", 0) == 0 || line.rfind("XOVER", 0) == 0) passes.push_back(line);
  EXPECT_EQ(passes, (std::vector<std::string>{"XHDR SUBJECT 1-24", "XHDR FROM 1-24", "XHDR LINES 1-24",
                                              "XHDR DATE 1-24", "XHDR MESSAGE-ID 1-24", "XHDR REFERENCES 1-24"}));
  Held held = HeldBy("test.beta");
  EXPECT_EQ(held.ids, Ids("beta", 1, 24));
  EXPECT_EQ(held.highWater, 24);
  EXPECT_TRUE(host_.Logged("No new headers for test.empty."));
  EXPECT_TRUE(HeldBy("test.empty").ids.empty());
}

TEST_F(HeaderTasksServersTest, ASecondFetchBringsOnlyTheNewOnesAndKeepsWhatTheServerStillHas) {
  // The purge rules want to know which stored articles the server still
  // has: the number list follows the new headers.
  ParamTable::SetInt(kParamPurgingPurgeByNumber, 1);
  ParamTable::SetInt(kParamPurgingAlwaysPurgeUnavailable, 1);
  Feed(1, 3);
  AddGroups({"test.post"});
  ASSERT_TRUE(FetchHeaders({"test.post"}));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  EXPECT_EQ(HeldBy("test.post").ids, Ids("post", 1, 3));

  Feed(4, 5);
  host_.log.clear();
  ASSERT_TRUE(FetchHeaders({"test.post"}));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  const std::vector<std::string> sent = Sent();
  EXPECT_TRUE(Contains(sent, "XOVER 4-5"));
  EXPECT_TRUE(Contains(sent, "XHDR MESSAGE-ID 1-5"));
  // The overview fills the bar to its share, 600 x 2 / (6 x 2 + 5) per cent,
  // and the number list the rest.
  const auto shown = [&](const std::string& text) {
    return std::find(host_.statusBar.begin(), host_.statusBar.end(), text) != host_.statusBar.end();
  };
  EXPECT_TRUE(shown("Retrieving 2 new headers for test.post (70% complete)."));
  EXPECT_TRUE(shown("Retrieving 2 new headers for test.post (100% complete)."));
  // Articles without a Lines header are on the server all the same.
  Held held = HeldBy("test.post");
  EXPECT_EQ(held.ids, Ids("post", 1, 5));
  EXPECT_EQ(held.highWater, 5);
  EXPECT_TRUE(host_.Logged("Finished retrieving new headers."));
}

// The group pane shows the unread count stored in the group's record; after
// any fetch it must equal the articles that the group's database holds
// unread.  A fetch that finds nothing new leaves the stored articles as they
// were, unless the group's "mark all articles read before retrieving new
// headers" property (on by default) marks them read first.
struct RefetchCase {
  const char* name;
  bool markNewRead;
  bool xhdrOnly;
  int readFirst;    // articles marked read between the fetches
  bool purgeRule;   // read articles without body go at every purge
  bool purgeFirst;  // a purge between the fetches (else only the fetch's own)
  int unread;       // shown after the second fetch
  int held;         // articles in the group after it
};

class UnreadAfterRefetchTest : public HeaderTasksServersTest,
                               public ::testing::WithParamInterface<RefetchCase> {
 protected:
  void SetUp() override {
    DefGroupProps::ResetForTesting();
    HeaderTasksServersTest::SetUp();
  }
  void TearDown() override {
    HeaderTasksServersTest::TearDown();
    DefGroupProps::ResetForTesting();
  }

  std::uint16_t Shown() { return groups_->File().GetCabinetItem(Index("test.alpha")).unread; }
  // The unread articles as the group's database holds them, counted anew.
  int UnreadHeld() {
    ArticleListView view(groups_->GetArticleListDocId(Index("test.alpha")), true);
    int unread = 0;
    for (std::int32_t i = 0; i < view.List()->GetCount(); ++i) unread += view.List()->GetItem(i, i + 1).unread ? 1 : 0;
    return unread;
  }
};

TEST_P(UnreadAfterRefetchTest, TheShownCountIsTheUnreadArticlesHeld) {
  const RefetchCase& c = GetParam();
  GroupProps defaults = DefGroupProps::Get();
  defaults.markNewRead = c.markNewRead ? 1 : 0;
  if (c.purgeRule) defaults.purgeReadNoBody = PurgeRule{2, 30};
  DefGroupProps::Update(defaults);
  ParamTable::SetInt(kParamOnlineXHdrOnly, c.xhdrOnly ? 1 : 0);
  AddGroups({"test.alpha"});
  ASSERT_TRUE(FetchHeaders({"test.alpha"}));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  // The first fetch of a group brings its articles unread whatever the
  // property says: there was nothing to mark read before it.
  EXPECT_EQ(Shown(), 30);
  {
    ArticleListView view(groups_->GetArticleListDocId(Index("test.alpha")), true);
    for (int i = 0; i < c.readFirst; ++i) view.List()->SetRead(i, true);
    if (c.purgeFirst) view.List()->Purge(nullptr);
  }
  EXPECT_EQ(Shown(), 30 - c.readFirst);

  ASSERT_TRUE(FetchHeaders({"test.alpha"}));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  EXPECT_TRUE(host_.Logged("No new headers for test.alpha."));
  EXPECT_EQ(Shown(), c.unread);
  EXPECT_EQ(UnreadHeld(), c.unread);
  EXPECT_EQ(HeldBy("test.alpha").ids.size(), static_cast<std::size_t>(c.held));
  // Opening the group again reads the same count from its database.
  EXPECT_EQ(Shown(), c.unread);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadAfterRefetchTest,
    ::testing::Values(RefetchCase{"KeptUnread", false, false, 0, false, false, 30, 30},
                      RefetchCase{"KeptUnreadThroughXhdr", false, true, 0, false, false, 30, 30},
                      RefetchCase{"SomeRead", false, false, 5, false, false, 25, 30},
                      RefetchCase{"SomeReadThenPurged", false, false, 5, true, true, 25, 25},
                      RefetchCase{"SomeReadPurgedByTheFetch", false, false, 5, true, false, 25, 25},
                      RefetchCase{"MarkedReadByTheProperty", true, false, 0, false, false, 0, 30},
                      RefetchCase{"MarkedReadByThePropertyThroughXhdr", true, true, 5, false, false, 0, 30}),
    [](const ::testing::TestParamInfo<RefetchCase>& info) { return std::string(info.param.name); });

}  // namespace
