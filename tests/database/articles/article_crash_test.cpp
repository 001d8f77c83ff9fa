// A header merge and a compaction killed at random points, or stopped at
// any call to the disk, while state flushes, bodies and other changes arrive
// during the copy: the database reopens in the state before or after the
// step that was cut, with every article and body readable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include "database/articles/NewArticlesBuf.h"
#include "database/articles/support/ArticleDbFixture.h"
#include "database/store/MessagePump.h"
#include "database/store/StreamFile.h"
#include "platform/IoFaults.h"

namespace {

constexpr int kStoppedExit = 77;

std::string BodyFor(std::uint32_t number) {
  std::string text = "Subject: S" + std::to_string(number) + "\r\n\r\n";
  while (text.size() < 600 + number % 5 * 700) text += "body of " + std::to_string(number) + "\r\n";
  return text;
}

// What arrives while a copy runs: the views flush the state, a retrieval
// finds an article gone, the user reads, and an index commit that bypasses
// the list (as any other writer of the index would).
class ArrivalsPump : public MessagePump {
 public:
  // gone: retrievals report articles gone (which the next merge purges).
  ArrivalsPump(ArticleList* list, bool gone) : list_(list), gone_(gone) { InstallMessagePump(this); }
  ~ArrivalsPump() override { InstallMessagePump(nullptr); }
  void PumpWaitingMessages() override {
    const std::int32_t n = list_->GetCount();
    if (n == 0) return;
    const auto k = static_cast<std::int32_t>(calls_++ % static_cast<unsigned>(n));
    list_->SetRead(k, calls_ % 2 == 0);
    list_->FlushState();
    if (gone_ && !list_->HasBody(k)) {
      list_->AddPending(SetN(static_cast<std::uint32_t>(k), true));
      list_->StoreBody(k, nullptr);
    }
    if (calls_ % 3 == 0) {
      list_->File()->SetRead(k, true);
      list_->File()->Flush();
    }
  }

 private:
  ArticleList* list_;
  bool gone_;
  unsigned calls_ = 0;
};

class ArticleCrashTest : public ArticleDbTest {
 protected:
  static Ov Article(std::uint32_t number) {
    const std::string n = std::to_string(number);
    // Every third one follows up the one before, so that threads change.
    const std::string refs = number % 3 == 0 ? "<" + std::to_string(number - 1) + "@x>" : "";
    return {number, "S" + n, "<" + n + "@x>", refs, static_cast<int>(number % 700)};
  }

  // The body of the article with that number, stored.
  static void StoreBodyOf(ArticleList* l, std::uint32_t number) {
    for (std::int32_t i = 0; i < l->GetCount(); ++i) {
      if (l->GetArticleNumber(i) != number) continue;
      std::unique_ptr<OStreamFile> w = l->OpenBodyWriter(i);
      const std::string body = BodyFor(number);
      w->Write(body.data(), static_cast<std::uint16_t>(body.size()));
      l->StoreBody(i, std::move(w));
      return;
    }
  }

  // A compaction with arrivals during its copy.
  void CompactWithArrivals(bool gone) {
    ArticleListView child(listId, true);
    ArrivalsPump pump(child.List(), gone);
    child.List()->Compact(nullptr);
  }

  // The child: fetch the next article, store a body for every other one,
  // compact with arrivals, and again, until killed.
  [[noreturn]] void RunChild() {
    for (;;) {
      {
        ArticleListView child(listId, true);
        ArticleList* l = child.List();
        const auto next = static_cast<std::uint32_t>(l->GetCount() + 1);
        std::unique_ptr<NewArticlesBuf> buf =
            l->CreateNewArticlesBuf(3, 1, static_cast<std::int32_t>(next));
        buf->AddOverviewLine(OverviewLine(Article(next)));
        l->MergeNewArticles(*buf, true);
        buf.reset();
        if (next % 2 == 0) StoreBodyOf(l, next);
      }
      CompactWithArrivals(false);
    }
  }

  // The database as it reopens: articles 1 ... n, each with its own text.
  std::int32_t CheckDatabase() {
    ArticleListView check(listId, true);
    ArticleList* l = check.List();
    const std::int32_t n = l->GetCount();
    std::set<std::uint32_t> numbers;
    for (std::int32_t i = 0; i < n; ++i) {
      const std::uint32_t number = l->GetArticleNumber(i);
      numbers.insert(number);
      ArticleItem item = l->GetItem(i, i + 1);
      EXPECT_EQ(std::string(item.subject), "S" + std::to_string(number)) << i;
      EXPECT_EQ(std::string(item.messageId), "<" + std::to_string(number) + "@x>") << i;
      if (l->HasBody(i)) {
        std::unique_ptr<IStreamFile> in = l->OpenArticleStream(i);
        EXPECT_TRUE(in) << i;
        if (!in) continue;
        std::string text(static_cast<std::size_t>(in->Length() - in->Position()), '\0');
        in->Read(text.data(), static_cast<std::uint16_t>(text.size()));
        EXPECT_EQ(text, BodyFor(number)) << i;
      }
    }
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(n));
    if (!numbers.empty()) {
      EXPECT_EQ(*numbers.begin(), 1u);
      EXPECT_EQ(*numbers.rbegin(), static_cast<std::uint32_t>(n));
    }
    // Nothing of a compaction is left once the database is open.
    const auto id = static_cast<std::uint32_t>(listId.name1);
    for (const char* ext : {"CPY", "TDA", "TID"}) {
      EXPECT_FALSE(FileExists(dir.File(ArticleFile::MakeFileName(id, ext)))) << ext;
    }
    return n;
  }

  void FetchFirst(std::uint32_t count) {
    std::vector<Ov> first;
    for (std::uint32_t k = 1; k <= count; ++k) first.push_back(Article(k));
    ASSERT_TRUE(Fetch(first, 1, static_cast<std::int32_t>(count)));
    for (std::uint32_t k = 2; k <= count; k += 2) StoreBodyOf(list, k);
    view.reset();
  }
};

TEST_F(ArticleCrashTest, KilledMergesAndCompactionsLoseNothing) {
  FetchFirst(40);
  std::int32_t count = CheckDatabase();
  ASSERT_EQ(count, 40);

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay(0, 25000);
  for (int round = 0; round < 40; ++round) {
    RunAndKillAfter(delay(random), [&] { RunChild(); });
    const std::int32_t now = CheckDatabase();
    // An article once committed stays; at most the merge in flight is lost.
    EXPECT_GE(now, count) << "round " << round;
    count = now;
    if (HasFailure()) break;
  }
  EXPECT_GT(count, 40);
}

}  // namespace

namespace {

TEST_F(ArticleCrashTest, CompactionStoppedAtEveryDiskCallLosesNothing) {
  FetchFirst(30);
  ASSERT_EQ(CheckDatabase(), 30);
  bool finished = false;
  for (int stopAt = 1; !finished && stopAt < 2000; ++stopAt) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      durable::IoFaultPlan plan;
      plan.OnEveryCall([stopAt](const durable::IoCall&, int call) {
        if (call == stopAt) ::_exit(kStoppedExit);
      });
      durable::IoFaultScope scope(plan);
      try {
        CompactWithArrivals(true);
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "call " << stopAt;
    ASSERT_NE(WEXITSTATUS(status), 2) << "call " << stopAt;
    finished = WEXITSTATUS(status) == 0;
    SCOPED_TRACE("stopped at call " + std::to_string(stopAt));
    EXPECT_EQ(CheckDatabase(), 30);
    if (HasFailure()) break;
  }
  EXPECT_TRUE(finished);
}

}  // namespace
