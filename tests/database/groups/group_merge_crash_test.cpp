// Both ways of replacing the group files, a list merge and a deletion, cut
// short at every call they make to the disk: stopped there (a crash), or
// with that call failing.  Opening the database afterwards finds the state
// before the change or the state after it byte for byte, never a mixture,
// and the articles of the groups the change drops survive as long as the
// old state does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "database/articles/ArticleList.h"
#include "foundation/ParamTable.h"
#include "foundation/XError.h"
#include "platform/IoFaults.h"
#include "support/GroupDbFixture.h"

namespace {

using durable::IoFaultPlan;
using durable::IoFaultScope;
using durable::IoOp;

struct FilesState {
  std::vector<std::uint8_t> names;
  std::vector<std::uint8_t> index;
  bool operator==(const FilesState&) const = default;
};

enum class Change { kMerge, kDeletion };

class GroupCommitFaultTest : public GroupDbTest, public ::testing::WithParamInterface<Change> {
 protected:
  void SetUp() override {
    GroupDbTest::SetUp();
    ParamTable::SetInt(kParamConfirmDeleteGroup, 0);
    for (int i = 0; i < 3000; ++i) {
      before.push_back("grp." + std::to_string(i));
      // Every third group goes, and as many new ones come.
      if (i % 3 != 0) after.push_back("grp." + std::to_string(i));
      if (i % 3 == 0) after.push_back("grp.new." + std::to_string(i));
    }
    Merge(before);
    const std::vector<StoredGroup> stored = Stored();
    for (std::size_t i = 0; i < stored.size(); ++i) {
      const std::string& name = stored[i].name;
      if (name == "grp.0" || name == "grp.3" || name == "grp.30") {
        droppedIds.push_back(stored[i].id);
        droppedIndexes.Add(static_cast<std::uint32_t>(i));
      }
    }
    ASSERT_EQ(droppedIds.size(), 3u);
    old = Current();
    Reset();
    Change();
    changed = Reopened();
    ASSERT_NE(changed, old);
  }

  FilesState Current() const { return {Bytes("GROUPS.DAT"), Bytes("GROUPS.IDX")}; }

  // Back to the state before the change, with nothing left of earlier runs.
  void Reset() {
    WriteWholeFile(dir.File("GROUPS.DAT"), old.names);
    WriteWholeFile(dir.File("GROUPS.IDX"), old.index);
    for (const char* name : {"GROUPS.JNL", "GRPDAT.TMP", "GRPIDX.TMP", "GRPDAT.BAK", "GRPIDX.BAK",
                             "GRPDAT.BAK.new", "GRPIDX.BAK.new", "GROUPS.DAT.new",
                             "GROUPS.IDX.new"}) {
      ::unlink(dir.File(name).c_str());
    }
    for (std::int32_t id : droppedIds) MakeArticleDb(id, 2);
  }

  // The change under test, through a view that is closed again afterwards.
  void Change() {
    if (GetParam() == Change::kMerge) {
      Merge(after, EXTINCT_DELETE_ALL);
    } else {
      GroupFileView view(docMgr);
      ASSERT_TRUE(view.File().DeleteGroups(droppedIndexes));
    }
  }

  // The change in a child process, which the plan may stop; its exit status.
  int InChild(const std::function<void(IoFaultPlan&)>& arm) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      IoFaultPlan plan;
      arm(plan);
      IoFaultScope scope(plan);
      Change();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }

  // Opens the database as the program does, then reads what it holds.
  FilesState Reopened() {
    {
      GroupFileView view(docMgr);
      EXPECT_EQ(static_cast<std::size_t>(view.File().GetCount()) * 16, Bytes("GROUPS.IDX").size());
    }
    EXPECT_FALSE(FileExists(dir.File("GROUPS.JNL")));
    return Current();
  }

  // The state after a change that was cut short: the old one with the
  // articles of the dropped groups, or the new one.  True for the old.
  bool ExpectWholeState(const std::string& trace) {
    const FilesState state = Reopened();
    if (state == old) {
      for (std::int32_t id : droppedIds) EXPECT_TRUE(HasArticleDb(id)) << trace << " id " << id;
      return true;
    }
    EXPECT_TRUE(state == changed) << trace;
    return false;
  }

  std::vector<std::string> before, after;
  // Groups with articles that the change drops.
  std::vector<std::int32_t> droppedIds;
  SetN droppedIndexes;
  FilesState old, changed;
};

}  // namespace

TEST_P(GroupCommitFaultTest, AStopAtEveryCallGivesOneWholeState) {
  Reset();
  IoFaultPlan counting;
  {
    IoFaultScope scope(counting);
    Change();
  }
  const int calls = counting.TotalCalls();
  ASSERT_GT(calls, 10);
  int olds = 0;
  for (int k = 1; k <= calls + 1; ++k) {
    Reset();
    const int status = InChild([k](IoFaultPlan& plan) {
      plan.OnEveryCall([k](const durable::IoCall&, int number) {
        if (number == k) ::_exit(7);
      });
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), k <= calls ? 7 : 0) << k;
    olds += ExpectWholeState("stopped at call " + std::to_string(k)) ? 1 : 0;
  }
  // Stopped before its last calls the change has not happened; stopped
  // after them it has.
  EXPECT_GT(olds, 0);
  EXPECT_LT(olds, calls + 1);
}

