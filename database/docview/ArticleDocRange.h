#pragma once
// ArticleDocRange: one display row of the article list, the first article's
// identity and how many consecutive article indexes the row covers (a
// collapsed thread covers several).
#include <cstdint>

#include "database/docview/DocId.h"

class ArticleDocRange {
 public:
  ArticleDocRange(const DocId& first, std::uint16_t count) : first_(first), count_(count) {}

  // Whether the article belongs to the same list and its index lies in
  // [first, first + count).
  bool Contains(const DocId& article) const;

  const DocId& First() const { return first_; }
  std::uint16_t Count() const { return count_; }

 private:
  DocId first_;
  std::uint16_t count_;
};
