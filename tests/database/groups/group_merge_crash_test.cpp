// A group-list merge killed at any moment: opening the database afterwards
// finds either the state before the merge or the state after it, never a
// mixture, and the articles of the groups the merge drops survive as long
// as the old state does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "database/groups/GroupFile.h"
#include "database/groups/GroupFilesCommit.h"
#include "support/GroupDbFixture.h"

namespace {

int g_stopStep = 0;

void StopAtStep(int step) {
  if (step == g_stopStep) ::raise(SIGKILL);
}

struct FilesState {
  std::vector<std::uint8_t> names;
  std::vector<std::uint8_t> index;
  bool operator==(const FilesState&) const = default;
};

class GroupMergeCrashTest : public GroupDbTest {
 protected:
  void SetUp() override {
    GroupDbTest::SetUp();
    for (int i = 0; i < 3000; ++i) {
      before.push_back("grp." + std::to_string(i));
      // Every third group goes, and as many new ones come.
      if (i % 3 != 0) after.push_back("grp." + std::to_string(i));
      if (i % 3 == 0) after.push_back("grp.new." + std::to_string(i));
    }
    Merge(before);
    for (const StoredGroup& g : Stored()) {
      if (g.name == "grp.0" || g.name == "grp.3" || g.name == "grp.30") droppedIds.push_back(g.id);
    }
    ASSERT_EQ(droppedIds.size(), 3u);
    for (std::int32_t id : droppedIds) MakeArticleDb(id, 2);
    old = Current();
  }

  FilesState Current() const { return {Bytes("GROUPS.DAT"), Bytes("GROUPS.IDX")}; }

  // Back to the state before the merge, with nothing left of earlier runs.
  void Reset() {
    WriteWholeFile(dir.File("GROUPS.DAT"), old.names);
    WriteWholeFile(dir.File("GROUPS.IDX"), old.index);
    for (const char* name : {"GROUPS.JNL", "GRPDAT.TMP", "GRPIDX.TMP", "GRPDAT.BAK",
                             "GRPIDX.BAK", "GRPDAT.BAK.new", "GRPIDX.BAK.new"}) {
      ::unlink(dir.File(name).c_str());
    }
    for (std::int32_t id : droppedIds) MakeArticleDb(id, 2);
  }

  // The merge in a child process, which stops itself at the commit step
  // given (0: runs to the end unless killed).
  pid_t StartMerge(int stopStep) {
    pid_t pid = ::fork();
    if (pid == 0) {
      g_stopStep = stopStep;
      if (stopStep) GroupFilesCommit::SetStepHook(StopAtStep);
      Merge(after, EXTINCT_DELETE_ALL);
      ::_exit(0);
    }
    return pid;
  }

  static int Wait(pid_t pid) {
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

  void ExpectOldArticlesKept() {
    for (std::int32_t id : droppedIds) EXPECT_TRUE(HasArticleDb(id)) << id;
  }

  std::vector<std::string> before, after;
  // Groups with articles that the merge drops.
  std::vector<std::int32_t> droppedIds;
  FilesState old;
};

}  // namespace

TEST_F(GroupMergeCrashTest, AStopAtAnyStepOfTheCommitGivesOneWholeState) {
  Reset();
  ASSERT_EQ(WEXITSTATUS(Wait(StartMerge(0))), 0);
  const FilesState merged = Reopened();
  ASSERT_NE(merged, old);

  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE(step);
    Reset();
    int status = Wait(StartMerge(step));
    ASSERT_TRUE(WIFSIGNALED(status));
    FilesState state = Reopened();
    if (step < 5) {
      // Up to the removal of the journal the old pair comes back.
      EXPECT_TRUE(state == old);
      ExpectOldArticlesKept();
    } else {
      EXPECT_TRUE(state == merged);
    }
  }
}

TEST_F(GroupMergeCrashTest, AKillAtARandomMomentGivesTheOldOrTheNewState) {
  Reset();
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(WEXITSTATUS(Wait(StartMerge(0))), 0);
  const auto duration = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
  const FilesState merged = Reopened();

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> delay(0, duration + duration / 5);
  int olds = 0, news = 0;
  for (int round = 0; round < 40; ++round) {
    Reset();
    pid_t pid = StartMerge(0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(pid, SIGKILL);
    Wait(pid);
    FilesState state = Reopened();
    if (state == old) {
      ++olds;
      ExpectOldArticlesKept();
    } else {
      ++news;
      EXPECT_TRUE(state == merged) << "round " << round;
    }
  }
  EXPECT_EQ(olds + news, 40);
}
