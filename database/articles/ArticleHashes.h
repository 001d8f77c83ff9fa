#pragma once
// The identity hashes of articles and the reference list of their summary
// lines.  The hashes are stored in article indexes, so they are HashString
// of exactly these texts.
#include <cstdint>
#include <string>
#include <vector>

// At most this many references are taken, counting from the end.
inline constexpr std::size_t kMaxReferences = 50;

// The text without its trailing blanks and tabs.
std::string TrimTrailingBlanks(const std::string& text);
// The first three characters are r, e and a colon, in any case.
bool HasRePrefix(const char* text);
// Past every leading "Re:" and the blanks after each.
const char* SkipRePrefixes(const char* text);

// HashString of the subject after TrimTrailingBlanks and SkipRePrefixes.
std::int32_t HashSubject(const std::string& subject);
// HashString of the Message-ID after TrimTrailingBlanks.
std::int32_t HashMessageId(const std::string& messageId);

// Walks the References text from its end and takes up to 50 ids "<...>".
// hashes receives their HashString, nearest first; list receives the
// summary line's reference list: empty with fewer than two ids, else
// "# %2u" of the number of older ids followed, for each older id from the
// second-nearest to the oldest, by a blank and its hash in lower-case hex.
// Returns the number of ids.
std::size_t ParseReferences(const std::string& references, std::string* list,
                            std::vector<std::int32_t>* hashes);
