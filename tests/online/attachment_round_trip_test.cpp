// A binary file's whole journey against the real news server: posted from
// the outbox in three uuencoded parts, its articles fetched into the group
// database with the group's new headers, and the file decoded back from the
// network and again from the stored parts, byte for byte the original.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "database/articles/Article.h"
#include "database/articles/GroupProps.h"
#include "database/docview/HeaderMode.h"
#include "database/groups/GroupCabinet.h"
#include "database/groups/GroupFile.h"
#include "foundation/AbsDate.h"
#include "foundation/ParamTable.h"
#include "online/BinaryAttachments.h"
#include "online/OnlineArticleListHost.h"
#include "online/RetrieveDialogue.h"
#include "online/RetrieveFilesInfo.h"
#include "online/TaskMgrX.h"
#include "online/support/LineServer.h"
#include "online/support/OutgoingFixture.h"
#include "online/support/Uuencode.h"
#include "support/TempDir.h"
#include "support/TestServers.h"

namespace {

std::string FileBytes(const std::string& path) {
  const auto bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

class AttachmentRoundTripTest : public OutgoingTest {
 protected:
  void SetUp() override {
    servers_ = TestServers::Get();
    ASSERT_NE(servers_, nullptr) << TestServers::StartError();
    OutgoingTest::SetUp();
    // The group side of the database beside the outbox.
    docMgr_.Register(std::make_unique<CabinetIndexEntry>());
    docMgr_.Register(std::make_unique<ArticleListIndexEntry>());
    docMgr_.Register(std::make_unique<ArticleIndexEntry>());
    RegisterRetrieveDialogue();
    UseNewsServer(servers_->NntpPort());
    ParamTable::SetInt(kParamOnlineAutoDisconnect, 0);
    groups_ = std::make_unique<GroupFileView>(docMgr_);
    listHost_ = std::make_unique<OnlineArticleListHost>(*mgr_);
    SetArticleListHost(listHost_.get());
  }
  void TearDown() override {
    SetArticleListHost(nullptr);
    // The tasks hold views on the lists, the lists on the group database.
    mgr_.reset();
    RunEventsFor(5);
    list_.reset();
    listHost_.reset();
    groups_.reset();
    OutgoingTest::TearDown();
  }
  bool RunTasks(int ms = 20000) {
    return RunEventsUntil(
        [&] {
          mgr_->UpdateStatus();
          return !mgr_->HasPendingTasks(true);
        },
        ms);
  }
  // test.post subscribed, its new headers fetched, its list open.
  ArticleList* FetchGroup() {
    auto buffer = groups_->CreateNewGroupsBuf();
    buffer->AddListLine("test.post 0 1 y");
    groups_->MergeGroupList(*buffer, AbsDate::NowGmt(), 0, nullptr);
    std::int32_t index = -1;
    if (!groups_->File().FindByName("test.post", index)) return nullptr;
    SetN set;
    set.Add(static_cast<std::uint32_t>(index));
    if (!mgr_->GetNewHeaders(HDR_NEW, set) || !RunTasks()) return nullptr;
    list_ = std::make_unique<ArticleListView>(groups_->GetArticleListDocId(index), true);
    ArticleList* list = list_->List();
    if (list == nullptr) return nullptr;
    GroupProps props = list->GetGroupProps(false);
    props.selAttach = kSelOwn;
    GroupProps::SetText(props.attachDir, attach_.Path());
    list->SetGroupProps(props);
    return list;
  }
  static std::int32_t WithSubject(ArticleList& list, const std::string& subject) {
    for (std::int32_t i = 0; i < list.GetCount(); ++i) {
      const ArticleItem item = list.GetItem(i, i + 1);
      if (item.subject && subject == item.subject) return i;
    }
    return -1;
  }

  TestServers* servers_ = nullptr;
  std::unique_ptr<GroupFileView> groups_;
  std::unique_ptr<OnlineArticleListHost> listHost_;
  std::unique_ptr<ArticleListView> list_;
  TempDir attach_;
};

TEST_F(AttachmentRoundTripTest, APostedThreePartFileComesBackByteForByteFromTheNetworkAndFromTheStore) {
  ParamTable::SetInt(kParamAttachmentPartitionMode, 0);
  ParamTable::SetInt(kParamAttachmentPartitionLines, 100);  // 4,500 bytes a part
  std::string original;
  // Every byte value, the uuencoded line's own characters and a short last line.
  for (int k = 0; k < 10007; ++k) original.push_back(static_cast<char>((k * 37 + k / 256) & 0xff));
  WriteWholeFile(dir_.File("Round.BIN"), std::vector<std::uint8_t>(original.begin(), original.end()));
  const std::string subject = "Round trip " + std::to_string(getpid());
  MsgFields fields = Article(subject);
  fields.Set(kFieldXAttachment, dir_.File("Round.BIN"));
  const std::int32_t sent = Store(false, fields, "");
  ASSERT_TRUE(WaitUntilSent(sent, 20000));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors.front().reason;
  ASSERT_EQ(Record(sent).State(), OUTBOX_SENT);

  ArticleList* list = FetchGroup();
  ASSERT_NE(list, nullptr);
  std::int32_t parts[3];
  for (int k = 0; k < 3; ++k) {
    parts[k] = WithSubject(*list, subject + " - round.bin (" + std::to_string(k + 1) + "/3)");
    ASSERT_GE(parts[k], 0) << "part " << k + 1;
    EXPECT_FALSE(list->HasBody(parts[k]));
  }

  // Saving the second part alone finds the other two around it.
  SetN chosen;
  chosen.Add(static_cast<std::uint32_t>(parts[1]));
  SaveBinaryAttachments(*mgr_, *list, chosen, true, false, false);
  ASSERT_TRUE(RunTasks());
  ASSERT_TRUE(host_.errors.empty()) << host_.errors.front().reason;
  ASSERT_EQ(ListFiles(attach_.Path()), (std::vector<std::string>{"round.bin"}));
  EXPECT_EQ(FileBytes(attach_.File("round.bin")), original);
  for (std::int32_t i : parts) EXPECT_TRUE(list->GetItem(i, i + 1).saved);

  // The same three articles stored, the server gone: decoded from the store.
  SetN all;
  for (std::int32_t i : parts) all.Add(static_cast<std::uint32_t>(i));
  list->RetrieveBodies(all, true);
  ASSERT_TRUE(RunTasks());
  for (std::int32_t i : parts) ASSERT_TRUE(list->HasBody(i));
  mgr_->SetOnline(false, true);
  ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
  ParamTable::SetString(kParamServersNewsServer, "");
  ASSERT_EQ(std::remove(attach_.File("round.bin").c_str()), 0);
  auto info = std::make_shared<RetrieveFilesInfo>(list->GetDocId(), 3);
  for (int k = 0; k < 3; ++k) info->Add(parts[k], k == 2);
  ASSERT_TRUE(mgr_->SaveFiles(*list, false, false, info));
  ASSERT_TRUE(RunTasks());
  EXPECT_TRUE(host_.errors.empty()) << host_.errors.front().reason;
  EXPECT_EQ(mgr_->Connection(SLOT_BACK), nullptr);
  ASSERT_EQ(ListFiles(attach_.Path()), (std::vector<std::string>{"round.bin"}));
  EXPECT_EQ(FileBytes(attach_.File("round.bin")), original);
}

}  // namespace
