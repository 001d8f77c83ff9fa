/*
 * Stores bodies for several articles through one BodyBatch and checks when they become visible.
 * The fixture builds eight articles, one of them with a body, in a temporary directory. The tests
 * fill a batch with AddBodies, commit it with or without I/O faults or drop it, and read the
 * bodies back through Collector. The last test works on the files: each round puts them back,
 * forks a child that stops at one call of Commit, then reopens them and inspects every record.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/articles/BodyBatch.h"
#include "database/articles/GroupProps.h"
#include "database/articles/support/ArticleDbBuilder.h"
#include "database/store/StreamFile.h"
#include "foundation/ParamTable.h"
#include "platform/IoFaults.h"
#include "support/TempDir.h"

namespace {

// The group number in eight hex digits names the files: 0x51 gives 00000051.IDX and 00000051.DAT,
// which the last test opens by path.
constexpr std::uint32_t kGroup = 0x51;
constexpr std::int32_t kArticles = 8;

// Each body line carries the length reached so far and the article's index, so a piece stored out
// of place or under another article shows up in a comparison. The last line may overrun the asked
// size.
std::string Article(std::int32_t i, std::size_t bytes) {
  std::string text = "Subject: article " + std::to_string(i) + "\r\n\r\n";
  while (text.size() < bytes) text += "body line " + std::to_string(text.size()) + " of " + std::to_string(i) + "\r\n";
  return text;
}

class Collector : public ArticleBodyReader {
 public:
  void Receive(IStreamFile* stream, std::int32_t) override {
    // Without a stream the text stays empty, so an article with no body compares equal to an empty
    // string.
    if (!stream) return;
    char buf[1000];
    for (std::uint16_t n; (n = stream->Read(buf, sizeof buf)) > 0;) text.append(buf, n);
  }
  std::string text;
};

std::string Body(ArticleFile& file, std::int32_t i) {
  Collector c;
  file.ReadBody(i, c);
  return c.text;
}

std::int32_t UsedBytes(ArticleFile& file) {
  std::int32_t size, used, needed;
  file.Store()->GetStats(size, used, needed);
  return used;
}

class BodyBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ParamTable::ResetForTesting();
    ParamTable::Open(dir.Path().c_str());
    DefGroupProps::ResetForTesting();
    file = std::make_unique<ArticleFile>(nullptr, &pending, kGroup);
    std::vector<OverviewArticle> articles;
    for (std::int32_t k = 0; k < kArticles; ++k) {
      OverviewArticle a;
      a.number = 500 + static_cast<std::uint32_t>(k);
      a.subject = "Topic " + std::to_string(k);
      articles.push_back(a);
    }
    AddArticles(*file, articles);
    // Article 1 already holds a body that the batch replaces.
    BodyBatch first(*file);
    ASSERT_TRUE(first.Add(1, oldBody));
    first.Commit();
    // The first test expects this article to be unread after Commit; marked read here, it can only
    // get there through the commit.
    file->SetRead(1, true);
    file->Flush();
  }
  void TearDown() override {
    file.reset();
    DefGroupProps::ResetForTesting();
    ParamTable::ResetForTesting();
  }

  // The batch of the tests: small, large and replaced bodies.
  void AddBodies(BodyBatch& batch) {
    for (std::int32_t i : {0, 1, 3, 6}) ASSERT_TRUE(batch.Add(i, NewBody(i)));
  }
  // Bodies 0, 1 and 6 have about 2000, 2300 and 3800 bytes and body 3 about 70000, so the new body
  // of article 1 is larger than the 900 bytes it replaces.
  static std::string NewBody(std::int32_t i) { return Article(i, i == 3 ? 70000 : 2000 + 300 * i); }

  TempDir dir;
  SetN pending;
  std::unique_ptr<ArticleFile> file;
  const std::string oldBody = Article(1, 900);
};

TEST_F(BodyBatchTest, CommittedBodiesReadBackWithTwoSyncs) {
  for (std::uint32_t i : {0u, 3u, 6u}) pending.Add(i);
  {
    BodyBatch batch(*file);
    AddBodies(batch);
    ASSERT_FALSE(batch.Add(kArticles, "outside"));
    ASSERT_TRUE(batch.Add(6, NewBody(6)));  // a second body replaces the first
    // Five calls of Add succeeded, but two were for article 6, so four bodies remain.
    EXPECT_EQ(batch.Size(), 4u);
    EXPECT_EQ(Body(*file, 1), oldBody);  // nothing changes before Commit
    EXPECT_FALSE(file->HasBody(0));

    durable::IoFaultPlan plan;
    {
      durable::IoFaultScope scope(plan);
      batch.Commit();
    }
    EXPECT_EQ(plan.Count(durable::IoOp::kSync), 2);  // the DAT once, the index once
    EXPECT_EQ(batch.Size(), 0u);
    for (std::int32_t i : {0, 1, 3, 6}) {
      EXPECT_TRUE(file->HasBody(i)) << i;
      EXPECT_EQ(Body(*file, i), NewBody(i)) << i;
      EXPECT_TRUE(file->UnreadSet().Contains(static_cast<std::uint32_t>(i))) << i;
    }
    EXPECT_FALSE(file->HasBody(2));
    EXPECT_TRUE(pending.IsEmpty());

    // The replaced records are free again: storing the same bodies once more
    // takes no more room.
    file->FlushStore();
    const std::int32_t used = UsedBytes(*file);
    BodyBatch again(*file);
    AddBodies(again);
    again.Commit();
    file->FlushStore();
    EXPECT_EQ(UsedBytes(*file), used);
  }  // a batch never outlives its file
  file.reset();  // and everything is there after reopening
  ArticleFile reopened(nullptr, nullptr, kGroup);
  for (std::int32_t i : {0, 1, 3, 6}) EXPECT_EQ(Body(reopened, i), NewBody(i)) << i;
}

TEST_F(BodyBatchTest, AnUncommittedBatchLeavesEveryArticleAsItWas) {
  file->FlushStore();
  const std::int32_t used = UsedBytes(*file);
  {
    BodyBatch batch(*file);
    AddBodies(batch);
  }
  file->FlushStore();
  EXPECT_EQ(UsedBytes(*file), used);
  EXPECT_EQ(Body(*file, 1), oldBody);
  EXPECT_FALSE(file->HasBody(0));
}

TEST_F(BodyBatchTest, AFullDiskFailsTheCommitAndKeepsTheOldState) {
  BodyBatch batch(*file);
  AddBodies(batch);
  std::string text = RunOnFullDisk(0, [&] { batch.Commit(); });
  EXPECT_EQ(text.rfind("Unable to write database file ", 0), 0u) << text;
  EXPECT_EQ(Body(*file, 1), oldBody);
  EXPECT_FALSE(file->HasBody(3));
}

// Stopped at every call of Commit, each article of the batch has its old
// state or its new body, and every record an index names is on the disk,
// its blocks marked used and none of them in two records.
TEST_F(BodyBatchTest, StoppedAtEveryCallOfCommitLeavesOldOrNew) {
  // The file is closed before its files are copied, because these copies are the state that every
  // round starts from.
  file.reset();
  const std::string idx = dir.File("00000051.IDX"), dat = dir.File("00000051.DAT");
  const std::vector<std::uint8_t> idxBefore = ReadWholeFile(idx), datBefore = ReadWholeFile(dat);
  int stopAt = 1;
  for (;; ++stopAt) {
    WriteWholeFile(idx, idxBefore);
    WriteWholeFile(dat, datBefore);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ArticleFile work(nullptr, nullptr, kGroup);
      BodyBatch batch(work);
      AddBodies(batch);
      durable::IoFaultPlan plan;
      plan.OnEveryCall([stopAt](const durable::IoCall&, int n) {
        // _exit runs no destructors, so closing the batch and the file cannot finish what Commit
        // was stopped in. Status 3 means stopped here, 0 that Commit ended before call stopAt
        // came.
        if (n == stopAt) ::_exit(3);
      });
      durable::IoFaultScope scope(plan);
      batch.Commit();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const std::string when = "stopped at call " + std::to_string(stopAt);
    {
      ArticleFile after(nullptr, nullptr, kGroup);
      const std::vector<std::uint8_t> datNow = ReadWholeFile(dat);
      // One set serves the whole round, so a block met again, in the same record or in another
      // article's, fails the insert.
      std::set<std::int32_t> seen;
      for (std::int32_t i = 0; i < kArticles; ++i) {
        const std::string body = Body(after, i);
        const bool inBatch = i == 0 || i == 1 || i == 3 || i == 6;
        const std::string old = i == 1 ? oldBody : std::string();
        if (inBatch) {
          EXPECT_TRUE(body == old || body == NewBody(i)) << when << ": article " << i;
        } else {
          EXPECT_EQ(body, old) << when << ": article " << i;
        }
        for (std::int32_t b : RecordBlocks(*after.Store(), after.GetStreamId(i))) {
          EXPECT_TRUE(seen.insert(b).second) << when << ": block " << b << " used twice";
          EXPECT_TRUE(MarkedUsedOnDisk(datNow, b)) << when << ": block " << b << " free on disk";
        }
      }
      if (WEXITSTATUS(status) == 0) {
        for (std::int32_t i : {0, 1, 3, 6}) EXPECT_EQ(Body(after, i), NewBody(i)) << i;
      }
    }
    if (HasFailure() || WEXITSTATUS(status) == 0) break;
    ASSERT_EQ(WEXITSTATUS(status), 3);
    ASSERT_LT(stopAt, 2000);
  }
  // If Commit makes N calls, rounds 1 to N end with status 3 and round N + 1 with 0. stopAt is
  // then N + 1, so this asks for at least 8 calls.
  EXPECT_GT(stopAt, 8);
}

}  // namespace
