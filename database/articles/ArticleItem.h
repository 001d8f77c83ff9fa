#pragma once
// ArticleItem: the decoded description of one article (or of one collapsed
// thread) for the list pane, printing, saving and the tasks.
#include <cstdint>
#include <string>

#include "foundation/Ptr.h"

// States of an item.
enum : std::uint16_t {
  kItemHeaderOnly = 0,
  kItemBodyStored = 1,
  kItemUnavailable = 2,
  kItemMarked = 3,
  kItemPending = 4,
  kItemNoArticle = 5,
};

// Thread positions of an item.
enum : std::uint16_t {
  kItemWholeThread = 0,
  kItemThreadStart = 1,
  kItemFollowUp = 2,
};

class ArticleItem {
 public:
  // An item with an empty text and state kItemNoArticle.
  ArticleItem();
  // Takes a summary line without its CR LF and splits it at its tabs (they
  // become NULs); absent fields are empty texts.
  explicit ArticleItem(PtrA<char> text);

  // The author's display name: the name before " <address>", else the text
  // in parentheses, else the whole author text.
  std::string GetAuthorName() const;

  PtrA<char> text;
  const char* subject;
  const char* author;
  const char* messageId;
  const char* references;
  std::int32_t date = 0;
  std::int32_t lines = 0;
  std::uint16_t unread = 0;
  std::uint16_t marked = 0;
  std::uint16_t saved = 0;
  std::uint16_t watch = 0;
  std::uint16_t kept = 0;
  std::uint16_t state = kItemNoArticle;
  std::uint16_t threadPosition = 0;
  std::uint16_t depth = 0;

 private:
  void Split();
};

// Receives a stored article text: the stream is positioned after the
// article's summary line and `length` bytes remain; both are null and 0
// when the article has no complete body.
class IStreamFile;

class ArticleBodyReader {
 public:
  virtual ~ArticleBodyReader() = default;
  virtual void Receive(IStreamFile* stream, std::int32_t length) = 0;
};

// The `length` bytes a reader is handed, as one string; shorter when the
// record ends early.
std::string ReadArticleText(IStreamFile& stream, std::int32_t length);
