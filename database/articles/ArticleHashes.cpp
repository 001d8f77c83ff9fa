#include "database/articles/ArticleHashes.h"

#include <cctype>

#include "foundation/TextHelpers.h"

std::string TrimTrailingBlanks(const std::string& text) {
  std::string::size_type end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(0, end);
}

bool HasRePrefix(const char* text) {
  return text && std::tolower(static_cast<unsigned char>(text[0])) == 'r' &&
         std::tolower(static_cast<unsigned char>(text[1])) == 'e' && text[2] == ':';
}

const char* SkipRePrefixes(const char* text) {
  while (HasRePrefix(text)) {
    text += 3;
    while (*text == ' ') ++text;
  }
  return text;
}

std::int32_t HashSubject(const std::string& subject) {
  return HashString(SkipRePrefixes(TrimTrailingBlanks(subject).c_str()));
}

std::int32_t HashMessageId(const std::string& messageId) {
  return HashString(TrimTrailingBlanks(messageId).c_str());
}

std::size_t ParseReferences(const std::string& references, std::string* list,
                            std::vector<std::int32_t>* hashes) {
  if (list) list->clear();
  if (hashes) hashes->clear();
  std::string older;
  std::size_t ids = 0;
  std::string::size_type end = references.size();
  while (ids < kMaxReferences && end > 0) {
    const std::string::size_type gt = references.rfind('>', end - 1);
    if (gt == std::string::npos) break;
    if (gt == 0) break;
    const std::string::size_type lt = references.rfind('<', gt - 1);
    if (lt == std::string::npos) break;
    const std::int32_t hash = HashString(references.substr(lt, gt - lt + 1).c_str());
    if (hashes) hashes->push_back(hash);
    if (ids > 0) older += FormatString(" %x", static_cast<unsigned>(hash));
    ++ids;
    end = lt;
  }
  if (list && ids >= 2) *list = FormatString("# %2u", static_cast<unsigned>(ids - 1)) + older;
  return ids;
}
