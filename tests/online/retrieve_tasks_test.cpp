// The body and file retrieval tasks against the real news server: bodies of
// chosen and of marked articles into the article store, articles the server
// no longer has, and the three-part binary of test.binary decoded back byte
// for byte, from the network and from the stored parts.
#include <gtest/gtest.h>

#include "database/store/StreamFile.h"
#include "foundation/ParamTable.h"
#include "online/OnlineArticleListHost.h"
#include "online/RetrieveDialogue.h"
#include "online/RetrieveFilesInfo.h"
#include "online/TaskMgrX.h"
#include "online/support/LineServer.h"
#include "online/support/OnlineGroups.h"
#include "online/support/TaskMgrFixture.h"
#include "online/support/Uuencode.h"
#include "support/TestServers.h"

namespace {

// Reads the stored article in pieces of up to 512 bytes until Read returns 0. An article with no
// stream gives "", so a search in the result simply finds nothing.
std::string StoredText(ArticleList& list, std::int32_t i) {
  std::unique_ptr<IStreamFile> in = list.OpenArticleStream(i);
  if (!in) return "";
  std::string text;
  char buf[512];
  while (std::uint16_t n = in->Read(buf, sizeof buf)) text.append(buf, n);
  return text;
}

// Members are positions in the list, counted from 0, not article numbers: in a list of articles 1
// to 5, {0, 2} stands for articles 1 and 3.
SetN SetOf(std::initializer_list<std::uint32_t> members) {
  SetN set;
  for (std::uint32_t m : members) set.Add(m);
  return set;
}

// Built from the iterator range, so zero bytes in a binary are kept and the comparison covers the
// full length.
std::string FileBytes(const std::string& path) {
  const auto bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

class RetrieveTasksTest : public TaskMgrTest {
 protected:
  // A failed ASSERT leaves SetUp early and gtest then skips the test body but still runs TearDown,
  // which therefore has to cope with members that are still null.
  void SetUp() override {
    servers_ = TestServers::Get();
    ASSERT_NE(servers_, nullptr) << TestServers::StartError();
    TaskMgrTest::SetUp();
    RegisterRetrieveDialogue();
    ParamTable::SetString(kParamServersNewsServer, "127.0.0.1");
    SetPortSetting(kParamServersNNTPPort, servers_->NntpPort());
    groups_ = std::make_unique<OnlineGroups>(std::vector<std::string>{"test.alpha", "test.binary"});
    // The host is built on *mgr_, so the base SetUp has to run before this.
    listHost_ = std::make_unique<OnlineArticleListHost>(*mgr_);
    SetArticleListHost(listHost_.get());
  }
  void TearDown() override {
    // The article lists reach the host through this raw pointer. It is cleared before listHost_ is
    // destroyed, so that nothing is left pointing at a dead object.
    SetArticleListHost(nullptr);
    mgr_.reset();
    listHost_.reset();
    groups_.reset();
    TaskMgrTest::TearDown();
  }
  // Runs events and idle steps until no task is left anywhere.
  bool RunTasks(int ms = 8000) {
    // The condition does work as well as test: each check calls UpdateStatus, the idle step,
    // before it asks for pending tasks. The result is false when the time runs out with tasks
    // still left, so callers assert on it.
    return RunEventsUntil(
        [&] {
          mgr_->UpdateStatus();
          return !mgr_->HasPendingTasks(true);
        },
        ms);
  }
  // Describes one file to save. The flag given to Add is true for the last part only and closes
  // the file: {0, 1, 2} becomes Add(0, false), Add(1, false), Add(2, true).
  static RetrieveFilesInfoPtr OneFile(ArticleList& list, const std::vector<std::int32_t>& parts) {
    auto info = std::make_shared<RetrieveFilesInfo>(list.GetDocId(), static_cast<std::uint16_t>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) info->Add(parts[i], i + 1 == parts.size());
    return info;
  }

  TestServers* servers_ = nullptr;
  std::unique_ptr<OnlineGroups> groups_;
  std::unique_ptr<OnlineArticleListHost> listHost_;
  // gtest builds a new fixture object for each test, so a directory listing shows only what the
  // running test has saved.
  TempDir attach_;
};

TEST_F(RetrieveTasksTest, ChosenBodiesGoIntoTheStoreWithTheirDotsAsSent) {
  ArticleList& list = groups_->List("test.alpha", AlphaArticles(1, 5));
  list.RetrieveBodies(SetOf({0, 2}), true);
  // Read before any event has run, so the state must be set by RetrieveBodies itself and not by
  // the task later on.
  EXPECT_EQ(list.GetItem(0, 1).state, 4);  // pending
  ASSERT_TRUE(RunTasks());
  // The streamed part is evaluated only when the check fails, so errors[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  EXPECT_TRUE(list.HasBody(0));
  EXPECT_FALSE(list.HasBody(1));
  EXPECT_TRUE(list.HasBody(2));
  EXPECT_TRUE(list.PendingSet().IsEmpty());
  const std::string text = StoredText(list, 2);
  EXPECT_NE(text.find("Subject: Alpha article 3\r\n"), std::string::npos) << text;
  // NNTP doubles a leading dot on the wire, so a single dot here shows that the doubling was
  // undone. The empty line in front ties the match to the very start of the body.
  EXPECT_NE(text.find("\r\n\r\nBody of alpha article 3.\r\n.A line that starts with a dot.\r\nLine 3 ends here.\r\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(host_.Logged("Retrieving bodies for test.alpha."));
  EXPECT_TRUE(host_.Logged("   <GROUP test.alpha"));
  // The total is the number of chosen articles, 2, not the 5 in the list.
  EXPECT_TRUE(host_.Logged("Retrieving test.alpha body 1 of 2."));
  // The request uses the article number: position 2 in the list is article 3.
  EXPECT_TRUE(host_.Logged("   <ARTICLE 3"));
  EXPECT_TRUE(host_.LoggedContaining("   >[Lines received: "));
  EXPECT_TRUE(host_.Logged("Finished retrieving bodies."));
}

TEST_F(RetrieveTasksTest, MarkedArticlesAreRetrievedAndUnknownOnesBecomeUnavailable) {
  std::vector<OverviewEntry> articles = AlphaArticles(1, 2);
  articles.push_back({900, "Gone article", "<gone.900@seed.vorel.test>"});
  ArticleList& list = groups_->List("test.alpha", articles);
  const std::int32_t one = IndexOf(list, "<alpha.1@seed.vorel.test>");
  const std::int32_t two = IndexOf(list, "<alpha.2@seed.vorel.test>");
  const std::int32_t gone = IndexOf(list, "<gone.900@seed.vorel.test>");
  // Checked before the casts below, since a negative position would turn into a huge unsigned
  // member of the set.
  ASSERT_GE(std::min({one, two, gone}), 0);
  list.SetMarked(SetOf({static_cast<std::uint32_t>(two), static_cast<std::uint32_t>(gone)}), true);
  list.RetrieveMarked();
  ASSERT_TRUE(RunTasks());
  EXPECT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  // Article 1 was not marked, so its body must stay on the server.
  EXPECT_FALSE(list.HasBody(one));
  EXPECT_TRUE(list.HasBody(two));
  EXPECT_EQ(list.GetItem(two, two + 1).state, 1);
  // A successful retrieval also takes the mark off, so a second RetrieveMarked would not pick the
  // article again.
  EXPECT_FALSE(list.GetItem(two, two + 1).marked);
  // 423 for the number, then 430 for the Message-ID: no longer there.
  EXPECT_TRUE(host_.Logged("   <ARTICLE 900"));
  EXPECT_TRUE(host_.Logged("   <ARTICLE <gone.900@seed.vorel.test>"));
  // An article the server no longer has ends in a state of its own, 2 instead of the 1 of a stored
  // body, and raises no error at the host.
  EXPECT_EQ(list.GetItem(gone, gone + 1).state, 2);
}

TEST_F(RetrieveTasksTest, AHostileMessageIdNeverReachesTheServer) {
  // The group holds articles 1 to 30, so neither number exists and only the Message-ID is left to
  // ask by. In the first ID the CR LF would end the request early and turn QUIT into a command of
  // its own.
  ArticleList& list = groups_->List("test.alpha", {{901, "Bad", "<bad@x>\r\nQUIT"}, {902, "Ok", "<ok@x>"}});
  list.RetrieveBodies(SetOf({0, 1}), true);
  ASSERT_TRUE(RunTasks());
  // Commands sent to the server are logged after a "<", so this looks for QUIT at the start of a
  // sent line.
  EXPECT_FALSE(host_.LoggedContaining("<QUIT"));
}

TEST_F(RetrieveTasksTest, TheThreePartFileIsDecodedFromTheNetwork) {
  ArticleList& list = groups_->List("test.binary", BinaryArticles());
  groups_->SetAttachDir(list, attach_.Path());
  ASSERT_TRUE(mgr_->SaveFiles(list, true, false, OneFile(list, {0, 1, 2})));
  ASSERT_TRUE(RunTasks());
  EXPECT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  // Comparing the whole listing also proves that no temporary or partial file stays behind.
  ASSERT_EQ(ListFiles(attach_.Path()), (std::vector<std::string>{"file.bin"}));
  EXPECT_EQ(FileBytes(attach_.File("file.bin")), BinaryFileBytes());
  for (std::int32_t i = 0; i < 3; ++i) {
    // The saved name and flag are recorded on all three articles, not just on the one that
    // completed the file.
    EXPECT_EQ(list.GetSavedFileName(i), attach_.File("file.bin"));
    EXPECT_TRUE(list.GetItem(i, i + 1).saved);
  }
  EXPECT_TRUE(host_.Logged("Saving test.binary file 1 of 1 (section 2 of 3)."));
  EXPECT_TRUE(host_.Logged("Finished saving files."));
}

TEST_F(RetrieveTasksTest, TheThreePartFileIsDecodedFromTheStoredPartsWithoutTheServer) {
  ArticleList& list = groups_->List("test.binary", BinaryArticles());
  groups_->SetAttachDir(list, attach_.Path());
  list.RetrieveBodies(SetOf({0, 1, 2}), true);
  ASSERT_TRUE(RunTasks());
  ASSERT_TRUE(list.HasBody(2));
  mgr_->SetOnline(false, true);
  // The connection has to be gone before the save starts, or the null check further down would
  // prove nothing about the save.
  ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
  // No server needed: the work runs on IDLE, from the idle step.
  ParamTable::SetString(kParamServersNewsServer, "");
  ASSERT_TRUE(mgr_->SaveFiles(list, false, false, OneFile(list, {0, 1, 2})));
  ASSERT_TRUE(RunTasks());
  EXPECT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  // Still null after the save, so the task opened no connection of its own.
  EXPECT_EQ(mgr_->Connection(SLOT_BACK), nullptr);
  ASSERT_EQ(ListFiles(attach_.Path()), (std::vector<std::string>{"file.bin"}));
  EXPECT_EQ(FileBytes(attach_.File("file.bin")), BinaryFileBytes());
  EXPECT_EQ(list.GetSavedFileName(1), attach_.File("file.bin"));
}

TEST_F(RetrieveTasksTest, StoredAndFetchedSectionsMakeOneFile) {
  ArticleList& list = groups_->List("test.binary", BinaryArticles());
  groups_->SetAttachDir(list, attach_.Path());
  // Only the last part, whose last line starts with a dot, is stored.
  list.RetrieveBodies(SetOf({2}), true);
  ASSERT_TRUE(RunTasks());
  ASSERT_TRUE(list.HasBody(2));
  // Parts 0 and 1 come from the network and part 2 from the store. Both sources must hand the
  // decoder the same text, above all for the line with the leading dot.
  ASSERT_TRUE(mgr_->SaveFiles(list, true, false, OneFile(list, {0, 1, 2})));
  ASSERT_TRUE(RunTasks());
  EXPECT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  EXPECT_EQ(FileBytes(attach_.File("file.bin")), BinaryFileBytes());
}

TEST_F(RetrieveTasksTest, APriorityRetrievalRunsOnForgWhileBackIsBusy) {
  ParamTable::SetInt(kParamOnlineEnablePriorityTask, 1);
  ArticleList& list = groups_->List("test.alpha", AlphaArticles(1, 6));
  list.RetrieveBodies(SetOf({0, 1, 2}), false);
  // Waits until BACK really holds a task; otherwise the next request might find it free and need
  // no second connection.
  ASSERT_TRUE(RunEventsUntil([&] { return mgr_->Connection(SLOT_BACK)->CurrentTask() != nullptr; }));
  list.RetrieveBodies(SetOf({5}), true);
  // Checked before further events run, so the request itself must have set up the second
  // connection.
  ASSERT_NE(mgr_->Connection(SLOT_FORG), nullptr);
  ASSERT_TRUE(RunTasks());
  EXPECT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  for (std::int32_t i : {0, 1, 2, 5}) EXPECT_TRUE(list.HasBody(i)) << i;
}

TEST_F(RetrieveTasksTest, ARenumberedListKeepsTheRightArticles) {
  // Turns off the confirmation, so that DeleteArticles goes ahead without asking.
  ParamTable::SetInt(kParamConfirmDeleteArticle, 0);
  ArticleList& list = groups_->List("test.alpha", AlphaArticles(1, 6));
  const std::int32_t four = IndexOf(list, "<alpha.4@seed.vorel.test>");
  const std::int32_t five = IndexOf(list, "<alpha.5@seed.vorel.test>");
  // The set holds positions as they are now. With the list in number order, articles 4 and 5 are
  // at 3 and 4, and move to 2 and 3 once article 1 is deleted.
  list.RetrieveBodies(SetOf({static_cast<std::uint32_t>(four), static_cast<std::uint32_t>(five)}), true);
  // Before the task runs, an article in front of them goes.
  list.DeleteArticles(SetOf({static_cast<std::uint32_t>(IndexOf(list, "<alpha.1@seed.vorel.test>"))}));
  ASSERT_EQ(list.GetCount(), 5);
  ASSERT_TRUE(RunTasks());
  // Looks articles up by Message-ID because their positions have shifted, and checks the whole
  // list so that a neighbour fetched by mistake fails too.
  for (std::int32_t i = 0; i < list.GetCount(); ++i) {
    const std::string id = list.GetMessageId(i);
    const bool wanted = id == "<alpha.4@seed.vorel.test>" || id == "<alpha.5@seed.vorel.test>";
    EXPECT_EQ(list.HasBody(i), wanted) << id;
  }
  EXPECT_NE(StoredText(list, IndexOf(list, "<alpha.5@seed.vorel.test>")).find("Body of alpha article 5."),
            std::string::npos);
}

TEST_F(RetrieveTasksTest, AFileThatCannotBeWrittenFailsTheTaskWithItsName) {
  ArticleList& list = groups_->List("test.binary", BinaryArticles());
  // The parent directory does not exist, so creating the file fails.
  groups_->SetAttachDir(list, attach_.File("missing/dir"));
  ASSERT_TRUE(mgr_->SaveFiles(list, true, false, OneFile(list, {0, 1, 2})));
  ASSERT_TRUE(RunEventsUntil([&] { return !host_.errors.empty(); }));
  // A result of 0 from rfind with start 0 means "begins with". The text after the colon is left
  // open.
  EXPECT_EQ(host_.errors[0].reason.rfind("Unable to write binary file \"" + attach_.File("missing/dir/file.bin") +
                                             "\": ",
                                         0),
            0u)
      << host_.errors[0].reason;
  // The failure comes with the first section already, before the other two are fetched.
  EXPECT_EQ(host_.errors[0].when, "Saving test.binary file 1 of 1 (section 1 of 3).");
  ASSERT_TRUE(RunTasks());
  // A failed task must also release its articles; none may stay pending.
  EXPECT_TRUE(list.PendingSet().IsEmpty());
}

TEST_F(RetrieveTasksTest, AFileWithAMissingPartLeavesNoFileAndTheNextFileIsSaved) {
  std::vector<OverviewEntry> articles = BinaryArticles();
  articles.push_back({950, "other.bin (2/2)", "<binary.950@seed.vorel.test>"});
  ArticleList& list = groups_->List("test.binary", articles);
  groups_->SetAttachDir(list, attach_.Path());
  // Five entries make two files, split by the true flags: {0, 3} and {0, 1, 2}. Article 0 opens
  // both, so the first file has already started when its second part turns out to be missing.
  auto info = std::make_shared<RetrieveFilesInfo>(list.GetDocId(), 5);
  info->Add(0, false);
  info->Add(3, true);  // gone from the server
  info->Add(0, false);
  info->Add(1, false);
  info->Add(2, true);
  ASSERT_TRUE(mgr_->SaveFiles(list, true, false, info));
  ASSERT_TRUE(RunTasks());
  // A missing article drops its own file only; the task goes on and reports no error.
  EXPECT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
  EXPECT_EQ(list.GetItem(3, 4).state, 2);
  EXPECT_EQ(ListFiles(attach_.Path()), (std::vector<std::string>{"file.bin"}));
  EXPECT_EQ(FileBytes(attach_.File("file.bin")), BinaryFileBytes());
}

TEST_F(RetrieveTasksTest, AFileWithoutItsLastPartIsNotRecordedAsSaved) {
  ArticleList& list = groups_->List("test.binary", BinaryArticles());
  groups_->SetAttachDir(list, attach_.Path());
  // Part 1 is flagged as the last one although the encoded data ends in part 2, so the decoder
  // reaches the end of its input without an end line.
  ASSERT_TRUE(mgr_->SaveFiles(list, true, false, OneFile(list, {0, 1})));
  ASSERT_TRUE(RunTasks());
  EXPECT_TRUE(ListFiles(attach_.Path()).empty());
  EXPECT_TRUE(list.GetSavedFileName(0).empty());
  EXPECT_FALSE(list.GetItem(0, 1).saved);
  EXPECT_TRUE(host_.Logged("The binary attachment in \"file.bin (1/3)\" has no end line; no file was saved."));
}

}  // namespace
