/*
 * Turns a stored article into header fields for the caller and a starting body for a new message.
 * ReadArticle reads and cleans the header fields first, then writes the expanded introduction and
 * copies the article's body after it. The order matters: the introduction draws on the fields, and
 * the scanner must be past the header before it copies the body.
 */
#include "messages/MsgFieldsReader.h"

#include <algorithm>
#include <string_view>

#include "database/store/StreamStore.h"
#include "database/text/TextBufStream.h"
#include "foundation/AnsiCase.h"
#include "foundation/ParamTable.h"
#include "msgformat/MSGScanner.h"
#include "msgformat/MsgFields.h"

namespace {

// Whether `name` is a beginning of `whole` (at least one character), case
// ignored.
bool IsBeginningOf(std::string_view name, std::string_view whole) {
  return !name.empty() && name.size() <= whole.size() &&
         CompareAnsiNoCase(name, whole.substr(0, name.size())) == 0;
}

std::string NamedValue(const std::string& name, const IntroductionSource& source) {
  // An empty name comes from "%%". The beginnings below are tried before the header fields, so "f"
  // gives the author and "news" the current group, not the article's own Newsgroups.
  if (name.empty()) return "%";
  if (IsBeginningOf(name, "full-name")) return source.authorName;
  if (IsBeginningOf(name, "newsgroups")) return source.groupName;
  std::string value;
  const std::uint16_t row = MsgFields::FieldIndex(name);
  if (source.fields && row != kFieldUnknown) source.fields->Get(row, value);
  return MsgFields::OneLineValue(value);
}

// Any other character stands for itself, so "\%" puts in a percent sign that starts no name.
char Escaped(char c) {
  if (c == 't' || c == 'T') return '\t';
  return c;
}

// Cleans every field read from the stored text: a header value of the new
// message must stay one line, whatever the stored article held.
void MakeOneLine(MsgFields& fields) {
  std::string value;
  // The explicit length 3 keeps the NUL in the searched set; a plain literal would end before it.
  for (std::uint16_t i = 0; i < kMsgRealFieldCount; ++i)
    if (fields.Get(i, value) && value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
      fields.Set(i, MsgFields::OneLineValue(value));
}

}  // namespace

std::string ExpandIntroduction(const std::string& pattern, const IntroductionSource& source) {
  std::string out;
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    const char c = pattern[k];
    if (c == '%') {
      const std::size_t end = std::min(pattern.find('%', k + 1), pattern.size());
      out += NamedValue(pattern.substr(k + 1, end - k - 1), source);
      // The loop steps past the closing "%": in "Hi %full%!" the name is at 4 to 7 and k becomes
      // 8. Without a closing sign the rest of the pattern is the name.
      k = end;
    } else if (c == '\\') {
      if (++k == pattern.size()) break;
      if (pattern[k] == 'n' || pattern[k] == 'N')
        out += "\r\n";
      else
        out += Escaped(pattern[k]);
    } else {
      out += c;
    }
  }
  return out;
}

MsgFieldsReader::MsgFieldsReader(MsgFields& source, TextBuf& text, const ArticleItem& item,
                                 bool quote, int templateSetting, std::string groupName)
    : source_(source),
      text_(text),
      item_(item),
      quote_(quote),
      templateSetting_(templateSetting),
      groupName_(std::move(groupName)) {}

void MsgFieldsReader::Receive(IStreamFile* stream, std::int32_t length) {
  if (!stream || length <= 0) return;
  IStreamStore in(*stream);
  ReadArticle(in, length);
}

void MsgFieldsReader::ReadArticle(std::istream& stream, std::int32_t length) {
  if (length <= 0) return;
  MSGScanner scanner(stream);
  scanner.ReadFields(source_);
  MakeOneLine(source_);
  // The source fields are filled by now, so the caller can still use them while the body gets
  // neither introduction nor text.
  if (quote_ && !ParamTable::GetInt(kParamMessageIncludeOriginalText)) return;

  OTextBufStream out(text_);
  const std::string pattern = ParamTable::GetString(templateSetting_);
  if (!pattern.empty()) {
    const IntroductionSource intro{&source_, item_.GetAuthorName(), groupName_};
    out << ExpandIntroduction(pattern, intro) << "\r\n";
  }
  // Quoted text always takes the prefix setting, a forward only when its own setting asks for it.
  const bool prefixed = quote_ || ParamTable::GetInt(kParamMessageQuoteForwardedText);
  scanner.CopyBodyPrefixed(out, MSGMODE_BODY, prefixed ? ParamTable::GetString(kParamMessageQuotePrefix)
                                                       : std::string());
  out << "\r\n";
}
