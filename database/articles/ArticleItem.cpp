/*
 * Cuts a tab-separated summary line into subject, author, message id and references, and reads an
 * article's text from a stream. The four fields are pointers into the item's own text buffer,
 * which Split changes in place, so they hold only as long as that buffer does. GetAuthorName works
 * out the display name anew on each call.
 */
#include "database/articles/ArticleItem.h"

#include <algorithm>
#include <cstring>

#include "database/store/StreamFile.h"

namespace {

const char kEmpty[] = "";

}  // namespace

ArticleItem::ArticleItem() : ArticleItem(PtrA<char>(new char[1]{0})) {}

ArticleItem::ArticleItem(PtrA<char> t) : text(t) { Split(); }

void ArticleItem::Split() {
  subject = author = messageId = references = kEmpty;
  char* p = text.Get();
  if (!p) return;
  const char** fields[] = {&subject, &author, &messageId, &references};
  for (const char** field : fields) {
    *field = p;
    // A tab inside the fourth field ends it too, and whatever follows is ignored.
    char* tab = std::strchr(p, '\t');
    if (!tab) {
      p += std::strlen(p);  // the fields after it stay empty
      continue;
    }
    *tab = '\0';
    p = tab + 1;
  }
}

std::string ArticleItem::GetAuthorName() const {
  const std::string whole(author);
  std::string name;
  const std::string::size_type lt = whole.find('<');
  // "Al <x>" has lt 3 and gives "Al"; "<x>" has lt 0 and goes on to the parentheses.
  if (lt != std::string::npos && lt >= 2 && whole[lt - 1] == ' ') {
    std::string::size_type end = lt - 1;
    while (end > 0 && whole[end - 1] == ' ') --end;
    name = whole.substr(0, end);
  } else {
    const std::string::size_type open = whole.find('(');
    const std::string::size_type close = whole.rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
      name = whole.substr(open + 1, close - open - 1);
    }
  }
  return name.empty() ? whole : name;
}

std::string ReadArticleText(IStreamFile& stream, std::int32_t length) {
  std::string text;
  if (length <= 0) return text;
  text.reserve(static_cast<std::size_t>(length));
  char buffer[4096];
  for (std::int32_t left = length; left > 0;) {
    const auto want = static_cast<std::uint16_t>(std::min<std::int32_t>(left, sizeof buffer));
    const std::uint16_t got = stream.Read(buffer, want);
    // A read of 0 bytes ends the loop early, so a short record cannot make it spin.
    if (got == 0) break;
    text.append(buffer, got);
    left -= got;
  }
  return text;
}
