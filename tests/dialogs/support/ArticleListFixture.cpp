/*
 * Fills a test's article list in two steps: AddArticles merges made-up overview lines into the
 * list, and StoreText then gives single articles their text, addressed by index. AddArticles has
 * to run first, and an article StoreText is not called for stays listed without text.
 */
#include "dialogs/support/ArticleListFixture.h"

#include "database/articles/Article.h"
#include "database/articles/ArticleFile.h"
#include "database/articles/NewArticlesBuf.h"
#include "database/groups/GroupFile.h"
#include "database/store/StreamFile.h"
#include "foundation/TextHelpers.h"

void ArticleListTest::AddArticles(const std::vector<std::string>& subjects) {
  auto n = static_cast<std::int32_t>(subjects.size());
  std::unique_ptr<NewArticlesBuf> buf = list->CreateNewArticlesBuf(3, 1, n);
  ASSERT_TRUE(buf);
  // With k = 0 the line is article 1 at minute 00; the minute is k itself, so the dates stay valid
  // up to 60 articles.
  for (std::int32_t k = 0; k < n; ++k)
    buf->AddOverviewLine(FormatString("%d\t%s\tA Poster <poster@example.com>\t21 Dec 2026 00:%02d:00 GMT\t"
                                      "<m%d@example.com>\t\t100\t10",
                                      k + 1, subjects[static_cast<std::size_t>(k)].c_str(), k, k + 1));
  list->MergeNewArticles(*buf, true);
  ASSERT_EQ(list->GetCount(), n);
}

void ArticleListTest::StoreText(std::int32_t i, const std::string& text) {
  std::unique_ptr<OStreamFile> writer = list->File()->OpenBodyWriter(i);
  ASSERT_TRUE(writer);
  for (std::size_t done = 0; done < text.size();) {
    // At most 3000 bytes go in one call, as the length is passed in 16 bits.
    auto n = static_cast<std::uint16_t>(std::min<std::size_t>(text.size() - done, 3000));
    writer->Write(text.data() + done, n);
    done += n;
  }
  list->File()->StoreBody(i, std::move(writer));
}
