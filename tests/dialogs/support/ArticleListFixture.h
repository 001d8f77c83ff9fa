#pragma once
// An article list of a fresh group database, held open, whose articles
// are given their stored texts by the test.
#include <memory>
#include <string>
#include <vector>

#include "database/articles/ArticleList.h"
#include "platform/SystemClock.h"
#include "support/GroupDbFixture.h"

class ArticleListTest : public OpenListTest {
 protected:
  // Articles with these subjects, numbered from 1, in this order.
  void AddArticles(const std::vector<std::string>& subjects);
  // The article's whole stored text: header lines, a blank line, the body.
  void StoreText(std::int32_t i, const std::string& text);
};
