#pragma once
// The identity hashes of articles and the reference list of their summary
// lines.  The hashes are stored in article indexes, so they are HashString
// of exactly these texts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// At most this many references are taken, counting from the end.
inline constexpr std::size_t kMaxReferences = 50;

// The text without its trailing blanks and tabs.
std::string TrimTrailingBlanks(const std::string& text);
std::string_view TrimTrailingBlanks(std::string_view text);
// The first three characters are r, e and a colon, in any case.
bool HasRePrefix(const char* text);
// Past every leading "Re:" and the blanks after each.
const char* SkipRePrefixes(const char* text);

class IdHashCache;

// HashString of the subject after TrimTrailingBlanks and SkipRePrefixes;
// with a cache, a subject hashed recently is looked up instead.
std::int32_t HashSubject(std::string_view subject, IdHashCache* cache = nullptr);
// HashString of the Message-ID after TrimTrailingBlanks.
std::int32_t HashMessageId(std::string_view messageId);

// What ParseReferences finds, in fixed room: the hashes nearest first and
// the summary line's reference list.
struct ParsedReferences {
  // "# nn" and a blank and at most eight hex digits for each older id.
  static constexpr std::size_t kListRoom = 4 + (kMaxReferences - 1) * 9;

  std::int32_t hashes[kMaxReferences];
  std::size_t count = 0;
  char list[kListRoom];
  std::size_t listLength = 0;

  std::string_view List() const { return {list, listLength}; }
};

// The hashes of recently seen Message-IDs (or subjects).  The References of a reply
// repeat the ids of the articles just before it, and hashing them is the
// costly part of taking an overview line; a remembered id is compared, not
// hashed again.  Room is fixed: a newer id pushes out an older one.
class IdHashCache {
 public:
  IdHashCache();
  // HashString of the id (as HashStringN of its bytes).
  std::int32_t Hash(std::string_view id);

 private:
  static constexpr std::size_t kSlots = 4096;
  static constexpr std::size_t kLongest = 58;
  struct Slot {
    std::int32_t hash;
    std::uint8_t length;  // 0: empty
    char text[kLongest + 1];
  };
  std::vector<Slot> slots_;
};

// Walks the References text from its end and takes up to 50 ids "<...>".
// The hashes are their HashString, nearest first; the list is empty with
// fewer than two ids, else "# %2u" of the number of older ids followed, for
// each older id from the second-nearest to the oldest, by a blank and its
// hash in lower-case hex.
void ParseReferences(std::string_view references, ParsedReferences& out,
                     IdHashCache* cache = nullptr);
// The same into strings; returns the number of ids.
std::size_t ParseReferences(const std::string& references, std::string* list,
                            std::vector<std::int32_t>* hashes);
