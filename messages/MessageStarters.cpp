/*
 * Builds the starting fields and body of a new message and hands them to the outbox host. A
 * follow-up, reply or forward first goes through ReadSource, which takes the summary from the list
 * and lets MsgFieldsReader fill the source fields and the new body; only then are the new header
 * fields chosen from both. A new article and a cancel read no stored text. Summary values pass
 * through OneLineValue before they reach a header.
 */
#include "messages/MessageStarters.h"

#include <memory>
#include <string>

#include "database/articles/ArticleList.h"
#include "database/text/TextBuf.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/ScopeObjects.h"
#include "foundation/TextHelpers.h"
#include "messages/MsgFieldsReader.h"
#include "messages/OutBoxHost.h"
#include "messages/ReSubject.h"
#include "msgformat/ADRSParser.h"
#include "msgformat/MsgFields.h"

namespace {

// References keep at most this much, the newest identifiers.
constexpr std::size_t kMaxReferencesLength = 1000;
// Trimming is done only for an identifier shorter than this: 999 bytes and the joining space would
// fill the 1000 alone.
constexpr std::size_t kLongestKeptMessageId = 999;

// A new message starts with an empty body; the reader fills it.
struct NewMessage {
  NewMessage() { text->Clear(); }
  std::unique_ptr<MsgFields> fields = std::make_unique<MsgFields>();
  std::unique_ptr<TextBuf> text = std::make_unique<TextBuf>(2048);
};

void Open(NewMessage& message, bool isMail) {
  // Without a host no window opens and the message is freed with the caller's scope. With one,
  // fields and text are handed over, so this must be the last use of the message.
  if (OutBoxHost* host = GetOutBoxHost())
    host->OpenOrActivate(0, 0, isMail, std::move(message.fields), std::move(message.text));
}

// Summary texts of a stored article are outside text too.
std::string Summary(const char* text) { return MsgFields::OneLineValue(text ? text : ""); }

std::string SourceValue(const MsgFields& source, std::uint16_t row) {
  std::string value;
  source.Get(row, value);
  return value;
}

// The source's Reply-To when it has one that is not blank, else its author;
// either may be empty.
std::string ReplyAddress(const MsgFields& source, const ArticleItem& item) {
  if (!source.IsBlank(kFieldReplyTo)) return SourceValue(source, kFieldReplyTo);
  return Summary(item.author);
}

std::string FollowUpReferences(const MsgFields& source, const std::string& messageId) {
  std::string refs = SourceValue(source, kFieldReferences);
  // Anything before the first "<" is dropped; without a "<" no old references are kept.
  const std::size_t first = refs.find('<');
  refs = first == std::string::npos ? std::string() : refs.substr(first);
  while (messageId.size() < kLongestKeptMessageId && !refs.empty() &&
         refs.size() + 1 + messageId.size() > kMaxReferencesLength) {
    // Searching from 1 skips the "<" of the oldest identifier, so the cut falls on the next one.
    // With 990 bytes of references and a new identifier of 30, 990 + 1 + 30 exceeds 1000; dropping
    // a first entry of 41 leaves 949 + 31 = 980.
    const std::size_t next = refs.find('<', 1);
    refs = next == std::string::npos ? std::string() : refs.substr(next);
  }
  if (!refs.empty()) refs += ' ';
  return refs + messageId;
}

struct Source {
  MsgFields fields;
  ArticleItem item;
  std::string group;
};

// The article's summary and stored text into the source and the message's
// body.
bool ReadSource(ArticleList& list, std::int32_t i, bool quote, int templateSetting, Source& source,
                NewMessage& message) {
  if (i < 0 || i >= list.GetCount()) return false;
  source.item = list.GetItem(i, i + 1);
  source.group = list.GetGroupName();
  MsgFieldsReader reader(source.fields, *message.text, source.item, quote, templateSetting,
                         source.group);
  // The source fields are not filled until this returns. The result says only that the index was
  // in range, not that any text was found.
  list.ReadBody(i, reader);
  return true;
}

}  // namespace

void ComposeNewArticle(ArticleList& list) {
  NewMessage message;
  std::string groups = list.GetGroupProps(true).GetHeaderValue(kFieldNewsgroups);
  if (groups.empty()) groups = list.GetGroupName();
  message.fields->Set(kFieldNewsgroups, groups);
  Open(message, false);
}

void ComposeFollowUp(ArticleList& list, std::int32_t i) {
  HourGlass wait;
  NewMessage message;
  Source source;
  if (!ReadSource(list, i, true, kParamMessageFollowUpString, source, message)) return;
  MsgFields& f = *message.fields;
  // The article's Followup-To wins, then its whole Newsgroups list unless the setting keeps posts
  // to the current group, which is also the last resort.
  if (source.fields.Has(kFieldFollowupTo))
    f.Set(kFieldNewsgroups, SourceValue(source.fields, kFieldFollowupTo));
  else if (!ParamTable::GetInt(kParamMessageCurrentGroupOnly) && source.fields.Has(kFieldNewsgroups))
    f.Set(kFieldNewsgroups, SourceValue(source.fields, kFieldNewsgroups));
  else
    f.Set(kFieldNewsgroups, source.group);

  const std::string address = ReplyAddress(source.fields, source.item);
  // Set whether or not a copy is wanted; only To depends on the group's setting.
  f.Set(kFieldXCcAuthorTo, address);
  if (list.GetGroupProps(true).GetCopyToAuthor()) f.Set(kFieldTo, address);
  f.Set(kFieldSubject, MakeReSubject(Summary(source.item.subject)));
  f.Set(kFieldReferences, FollowUpReferences(source.fields, Summary(source.item.messageId)));
  Open(message, false);
}

void ComposeEmailReply(ArticleList& list, std::int32_t i, bool isReply) {
  HourGlass wait;
  NewMessage message;
  Source source;
  const int pattern = isReply ? kParamMessageMailReplyString : kParamMessageForwardString;
  // isReply is also the quote flag: a forward passes false, so the setting that leaves out the
  // original text does not touch it.
  if (!ReadSource(list, i, isReply, pattern, source, message)) return;
  MsgFields& f = *message.fields;
  f.Set(kFieldTo, isReply ? ReplyAddress(source.fields, source.item) : std::string());
  f.Set(kFieldNewsgroups, source.group);
  f.Set(kFieldSubject, MakeReSubject(Summary(source.item.subject)));
  Open(message, true);
}

void ComposeCancel(ArticleList& list, std::int32_t i) {
  if (i < 0 || i >= list.GetCount()) return;
  const ArticleItem item = list.GetItem(i, i + 1);
  const GroupProps props = list.GetGroupProps(true);
  // Compared before any message is created, so a refusal opens no composition window.
  if (!SameAddress(Summary(item.author), props.GetHeaderValue(kFieldFrom))) {
    MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, nullptr, "%s",
                     "You may not cancel an article that you did not post.");
    return;
  }
  NewMessage message;
  message.fields->Set(kFieldNewsgroups, list.GetGroupName());
  message.fields->Set(kFieldSubject, FormatString("Cancel \"%s\"", Summary(item.subject).c_str()));
  message.fields->Set(kFieldControl, FormatString("cancel %s", Summary(item.messageId).c_str()));
  Open(message, false);
}