TEST_P(GroupCommitFaultTest, AKillAtARandomMomentGivesOneWholeState) {
  Reset();
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(WEXITSTATUS(InChild([](IoFaultPlan&) {})), 0);
  const auto duration = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
  ASSERT_TRUE(Reopened() == changed);

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> delay(0, duration + duration / 5);
  for (int round = 0; round < 40; ++round) {
    Reset();
    RunAndKillAfter(delay(random), [&] { Change(); });
    ExpectWholeState("round " + std::to_string(round));
  }
}

// Every call failing in turn: the change either reports the failure and
// leaves the old state, or it went through whole.  Once the new group files
// are in place nothing more is reported, also when a dropped group's
// article database cannot be emptied: the change has happened.
TEST_P(GroupCommitFaultTest, AFailureOfEveryCallIsReportedWithTheOldStateKept) {
  Reset();
  IoFaultPlan counting;
  {
    IoFaultScope scope(counting);
    Change();
  }
  for (unsigned op = 0; op < static_cast<unsigned>(IoOp::kCount); ++op) {
    const auto kind = static_cast<IoOp>(op);
    for (int n = 1; n <= counting.Count(kind); ++n) {
      const std::string trace = "op " + std::to_string(op) + " call " + std::to_string(n);
      Reset();
      IoFaultPlan plan;
      plan.FailNth(kind, n, kind == IoOp::kWrite ? ENOSPC : EIO);
      std::string error;
      {
        IoFaultScope scope(plan);
        try {
          Change();
        } catch (const XError& e) {
          error = e.what();
        }
      }
      const bool wasOld = ExpectWholeState(trace);
      if (!error.empty()) {
        // A group file that cannot be opened or read is reported as not
        // read: that comes before anything is written.
        const bool readError = error.rfind("Unable to read database file ", 0) == 0;
        EXPECT_TRUE(error.rfind("Unable to write database file ", 0) == 0 ||
                    (readError && (kind == IoOp::kOpen || kind == IoOp::kRead)))
            << trace << ": " << error;
        EXPECT_TRUE(wasOld) << trace << ": " << error;
      } else {
        EXPECT_FALSE(wasOld) << trace << " failed without a report";
      }
      EXPECT_FALSE(FileExists(dir.File("GRPDAT.TMP"))) << trace;
      EXPECT_FALSE(FileExists(dir.File("GRPIDX.TMP"))) << trace;
    }
  }
}

// A dropped group whose article database cannot even be opened: the change
// stands unreported, the other dropped groups lose their articles, and that
// database stays untouched rather than half emptied.
TEST_P(GroupCommitFaultTest, ADatabaseThatCannotBeEmptiedLeavesTheChangeStanding) {
  Reset();
  const std::string locked = ArticleList::DatabaseFilePath(droppedIds[0], "IDX");
  const std::vector<std::uint8_t> lockedBytes = ReadWholeFile(locked);
  int refused = 0;
  durable::SetIoFaultHook([&](const durable::IoCall& call) {
    if (call.op != IoOp::kOpen || call.path != locked) return durable::IoFault::Pass();
    ++refused;
    return durable::IoFault::Fail(EIO);
  });
  std::string error;
  try {
    Change();
  } catch (const XError& e) {
    error = e.what();
  }
  durable::SetIoFaultHook(nullptr);
  EXPECT_EQ(error, "");
  EXPECT_GT(refused, 0);
  EXPECT_TRUE(Reopened() == changed);
  EXPECT_EQ(ReadWholeFile(locked), lockedBytes);
  EXPECT_FALSE(HasArticleDb(droppedIds[1]));
  EXPECT_FALSE(HasArticleDb(droppedIds[2]));
}

TEST_P(GroupCommitFaultTest, AFullDiskAtAnyPointKeepsTheOldState) {
  for (std::size_t bytes : {0, 100, 20000, 60000, 120000, 200000}) {
    const std::string trace = "full after " + std::to_string(bytes);
    Reset();
    IoFaultPlan plan;
    plan.DiskFullAfter(bytes);
    std::string error;
    {
      IoFaultScope scope(plan);
      try {
        Change();
      } catch (const XError& e) {
        error = e.what();
      }
    }
    const bool wasOld = ExpectWholeState(trace);
    EXPECT_EQ(wasOld, !error.empty()) << trace;
    if (!error.empty()) {
      EXPECT_EQ(error.rfind("Unable to write database file ", 0), 0u) << error;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, GroupCommitFaultTest,
                         ::testing::Values(Change::kMerge, Change::kDeletion),
                         [](const auto& info) {
                           return info.param == Change::kMerge ? "Merge" : "Deletion";
                         });
