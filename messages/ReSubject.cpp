/*
 * Builds an answer's subject, keeping at most 500 bytes after the prefix.
 */
#include "messages/ReSubject.h"

#include "database/articles/ArticleHashes.h"
#include "foundation/TextHelpers.h"

std::string MakeReSubject(const std::string& subject) {
  return FormatString("Re: %.500s", SkipRePrefixes(subject.c_str()));
}
