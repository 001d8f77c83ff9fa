// A header merge and a compaction killed at random points: the database
// reopens in the state before or after the step that was cut, with nothing
// lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include "database/articles/NewArticlesBuf.h"
#include "database/articles/support/ArticleDbFixture.h"

namespace {

class ArticleCrashTest : public ArticleDbTest {
 protected:
  static Ov Article(std::uint32_t number) {
    const std::string n = std::to_string(number);
    // Every third one follows up the one before, so that threads change.
    const std::string refs = number % 3 == 0 ? "<" + std::to_string(number - 1) + "@x>" : "";
    return {number, "S" + n, "<" + n + "@x>", refs, static_cast<int>(number % 700)};
  }

  // The child: fetch the next article, compact, and again, until killed.
  [[noreturn]] void RunChild() {
    for (;;) {
      ArticleListView child(listId, true);
      ArticleList* l = child.List();
      const auto next = static_cast<std::uint32_t>(l->GetCount() + 1);
      std::unique_ptr<NewArticlesBuf> buf = l->CreateNewArticlesBuf(3, 1, static_cast<std::int32_t>(next));
      for (std::uint32_t k = std::max<std::uint32_t>(next, 1); k <= next; ++k) {
        buf->AddOverviewLine(OverviewLine(Article(k)));
      }
      l->MergeNewArticles(*buf, true);
      buf.reset();
      l->Compact(nullptr);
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
    }
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(n));
    if (!numbers.empty()) {
      EXPECT_EQ(*numbers.begin(), 1u);
      EXPECT_EQ(*numbers.rbegin(), static_cast<std::uint32_t>(n));
    }
    return n;
  }
};

TEST_F(ArticleCrashTest, KilledMergesAndCompactionsLoseNothing) {
  std::vector<Ov> first;
  for (std::uint32_t k = 1; k <= 40; ++k) first.push_back(Article(k));
  ASSERT_TRUE(Fetch(first, 1, 40));
  view.reset();
  std::int32_t count = CheckDatabase();
  ASSERT_EQ(count, 40);

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay(0, 25000);
  for (int round = 0; round < 40; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) RunChild();
    ::usleep(static_cast<useconds_t>(delay(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::int32_t now = CheckDatabase();
    // An article once committed stays; at most the merge in flight is lost.
    EXPECT_GE(now, count) << "round " << round;
    count = now;
    if (HasFailure()) break;
  }
  EXPECT_GT(count, 40);
}

}  // namespace
