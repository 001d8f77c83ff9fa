/*
 * Turns subjects, Message-IDs and References headers into the hashes that identify articles. Texts
 * are first brought to a common form, so that a reply and its original share a subject hash.
 * ParseReferences walks a header backwards and builds the hashes and the printable list in one
 * pass. Callers may pass an IdHashCache, which changes the cost but not the result.
 */
#include "database/articles/ArticleHashes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "foundation/TextHelpers.h"

std::string_view TrimTrailingBlanks(std::string_view text) {
  std::string_view::size_type end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(0, end);
}

std::string TrimTrailingBlanks(const std::string& text) {
  return std::string(TrimTrailingBlanks(std::string_view(text)));
}

bool HasRePrefix(const char* text) {
  // The tests run left to right and stop at a NUL, so a text shorter than three characters is not
  // read past its end.
  return text && std::tolower(static_cast<unsigned char>(text[0])) == 'r' &&
         std::tolower(static_cast<unsigned char>(text[1])) == 'e' && text[2] == ':';
}

const char* SkipRePrefixes(const char* text) {
  // Repeated prefixes go too: "Re: RE:  x" becomes "x".
  while (HasRePrefix(text)) {
    text += 3;
    while (*text == ' ') ++text;
  }
  return text;
}

namespace {

// SkipRePrefixes within a text that need not end in a NUL.
std::string_view SkipRePrefixes(std::string_view text) {
  auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  while (text.size() >= 3 && lower(text[0]) == 'r' && lower(text[1]) == 'e' && text[2] == ':') {
    text.remove_prefix(3);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return text;
}

std::int32_t Hash(std::string_view text) { return HashStringN(text.data(), text.size()); }

// Digits come out lowest first and are then written in reverse: 0x1a2 gives 2, a, 1 and so "1a2".
// Zero gives "0", and no NUL is added.
char* AppendHex(char* out, std::uint32_t value) {
  char digits[8];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

}  // namespace

std::int32_t HashSubject(std::string_view subject, IdHashCache* cache) {
  // Hashed as a NUL-terminated text: a NUL ends it.
  const std::string_view trimmed = TrimTrailingBlanks(subject);
  const std::string_view text = SkipRePrefixes(trimmed.substr(0, trimmed.find('\0')));
  return cache ? cache->Hash(text) : Hash(text);
}

std::int32_t HashMessageId(std::string_view messageId) { return Hash(TrimTrailingBlanks(messageId)); }

IdHashCache::IdHashCache() : slots_(kSlots) {
  for (Slot& slot : slots_) slot.length = 0;
}

std::int32_t IdHashCache::Hash(std::string_view id) {
  // An empty id must not reach the slots: its length 0 would match an unused slot, whose hash was
  // never set.
  if (id.empty() || id.size() > kLongest) return ::Hash(id);
  // The slot from the length and the ends of the id, where ids differ most.
  std::uint64_t head = 0, tail = 0;
  std::memcpy(&head, id.data(), std::min<std::size_t>(id.size(), 8));
  if (id.size() > 8) std::memcpy(&tail, id.data() + id.size() - 8, 8);
  std::uint64_t mix = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ id.size()) * 0xFF51AFD7ED558CCDull;
  // The mix only picks a slot. Two ids that share one cost a new hash but never give a wrong
  // answer, as the whole text is compared.
  Slot& slot = slots_[(mix >> 40) % kSlots];
  if (slot.length == id.size() && std::memcmp(slot.text, id.data(), id.size()) == 0) return slot.hash;
  slot.hash = ::Hash(id);
  slot.length = static_cast<std::uint8_t>(id.size());
  std::memcpy(slot.text, id.data(), id.size());
  return slot.hash;
}

void ParseReferences(std::string_view references, ParsedReferences& out, IdHashCache* cache) {
  out.count = 0;
  out.listLength = 0;
  // The older ids go after the "# nn" written at the end.
  char* older = out.list + 4;
  std::string_view::size_type end = references.size();
  while (out.count < kMaxReferences && end > 0) {
    // For "<a> <b> <c>" the ids come as c, b, a: the hashes keep that order, and the list is "#
    // 2" followed by those of b and a.
    const std::string_view::size_type gt = references.rfind('>', end - 1);
    // A '>' at position 0 can't close an id, and gt - 1 would wrap around.
    if (gt == std::string_view::npos || gt == 0) break;
    const std::string_view::size_type lt = references.rfind('<', gt - 1);
    if (lt == std::string_view::npos) break;
    const std::string_view id = references.substr(lt, gt - lt + 1);
    const std::int32_t hash = cache ? cache->Hash(id) : Hash(id);
    out.hashes[out.count] = hash;
    if (out.count > 0) {
      *older++ = ' ';
      older = AppendHex(older, static_cast<std::uint32_t>(hash));
    }
    ++out.count;
    end = lt;
  }
  if (out.count < 2) return;
  // "# %2u": the count of older ids is at most 49.
  const std::size_t n = out.count - 1;
  out.list[0] = '#';
  out.list[1] = ' ';
  // Two columns, padded with a blank: 3 ids give "#  2", 12 give "# 11".
  out.list[2] = n >= 10 ? static_cast<char>('0' + n / 10) : ' ';
  out.list[3] = static_cast<char>('0' + n % 10);
  out.listLength = static_cast<std::size_t>(older - out.list);
}

std::size_t ParseReferences(const std::string& references, std::string* list,
                            std::vector<std::int32_t>* hashes) {
  ParsedReferences parsed;
  ParseReferences(references, parsed);
  // Either pointer may be null if that part isn't wanted.
  if (list) list->assign(parsed.List());
  if (hashes) hashes->assign(parsed.hashes, parsed.hashes + parsed.count);
  return parsed.count;
}
