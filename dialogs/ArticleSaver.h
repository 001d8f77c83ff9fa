#pragma once
// ArticleSaver: writes the stored text of articles in the saved-file form.
// Each article: a blank line before every article but the first of the run,
// the line "========", then the header fields the mode asks for and a blank
// line, then the body with CR LF line ends.
//   mode 0: no header fields;
//   mode 1: Newsgroups, Subject, From and Date, each written even when the
//           article lacks it (the last value of each wins);
//   mode 2: every header line as it stands, unknown ones included,
//           continuations joined by one blank.
// An article without stored text writes nothing.
#include <cstdint>
#include <ostream>
#include <string>

#include "database/articles/ArticleItem.h"

class ArticleSaver : public ArticleBodyReader {
 public:
  ArticleSaver(std::ostream& out, int fieldMode) : out_(out), fieldMode_(fieldMode) {}

  void Receive(IStreamFile* stream, std::int32_t length) override;
  // Saves one article's stored text (header, blank line, body).
  void Save(const std::string& text);

 private:
  std::ostream& out_;
  int fieldMode_;
  bool first_ = true;
};
