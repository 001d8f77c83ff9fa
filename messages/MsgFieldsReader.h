#pragma once
// MsgFieldsReader: takes the stored text of the article being answered or
// forwarded.  Its header goes into the reader's MsgFields (the source's
// fields, which the starters pick from); its body, after an introduction
// line made from a template setting, goes quoted or plain into the new
// message's text.
#include <cstdint>
#include <istream>
#include <string>

#include "database/articles/ArticleItem.h"

class MsgFields;
class TextBuf;

// What an introduction template may name.
struct IntroductionSource {
  const MsgFields* fields = nullptr;  // the source article's header
  std::string authorName;             // its author's display name
  std::string groupName;
};

// The template with its %name% and backslash escapes filled in:
//   %%, or a '%' at the very end: one '%';
//   %f% ... %full-name% (any beginning of "full-name", case ignored): the
//   author's display name; else any beginning of "newsgroups": the group's
//   name; else the source's header field of that name (nothing when absent);
//   a name without its closing '%' runs to the end;
//   \n: CR LF, \t: a tab, \x: x, a '\' at the very end: nothing.
std::string ExpandIntroduction(const std::string& pattern, const IntroductionSource& source);

class MsgFieldsReader : public ArticleBodyReader {
 public:
  // quote: the body is quoted with Message/QuotePrefix (answers); otherwise
  // only when Message/QuoteForwardedText is on.  templateSetting: the index
  // of the setting with the introduction.
  MsgFieldsReader(MsgFields& source, TextBuf& text, const ArticleItem& item, bool quote,
                  int templateSetting, std::string groupName);

  void Receive(IStreamFile* stream, std::int32_t length) override;
  // The stored text from the stream; nothing for an empty one.
  void ReadArticle(std::istream& stream, std::int32_t length);

 private:
  MsgFields& source_;
  TextBuf& text_;
  const ArticleItem& item_;
  bool quote_;
  int templateSetting_;
  std::string groupName_;
};
