#pragma once
// An article list of a fresh group database, held open, whose articles
// are given their stored texts by the test.
#include <memory>
#include <string>
#include <vector>

#include "database/articles/ArticleList.h"
#include "platform/SystemClock.h"
#include "support/GroupDbFixture.h"

class ArticleListTest : public GroupDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Articles with these subjects, numbered from 1, in this order.
  void AddArticles(const std::vector<std::string>& subjects);
  // The article's whole stored text: header lines, a blank line, the body.
  void StoreText(std::int32_t i, const std::string& text);

  DocId listId;
  std::unique_ptr<ArticleListView> view;
  ArticleList* list = nullptr;
  FixedClock clock{1797811200 + 3600};
  std::unique_ptr<ScopedClock> clockScope;
};
