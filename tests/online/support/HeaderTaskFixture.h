#pragma once
// A task manager over a real group database in the test's home directory:
// the document manager with the group side's factories, helpers that add
// groups, run the queued tasks to their end and read what a group holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/articles/ArticleList.h"
#include "database/docview/DocMgr.h"
#include "database/groups/GroupCabinet.h"
#include "database/groups/GroupFile.h"
#include "database/groups/NewGroupsBuf.h"
#include "foundation/AbsDate.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "online/TaskMgrX.h"
#include "online/support/LineServer.h"
#include "online/support/TaskMgrFixture.h"

class HeaderTaskTest : public TaskMgrTest {
 protected:
  void SetUp() override {
    TaskMgrTest::SetUp();
    docMgr_.Register(std::make_unique<CabinetIndexEntry>());
    docMgr_.Register(std::make_unique<GroupFileIndexEntry>());
    docMgr_.Register(std::make_unique<ArticleListIndexEntry>());
    SetDocMgr(&docMgr_);
    groups_ = std::make_unique<GroupFileView>(docMgr_);
    ParamTable::SetString(kParamServersNewsServer, "127.0.0.1");
    ParamTable::SetInt(kParamOnlineAutoDisconnect, 0);
  }
  void TearDown() override {
    // The tasks hold views on the documents: they go first.
    mgr_.reset();
    RunEventsFor(5);
    groups_.reset();
    TaskMgrTest::TearDown();
    SetDocMgr(nullptr);
  }

  void AddGroups(const std::vector<std::string>& names) {
    auto buffer = groups_->CreateNewGroupsBuf();
    for (const auto& name : names) buffer->AddListLine(name + " 0 1 y");
    groups_->MergeGroupList(*buffer, AbsDate::NowGmt(), 0, nullptr);
  }
  std::int32_t Index(const std::string& name) {
    std::int32_t index = -1;
    EXPECT_TRUE(groups_->File().FindByName(name, index)) << name;
    return index;
  }
  SetN SetOf(const std::vector<std::string>& names) {
    SetN set;
    for (const auto& name : names) set.Add(static_cast<std::uint32_t>(Index(name)));
    return set;
  }
  // Runs events until BACK has nothing left to do (or is gone).
  bool RunTasks(int ms = 10000) {
    const bool ended = RunEventsUntil(
        [&] {
          TaskMgrX* back = mgr_->Connection(SLOT_BACK);
          return back == nullptr || back->CountTasks() == 0;
        },
        ms);
    // The error report of a failure comes in the event after it.
    RunEventsFor(20);
    return ended;
  }
  bool FetchHeaders(const std::vector<std::string>& names, std::uint16_t mode = HDR_NEW) {
    if (!mgr_->GetNewHeaders(mode, SetOf(names))) return false;
    return RunTasks();
  }

  // What a group holds now: its Message-IDs in the list's order.
  struct Held {
    std::vector<std::string> ids;
    std::vector<std::uint32_t> numbers;
    std::int32_t highWater = 0;
  };
  Held HeldBy(const std::string& name) {
    Held held;
    const std::int32_t index = Index(name);
    held.highWater = groups_->File().GetHighWater(index);
    ArticleListView view(groups_->GetArticleListDocId(index), true);
    if (view.List() == nullptr) return held;
    for (std::int32_t i = 0; i < view.List()->GetCount(); ++i) {
      held.ids.push_back(view.List()->GetMessageId(i));
      held.numbers.push_back(view.List()->GetArticleNumber(i));
    }
    return held;
  }
  int LogCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : host_.log) n += l == line ? 1 : 0;
    return n;
  }
  std::vector<std::string> Sent() const {
    std::vector<std::string> sent;
    for (const auto& l : host_.log)
      if (l.rfind("   <", 0) == 0) sent.push_back(l.substr(4));
    return sent;
  }

  DocMgr docMgr_;
  std::unique_ptr<GroupFileView> groups_;
};
