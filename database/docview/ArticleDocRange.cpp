#include "database/docview/ArticleDocRange.h"

bool ArticleDocRange::Contains(const DocId& article) const {
  if (!DocId::ArticleListOf(first_).IsSame(DocId::ArticleListOf(article))) return false;
  // 64-bit, so that a first index near the 32-bit limit cannot wrap.
  const std::int64_t first = first_.arg2;
  return first <= article.arg2 && article.arg2 < first + count_;
}
