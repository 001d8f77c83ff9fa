/*
 * Puts overview lines into an article list through its own intake and merge, and reads the result
 * back. Fetch makes a buffer for a range of server numbers, adds one line per Ov and merges it;
 * the other methods show the records, subjects, thread depths and high water mark afterwards.
 */
#include "database/articles/support/ArticleDbFixture.h"

#include "database/articles/Article.h"
#include "database/docview/Cabinet.h"
#include "database/groups/GroupFile.h"
#include "database/articles/NewArticlesBuf.h"
#include "foundation/TextHelpers.h"

std::int64_t OvDate(int minute) {
  // 2026-12-21 00:00:00 GMT
  return std::int64_t{1797811200} + std::int64_t{minute} * 60;
}

std::string OverviewLine(const Ov& ov) {
  // Minute 75 becomes 01:15:00, the time OvDate(75) stands for; minutes from 1440 on would give an
  // hour past 23.
  return FormatString("%u\t%s\tA Poster <poster@example.com>\t21 Dec 2026 %02d:%02d:00 GMT\t%s\t%s\t100\t%d",
                      ov.number, ov.subject.c_str(), ov.minute / 60, ov.minute % 60,
                      ov.messageId.c_str(), ov.references.c_str(), ov.lines);
}

bool ArticleDbTest::Fetch(const std::vector<Ov>& lines, std::int32_t serverFirst,
                          std::int32_t serverLast, std::uint16_t mode, bool add) {
  std::unique_ptr<NewArticlesBuf> buf = list->CreateNewArticlesBuf(mode, serverFirst, serverLast);
  EXPECT_TRUE(buf);
  if (!buf) return false;
  for (const Ov& ov : lines) buf->AddOverviewLine(OverviewLine(ov));
  return list->MergeNewArticles(*buf, add);
}

std::vector<ArticleRec> ArticleDbTest::Records() {
  std::vector<ArticleRec> recs(static_cast<std::size_t>(list->GetCount()) + 1);
  EXPECT_TRUE(list->File()->ReadAllRecords(recs.data()));
  // ReadAllRecords leaves slot 0 unused; removing it makes the indexes agree with the list's,
  // which start at 0.
  recs.erase(recs.begin());
  return recs;
}

std::string ArticleDbTest::Subject(std::int32_t i) { return list->GetItem(i, i + 1).subject; }

std::vector<std::string> ArticleDbTest::Tree() {
  std::vector<std::string> out;
  for (std::int32_t i = 0; i < list->GetCount(); ++i) {
    ArticleItem item = list->GetItem(i, i + 1);
    out.push_back(std::string(item.depth, '.') + item.subject);
  }
  return out;
}

std::int32_t ArticleDbTest::HighWater() {
  // -1 means that the list has no cabinet.
  return list->GetCabinet() ? list->GetCabinet()->GetHighWater(list->GetCabinetIndex()) : -1;
}
